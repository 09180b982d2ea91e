// The explorer panels, list widget, new-file dialog and view on real windows
// under a virtual display, over real temp directories; message boxes and
// dialogs are answered through a modal-dialog hook.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "support/hub_fixture.h"
#include "features/explorer/explorer_options_panel_class.h"
#include "features/explorer/explorer_panel_class.h"
#include "features/explorer/explorer_view_class.h"
#include "project/events.h"
#include "project/files/projects.h"
#include "support/event_loop.h"
#include "support/modal_answers.h"
#include "support/temp_dir.h"

using namespace qvn;
using namespace qvn_test;

namespace {

namespace fs = std::filesystem;

bool WaitFor(const std::function<bool()>& condition, int ms = 5000) {
    return PumpEventsUntil(wxEventLoopBase::GetActive(), condition, ms);
}

class ExplorerPanelTest : public HubFixtureClass {
protected:
    ExplorerPanelTest() : Dir("explorer panel"), Feature(*Hub, wxOS_UNIX_LINUX), View(Feature) {
        // The real icons, so that the lists hold real images.
        std::error_code ignored;
        fs::create_directory_symlink(fs::path(QVN_SOURCE_DIR) / "assets", fs::path(Root) / "assets", ignored);
        Frame = new wxFrame(nullptr, wxID_ANY, "explorer", wxDefaultPosition, wxSize(900, 700));
        Tools = new wxAuiNotebook(Frame, wxID_ANY);
        Frame->Show();
        View.InitWindow(nullptr, Tools, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        Opened.Bind(EVENT_CMD_FILE_OPEN, [this](OpenFileCommandEventClass& event) { OpenedFiles.push_back(event.FullPath); });
        Hub->EventSink.PushHandler(&Opened);
    }
    ~ExplorerPanelTest() override {
        Hub->EventSink.RemoveHandler(&Opened);
        // The panels go now, not at the frame's deferred deletion, which may
        // come after this fixture is gone: their watchers would see the
        // directory removed and relist with the deleted feature.
        Tools->DeleteAllPages();
        Frame->Destroy();
        WaitFor([] { return false; }, 50);
    }

    ModalExplorerPanelClass* ShowFixture() {
        Dir.Write("b.php");
        Dir.Write("-a.php");
        Dir.Write("notes.txt");
        Dir.Write(".hidden");
        Dir.Write("sub dir/inner.php");
        wxCommandEvent open(EVENT_CMD_DIRECTORY_OPEN);
        open.SetString(Dir.Path());
        View.ProcessEvent(open);
        auto* panel = dynamic_cast<ModalExplorerPanelClass*>(View.FindToolsWindow(ID_EXPLORER_PANEL));
        EXPECT_NE(panel, nullptr);
        if (panel) {
            EXPECT_TRUE(WaitFor([&] { return panel->List->GetItemCount() == 6; }));
        }
        return panel;
    }

    std::vector<wxString> Rows(ExplorerPanelClass* panel) const {
        std::vector<wxString> rows;
        for (long i = 0; i < panel->List->GetItemCount(); ++i) {
            rows.push_back(panel->List->GetItemText(i));
        }
        return rows;
    }

    void Select(ExplorerPanelClass* panel, const std::vector<wxString>& labels) {
        for (long i = 0; i < panel->List->GetItemCount(); ++i) {
            panel->List->SetItemState(i, 0, wxLIST_STATE_SELECTED);
        }
        for (const wxString& label : labels) {
            long row = panel->List->FindRow(label);
            ASSERT_GE(row, 0) << label;
            panel->List->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        }
    }

    TempDirClass Dir;
    ExplorerFeatureClass Feature;
    ExplorerViewClass View;
    wxFrame* Frame;
    wxAuiNotebook* Tools;
    ModalAnswersClass Answers;
    wxEvtHandler Opened;
    std::vector<wxString> OpenedFiles;
};

TEST_F(ExplorerPanelTest, ShowsDirectoryWithCountsAndFilters) {
    ModalExplorerPanelClass* panel = ShowFixture();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Rows(panel), std::vector<wxString>({"..", "sub dir", "-a.php", ".hidden", "b.php", "notes.txt"}));
    EXPECT_EQ(panel->ListLabel->GetLabel(), "4 Files, 1 Directories");
    EXPECT_EQ(panel->Directory->GetValue(), Dir.Path());

