// A file open in an editor and renamed in the explorer: the "File Rename"
// question's answers on a real code notebook under a virtual display.
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>

#include "support/hub_fixture.h"
#include "features/explorer/explorer_panel_class.h"
#include "features/explorer/explorer_view_class.h"
#include "project/code_control/code_control_class.h"
#include "project/events.h"
#include "project/notebook/notebook_class.h"
#include "support/event_loop.h"
#include "support/modal_answers.h"
#include "support/temp_dir.h"

using namespace qvn;
using namespace qvn_test;

namespace {

// Pumps the active event loop until the condition holds or ms run out, and the callers assert on
// its result. A condition that is always false turns it into a plain wait, which is how the 50 ms
// and 200 ms pauses below are made.
bool WaitFor(const std::function<bool()>& condition, int ms = 5000) {
    return PumpEventsUntil(wxEventLoopBase::GetActive(), condition, ms);
}

class RenameOpenFileTest : public HubFixtureClass {
protected:
    // Members are built in the order they are declared, so Feature exists before View takes it.
    // The base fixture comes before both, which is why Hub can be used here.
    RenameOpenFileTest() : Dir("explorer rename open"), Feature(*Hub, wxOS_UNIX_LINUX), View(Feature) {
        // With an error code passed in, a failing link, for instance because one is already there,
        // does not throw and the set-up goes on.
        std::error_code ignored;
        std::filesystem::create_directory_symlink(std::filesystem::path(QVN_SOURCE_DIR) / "assets",
                                                  std::filesystem::path(Root) / "assets", ignored);
        Frame = new wxFrame(nullptr, wxID_ANY, "explorer", wxDefaultPosition, wxSize(900, 700));
        // The manager needs its frame before any pane is added; the destructor undoes this with
        // UnInit.
        Aui.SetManagedWindow(Frame);
        Code = new NotebookClass(Frame);
        Code->InitApp(&Hub->Preferences.CodeControlOptions, &Hub->Preferences.ApplicationFont, &AppState.FileTypes, &Hub->EventSink,
                      &Aui);
        AuiAddCodeNotebook(Aui, Code, 1);
        Tools = new wxAuiNotebook(Frame, wxID_ANY);
        Aui.AddPane(Tools, wxAuiPaneInfo().Bottom().Name("tools"));
        Aui.Update();
        Frame->Show();
        // Only the tools notebook and the AUI manager are real here; the explorer gets null for
        // all the other arguments.
        View.InitWindow(nullptr, Tools, nullptr, &Aui, nullptr, nullptr, nullptr, nullptr);
    }
    ~RenameOpenFileTest() override {
        // The panel goes now, not at the frame's deferred deletion: its
        // watcher would see this test's directory removed.
        Tools->DeleteAllPages();
        // The manager has hooked itself into the frame's events, so it must let go while the frame
        // is still alive.
        Aui.UnInit();
        Frame->Destroy();
        // Destroy only queues the frame for deletion. This short pump lets that happen before the
        // members the windows use, such as Aui and View, are destroyed.
        WaitFor([] { return false; }, 50);
    }

    // Sends the open command straight to the view, so the panel can be looked up as soon as
    // ProcessEvent returns. A missing window or one of another type gives null and a recorded
    // failure, and the caller must stop on null.
    ModalExplorerPanelClass* ShowDir() {
        wxCommandEvent open(EVENT_CMD_DIRECTORY_OPEN);
        open.SetString(Dir.Path());
        View.ProcessEvent(open);
        auto* panel = dynamic_cast<ModalExplorerPanelClass*>(View.FindToolsWindow(ID_EXPLORER_PANEL));
        EXPECT_NE(panel, nullptr);
        return panel;
    }

    // The end of a label edit on the row of from, as the list control sends it.
    void Rename(ModalExplorerPanelClass* panel, const wxString& from, const wxString& to) {
        // The row may not be listed yet, so wait for it. A failed assertion leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(WaitFor([&] { return panel->List->FindRow(from) >= 0; }));
        long row = panel->List->FindRow(from);
        wxListEvent edit(wxEVT_LIST_END_LABEL_EDIT, panel->List->GetId());
        edit.m_itemIndex = row;
        edit.m_item.SetId(row);
        edit.m_item.SetText(to);
        panel->ListWidget->OnListEndLabelEdit(edit);
    }