    wxCommandEvent php(wxEVT_MENU, ID_FILTER_PHP);
    panel->ProcessWindowEvent(php);
    ASSERT_TRUE(WaitFor([&] { return panel->List->GetItemCount() == 4; }));
    EXPECT_EQ(Rows(panel), std::vector<wxString>({"..", "sub dir", "-a.php", "b.php"}));
    EXPECT_EQ(panel->ListLabel->GetLabel(), "2 Files, 1 Directories (1 not shown)");

    std::unique_ptr<wxMenu> filters = panel->BuildFilterMenu();
    ASSERT_EQ(filters->GetMenuItemCount(), 6u);
    EXPECT_TRUE(filters->IsChecked(ID_FILTER_PHP));
    EXPECT_EQ(filters->GetLabelText(ID_FILTER_ALL_SOURCE),
              "Source Code Files (*.php;*.phtml;*.html;*.php3;*.css;*.sql;*.js; ...)");
    EXPECT_EQ(panel->ListWidget->BuildRowMenu(0)->GetMenuItemCount(), 1u);
    EXPECT_EQ(panel->ListWidget->BuildRowMenu(2)->GetMenuItemCount(), 6u);
    EXPECT_EQ(panel->ListWidget->BuildBackgroundMenu()->GetMenuItemCount(), 8u);

    // Navigation: into the sub-directory, then back up.
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, panel->List->GetId());
    activate.m_item.SetText("sub dir");
    panel->OnListItemActivated(activate);
    ASSERT_TRUE(WaitFor([&] { return panel->Directory->GetValue() == Dir.Join("sub dir"); }));
    wxCommandEvent none;
    panel->OnParentButton(none);
    ASSERT_TRUE(WaitFor([&] { return panel->Directory->GetValue() == Dir.Path(); }));

    // A file row opens it.
    EXPECT_TRUE(panel->OpenIfFile("b.php"));
    EXPECT_EQ(OpenedFiles, std::vector<wxString>({Dir.Join("b.php")}));
}

// The column is as wide as the toolkit's own autosize makes it for a small
// directory; in a large one the longest label decides, wherever it sorts.
TEST_F(ExplorerPanelTest, ColumnFitsTheLabels) {
    ModalExplorerPanelClass* panel = ShowFixture();
    ASSERT_NE(panel, nullptr);
    ExplorerListCtrlClass* list = panel->List;
    int fitted = list->GetColumnWidth(0);
    list->SetColumnWidth(0, wxLIST_AUTOSIZE);
    EXPECT_EQ(list->GetColumnWidth(0), fitted);

    std::vector<ExplorerListCtrlClass::Row> rows;
    for (int i = 0; i < 1500; ++i) {
        rows.push_back({wxString::Format("f%d.php", i), 0, 0});
    }
    const wxString longest = wxT("a-much-longer-name-than-all-the-others-around-it.php");
    rows[750].Label = longest;
    list->SetRows(std::move(rows));
    list->FitColumnToRows();
    EXPECT_GT(list->GetColumnWidth(0), list->GetTextExtent(longest).GetWidth() + 16);
}

// Every delete asks first: one entry by its path, several by their count and
// paths, a file open with unsaved edits named once more. No removes nothing:
// the pool runs one task at a time, so a delete queued by a No would have
// run before the later Yes's.
TEST_F(ExplorerPanelTest, DeleteAsksFirstAndNoKeepsEverything) {
    ModalExplorerPanelClass* panel = ShowFixture();
    ASSERT_NE(panel, nullptr);
    panel->ListWidget->HasUnsavedEdits = [&](const wxString& path) { return path == Dir.Join("b.php"); };
    const wxString ask = "Are you sure you want to delete the following?\n\n";
    struct Case {
        std::vector<wxString> rows;
        wxString message;
    };
    const std::vector<Case> refused = {
        {{"notes.txt"}, ask + Dir.Join("notes.txt") + "\n"},
        {{"sub dir"}, ask + Dir.Join("sub dir") + "\n"},
        {{"b.php"}, ask + Dir.Join("b.php") + "\n\nb.php is open with unsaved changes, which will be lost."},
        {{"sub dir", "-a.php"},
         "Are you sure you want to delete the following 2 entries?\n\n" + Dir.Join("sub dir") + "\n" +
             Dir.Join("-a.php") + "\n"},
    };
    for (const Case& c : refused) {
        Select(panel, c.rows);
        Answers.Messages.clear();
        Answers.Answers = {wxID_NO};
        panel->ListWidget->DeleteSelected();
        ASSERT_EQ(Answers.Messages.size(), 1u) << c.rows[0];
        EXPECT_EQ(Answers.Messages[0].Caption, "Confirm Delete");
        EXPECT_EQ(Answers.Messages[0].Message, c.message);
        EXPECT_TRUE(Answers.Messages[0].Style & wxYES_NO);
    }

    Select(panel, {"sub dir", "notes.txt"});
    Answers.Answers = {wxID_YES};
    panel->ListWidget->DeleteSelected();
    ASSERT_TRUE(WaitFor([&] { return !fs::exists(Dir.Root / "sub dir") && !fs::exists(Dir.Root / "notes.txt"); }));
    EXPECT_TRUE(fs::exists(Dir.Root / "b.php"));
    EXPECT_TRUE(fs::exists(Dir.Root / "-a.php"));
}

// A relisting of the shown directory (a file made outside, a filter change)
// keeps the rows the user selected and never takes the keyboard focus; the
// user's own move into a directory selects its first row and focuses the list.
TEST_F(ExplorerPanelTest, RelistingKeepsSelectionAndFocus) {
    ModalExplorerPanelClass* panel = ShowFixture();
    ASSERT_NE(panel, nullptr);
    auto* other = new wxTextCtrl(Frame, wxID_ANY);
    other->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == other; }));
    Select(panel, {"notes.txt", "-a.php"});
    Dir.Write("new.php");
    ASSERT_TRUE(WaitFor([&] { return panel->List->FindRow("new.php") >= 0; }));
    auto selected = [&] {
        std::vector<wxString> rows;
        for (long row = panel->List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
             row = panel->List->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
            rows.push_back(panel->List->GetItemText(row));
        }
        return rows;
    };
    // The relisting takes no focus: it stays in the other control (or, when the
    // display drops the window's focus without a window manager, nowhere), never
    // in the panel.
    auto focusStayedOut = [&] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus == other || focus == nullptr;
    };
    EXPECT_EQ(selected(), std::vector<wxString>({"-a.php", "notes.txt"}));
    EXPECT_TRUE(focusStayedOut());

    // A selected row that is gone leaves the others selected.
    fs::remove(Dir.Root / "notes.txt");
    ASSERT_TRUE(WaitFor([&] { return panel->List->FindRow("notes.txt") < 0; }));
    EXPECT_EQ(selected(), std::vector<wxString>({"-a.php"}));
    EXPECT_TRUE(focusStayedOut());

    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, panel->List->GetId());
    activate.m_item.SetText("sub dir");
    panel->OnListItemActivated(activate);
    ASSERT_TRUE(WaitFor([&] { return panel->Directory->GetValue() == Dir.Join("sub dir"); }));
    EXPECT_EQ(selected(), std::vector<wxString>({"inner.php"}));
    EXPECT_EQ(wxWindow::FindFocus(), static_cast<wxWindow*>(panel->List));
}