    // Names come in page order, so comparing them also checks where the new page was put.
    std::vector<wxString> OpenFiles() const {
        std::vector<wxString> files;
        for (size_t i = 0; i < Code->GetPageCount(); ++i) {
            files.push_back(Code->GetCodeControl(i)->GetFileName());
        }
        return files;
    }

    TempDirClass Dir;
    ModalAnswersClass Answers;
    ExplorerFeatureClass Feature;
    ExplorerViewClass View;
    wxAuiManager Aui;
    wxFrame* Frame;
    NotebookClass* Code;
    wxAuiNotebook* Tools;
};

TEST_F(RenameOpenFileTest, TheEditorFollowsTheChoiceTaken) {
    struct Case {
        // Returned by the replaced question: an index into the offered choices, with -1 for none
        // of them.
        int choice;
        std::vector<wxString> open;  // after the rename; "" is an untitled page
    };
    const std::vector<Case> cases = {
        {0, {"new"}},
        {1, {"", "new"}},
        {2, {}},
        {-1, {"old"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.choice);
        // The index gives each case its own pair of files, and the new name holds a blank and
        // double quotes: case 1 renames "old 1.php" to new "1".php.
        const wxString oldName = wxString::Format("old %zu.php", i);
        const wxString newName = wxString::Format("new \"%zu\".php", i);
        const wxString oldPath = Dir.Write(oldName.utf8_string(), "<?php\n");
        const wxString newPath = Dir.Join(newName);
        ASSERT_TRUE(Code->LoadPage(oldPath));
        ModalExplorerPanelClass* panel = ShowDir();
        ASSERT_NE(panel, nullptr);
        wxString asked;
        wxArrayString offered;
        // Stands in for the dialog and keeps what it was asked. It refers to locals of this pass,
        // so it has to be set again for each case.
        panel->AskRenameChoice = [&](const wxString& message, const wxArrayString& choices) {
            asked = message;
            offered = choices;
            return c.choice;
        };
        Rename(panel, oldName, newName);
        ASSERT_TRUE(WaitFor([&] { return !asked.empty(); }));
        EXPECT_EQ(asked, oldPath + "\nhas been renamed to \n" + newPath + "\nWhat would you like to do?");
        ASSERT_EQ(offered.size(), 3u);
        EXPECT_EQ(offered[0], "Open the new file and close the old one");
        EXPECT_EQ(offered[2], "Don't open the new one and close the old file");
        std::vector<wxString> expected;
        // Turns the table's words into this case's paths. Choice 1 becomes an empty name followed
        // by newPath: the old page stays as untitled and the new file opens after it.
        for (const wxString& open : c.open) {
            expected.push_back(open == "new" ? newPath : open == "old" ? oldPath : wxString());
        }
        EXPECT_EQ(OpenFiles(), expected);
        // The rename on disk is done whatever was answered, even for -1, where the editor still
        // shows the old path.
        EXPECT_TRUE(wxFileName::FileExists(newPath));
        EXPECT_FALSE(wxFileName::FileExists(oldPath));
        // The next case starts with no page open.
        while (Code->GetPageCount() > 0) {
            // The remaining pages move down after each close, so index 0 is right until none is
            // left.
            Code->ClosePage(0);
        }
        WaitFor([] { return false; }, 50);
    }
    EXPECT_TRUE(Answers.Messages.empty());
}

TEST_F(RenameOpenFileTest, AFileNotOpenAsksNothing) {
    Dir.Write("closed.php", "<?php\n");
    ModalExplorerPanelClass* panel = ShowDir();
    ASSERT_NE(panel, nullptr);
    int asked = 0;
    // Counts the calls and answers 0, so an unwanted question would also open a page and fail the
    // last check.
    panel->AskRenameChoice = [&](const wxString&, const wxArrayString&) { return ++asked, 0; };
    Rename(panel, "closed.php", "still closed.php");
    ASSERT_TRUE(WaitFor([&] { return wxFileName::FileExists(Dir.Join("still closed.php")); }));
    // That something does not happen cannot be waited for, so a late question gets 200 ms after
    // the file has its new name.
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(OpenFiles().empty());
}

}  // namespace