TEST_F(ExplorerPanelTest, RenameResultsAndForeignResults) {
    ModalExplorerPanelClass* panel = ShowFixture();
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    Dir.Write("taken.php");
    ASSERT_TRUE(WaitFor([&] { return panel->List->FindRow("taken.php") >= 0; }));
    // Renames onto a taken name, and a refused one, put the old label back.
    const std::vector<Case> cases = {
        {"b.php", "taken.php", "A file with that name already exists"},
        {"b.php", "sub dir", "A directory with that name already exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        size_t before = Answers.Messages.size();
        long row = panel->List->FindRow(c.from);
        ASSERT_GE(row, 0);
        // The end of a label edit: the row shows the typed name until the
        // rename fails.
        wxListEvent edit(wxEVT_LIST_END_LABEL_EDIT, panel->List->GetId());
        edit.m_itemIndex = row;
        edit.m_item.SetId(row);
        edit.m_item.SetText(c.to);
        panel->ListWidget->OnListEndLabelEdit(edit);
        ASSERT_TRUE(edit.IsAllowed());
        EXPECT_EQ(panel->List->GetItemText(row), c.to);
        ASSERT_TRUE(WaitFor([&] { return Answers.Messages.size() > before; }));
        EXPECT_EQ(Answers.Messages.back().Message, c.message);
        EXPECT_EQ(Answers.Messages.back().Caption, "Rename");
        EXPECT_EQ(panel->List->GetItemText(row), c.from);
        EXPECT_GE(panel->List->FindRow(c.to), 0);  // the entry that had the name keeps it
    }
    // The label edit itself: a name with a separator is vetoed at once.
    long row = panel->List->FindRow("b.php");
    wxListEvent edit(wxEVT_LIST_END_LABEL_EDIT, panel->List->GetId());
    edit.m_itemIndex = row;
    edit.m_item.SetText("../b.php");
    edit.m_item.SetId(row);
    panel->ListWidget->OnListEndLabelEdit(edit);
    EXPECT_FALSE(edit.IsAllowed());

    // A result about another directory is dropped.
    size_t before = Answers.Messages.size();
    ExplorerModifyEventClass foreign(ID_EXPLORER_MODIFY_ACTION, {}, {}, {}, {wxFileName("/elsewhere/x.php")}, false);
    panel->ProcessWindowEvent(foreign);
    EXPECT_EQ(Answers.Messages.size(), before);
}

TEST_F(ExplorerPanelTest, NewFilesAndDirectories) {
    ModalExplorerPanelClass* panel = ShowFixture();
    ASSERT_NE(panel, nullptr);
    std::vector<wxString> names = {"-a.php", "fresh.php"};
    Answers.OnDialog = [&](wxDialog* dialog) -> int {
        auto* newFile = dynamic_cast<ExplorerNewFileDialogClass*>(dialog);
        if (!newFile) {
            return wxID_CANCEL;
        }
        EXPECT_EQ(newFile->FileNameText->GetValue(), "New File.php");
        for (const wxString& name : names) {
            newFile->FileNameText->SetValue(name);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            newFile->OnOkButton(ok);
        }
        return newFile->GetReturnCode();
    };
    wxCommandEvent newPhp(wxEVT_MENU, ID_EXPLORER_NEW_PHP);
    panel->ProcessWindowEvent(newPhp);
    ASSERT_EQ(Answers.Messages.size(), 1u);
    EXPECT_EQ(Answers.Messages[0].Message, "File name already exists. Please enter another name.");
    EXPECT_TRUE(fs::exists(Dir.Root / "fresh.php"));
    EXPECT_GE(panel->List->FindRow("fresh.php"), 0);
    EXPECT_EQ(OpenedFiles, std::vector<wxString>({Dir.Join("fresh.php")}));

    std::vector<wxString> answers = {"../escape", "a/b", "new dir", "new dir"};
    size_t next = 0;
    panel->ListWidget->AskDirectoryName = [&] { return answers[next++]; };
    for (size_t i = 0; i < answers.size(); ++i) {
        wxCommandEvent newDir(wxEVT_MENU, ID_EXPLORER_NEW_DIRECTORY);
        panel->ProcessWindowEvent(newDir);
    }
    ASSERT_EQ(Answers.Messages.size(), 4u);
    EXPECT_EQ(Answers.Messages[1].Message, "Please enter valid a directory name");
    EXPECT_EQ(Answers.Messages[2].Message, "Please enter valid a directory name");
    EXPECT_EQ(Answers.Messages[3].Message, "Directory already exists with that name. Please enter another name.");
    EXPECT_TRUE(fs::is_directory(Dir.Root / "new dir"));
    EXPECT_FALSE(fs::exists(Dir.Root.parent_path() / "escape"));
    EXPECT_GE(panel->List->FindRow("new dir"), 0);
}

TEST_F(ExplorerPanelTest, HelpAndOptionsPage) {
    ModalExplorerPanelClass* panel = ShowFixture();
    ASSERT_NE(panel, nullptr);
    wxString title;
    Answers.OnDialog = [&](wxDialog* dialog) -> int {
        title = dialog->GetTitle();
        return wxID_OK;
    };
    wxCommandEvent help(wxEVT_BUTTON, wxID_HELP);
    panel->OnHelpButton(help);
    EXPECT_EQ(title, "Explorer Help");

    wxDialog dialog(Frame, wxID_ANY, "prefs");
    auto* page = new ExplorerOptionsPanelClass(&dialog, wxID_ANY, Feature);
    EXPECT_EQ(page->FileManager->GetPath(), "/usr/bin/xdg-open");
    EXPECT_EQ(page->Shell->GetPath(), "/usr/bin/x-terminal-emulator");
    page->Shell->SetPath("");
    EXPECT_FALSE(dialog.Validate());
    ASSERT_FALSE(Answers.Messages.empty());
    EXPECT_EQ(Answers.Messages.back().Message, "Shell must have a value");
    page->Shell->SetPath("/bin/bash");
    page->FileManager->SetPath("");
    EXPECT_FALSE(dialog.Validate());
    EXPECT_EQ(Answers.Messages.back().Message, "File manager must have a value");
    page->FileManager->SetPath("/usr/bin/thunar");
    EXPECT_TRUE(dialog.Validate());
    EXPECT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_EQ(Feature.FileManager.GetFullPath(), "/usr/bin/thunar");
    EXPECT_EQ(Feature.Shell.GetFullPath(), "/bin/bash");
}

// A panel closed while a burst of outside changes is on its way: some still
// in the kernel's queue, one already forwarded and waiting for the panel. None
// reaches it, and a new panel shows the directory as it is.
TEST_F(ExplorerPanelTest, ClosedPanelGetsNoWatcherEvents) {
    ModalExplorerPanelClass* panel = ShowFixture();
    ASSERT_NE(panel, nullptr);
    bool seen = false;
    panel->Listing->Bind(wxEVT_FSWATCHER, [&](wxFileSystemWatcherEvent& event) {
        seen = true;
        event.Skip();
    });
    Dir.Write("first.php");
    // The loop alone reads the watcher, which forwards to the panel's queue;
    // the queue is not run.
    for (int i = 0; i < 300 && !seen; ++i) {
        wxEventLoopBase::GetActive()->DispatchTimeout(10);
    }
    ASSERT_TRUE(seen);
    for (int i = 0; i < 200; ++i) {
        Dir.Write("burst " + std::to_string(i) + ".php");
    }
    Tools->DeletePage(0);
    Dir.Write("third.php");
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(View.FindToolsWindow(ID_EXPLORER_PANEL), nullptr);

    wxCommandEvent open(EVENT_CMD_DIRECTORY_OPEN);
    open.SetString(Dir.Path());
    View.ProcessEvent(open);
    panel = dynamic_cast<ModalExplorerPanelClass*>(View.FindToolsWindow(ID_EXPLORER_PANEL));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(WaitFor([&] { return panel->List->FindRow("third.php") >= 0; }));
}

TEST_F(ExplorerPanelTest, ViewReusesPanelsAndIgnoresOutOfRangeSources) {
    ModalExplorerPanelClass* panel = ShowFixture();
    ASSERT_NE(panel, nullptr);
    wxCommandEvent sources(wxEVT_MENU, ID_EXPLORER_MENU_SOURCES);
    View.ProcessEvent(sources);
    EXPECT_EQ(View.FindToolsWindow(ID_EXPLORER_PANEL), panel);
    EXPECT_EQ(Tools->GetPageCount(), 1u);
    // An id past the 47 served ones is not a menu command of the view.
    wxCommandEvent late(wxEVT_MENU, ID_EXPLORER_MENU_SOURCE_LAST + 1);
    EXPECT_FALSE(View.ProcessEvent(late));
}

}  // namespace
