// Find in files on the real application with real keys and clicks: a tree
// of four files in four charsets, one of them open and edited; Ctrl+Shift+F,
// the request typed into the modal dialog, Enter; the results page; Alt+F3
// and Alt+Shift+F3 through the hits; a click on "replace everywhere". Runs
// after the editor tests and before the tests that close the frame.
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "support/app/app_fixture.h"
#include "features/find_in_files/find_in_files_dialog_class.h"
#include "features/find_in_files/find_in_files_results_panel_class.h"
#include "main_frame/main_frame_class.h"
#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "project/events.h"
#include "project/notebook/notebook_class.h"

using qvn_test::RunFor;
using qvn_test::RunningApp;
using qvn_test::RunUntil;
using qvn_test::Press;

namespace {

std::string Bytes(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const wxString& path, const std::string& bytes) {
    std::ofstream(path.utf8_string(), std::ios::binary) << bytes;
}

std::string Utf16Le(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// Runs one step per tick while a modal dialog has the loop (the test's own
// code waits inside the command that opened it). A step starts only when the
// previous one is done; a tick that comes while a step runs does nothing.
class ModalStepsClass : public wxTimer {
public:
    struct StepClass {
        std::function<void()> Action;
        std::function<bool()> Done;
    };
    void Notify() override {
        if (Busy || Next >= Steps.size()) {
            return;
        }
        // A step that never ends must not leave the dialog hanging.
        if (++Ticks > 300) {
            Next = Steps.size();
            for (wxWindow* window : wxTopLevelWindows) {
                if (auto* dialog = dynamic_cast<wxDialog*>(window)) {
                    if (dialog->IsModal()) {
                        dialog->EndModal(wxID_CANCEL);
                    }
                }
            }
            return;
        }
        if (Started) {
            if (Steps[Next].Done && !Steps[Next].Done()) {
                return;
            }
            ++Next;
            Started = false;
            return;
        }
        Busy = true;
        Started = true;
        Steps[Next].Action();
        Busy = false;
    }
    std::vector<StepClass> Steps;
    size_t Next = 0;
    bool Started = false;
    bool Busy = false;
    int Ticks = 0;
};

qvn::FindInFilesDialogClass* OpenDialog() {
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<qvn::FindInFilesDialogClass*>(window)) {
            if (dialog->IsModal()) {
                return dialog;
            }
        }
    }
    return nullptr;
}

// Focuses the text, selects what it holds and types over it with real keys.
void TypeInto(wxTextCtrl* text, const std::string& typed) {
    text->SetFocus();
    text->SelectAll();
    wxUIActionSimulator simulator;
    for (char c : typed) {
        // Shifted characters as the US layout of the virtual display types them.
        if (c == '*') {
            simulator.Char('8', wxMOD_SHIFT);
        } else if (c >= 'A' && c <= 'Z') {
            simulator.Char(c - 'A' + 'a', wxMOD_SHIFT);
        } else {
            simulator.Char(static_cast<unsigned char>(c));
        }
    }
}

}  // namespace

TEST(ApplicationFindInFiles, FindsJumpsAndReplacesAcrossATree) {
    qvn_test::TestAppClass& app = RunningApp();
    const size_t openedBefore = app.Probe->OpenedFiles.size();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 8000));
    auto* frame = wxDynamicCast(app.GetTopWindow(), qvn::MainFrameClass);
    ASSERT_NE(nullptr, frame);
    const wxString dir = qvn_test::TempRoot() + "www/fif";
    ASSERT_TRUE(wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString a = dir + "/a.php";
    const wxString b = dir + "/b.php";
    const wxString c = dir + "/c.txt";
    const wxString d = dir + "/d.js";
    const std::string aBytes = "<?php\n// caf\xC3\xA9 needle\n";
    WriteBytes(a, aBytes);
    WriteBytes(b, "<?php echo 'cr\xE8me needle';\n");
    WriteBytes(c, "\xFF\xFE" + Utf16Le("one needle\n"));
    WriteBytes(d, "var needle;\n");

    // a.php open and edited with real keys, not saved.
    qvn::OpenFileCommandEventClass open(a);
    app.App.EventSink.Publish(open);
    RunFor(200);
    qvn::NotebookClass* centre = frame->GetCodeNotebook();
    qvn::CodeControlClass* aPage = nullptr;
    for (size_t i = 0; i < centre->GetPageCount(); ++i) {
        if (centre->GetCodeControl(i)->GetFileName() == a) {
            aPage = centre->GetCodeControl(i);
        }
    }
    ASSERT_NE(nullptr, aPage);
    aPage->SetFocus();
    RunFor(100);
    aPage->DocumentEnd();
    Press('x');
    ASSERT_EQ("<?php\n// caf\xC3\xA9 needle\nx", aPage->GetText().utf8_string());

    // Ctrl+Shift+F; the request typed while the dialog is modal; Enter.
    ModalStepsClass steps;
    wxString typedFilter;
    auto typed = [](wxTextCtrl* (*field)(), const std::string& text) {
        return ModalStepsClass::StepClass{[field, text] { TypeInto(field(), text); },
                                          [field, text] { return field()->GetValue() == wxString::FromUTF8(text); }};
    };
    const std::string directory = dir.utf8_string();
    steps.Steps = {
        {[] {}, [] { return OpenDialog() != nullptr; }},
        typed([] { return OpenDialog()->FindText; }, "needle"),
        typed([] { return OpenDialog()->ReplaceWithText; }, "pin"),
        typed([] { return OpenDialog()->Directory; }, directory),
        typed([] { return OpenDialog()->FilesFilter; }, "*.php;*.txt"),
        {[&] {
             typedFilter = OpenDialog()->FilesFilter->GetValue();
             wxUIActionSimulator().Char(WXK_RETURN);
         },
         [] { return OpenDialog() == nullptr; }},
    };
    steps.Start(100);
    aPage->SetFocus();
    RunFor(100);
    Press('f', wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_TRUE(RunUntil([&] { return steps.Next >= steps.Steps.size(); }, 20000));
    steps.Stop();
    EXPECT_EQ("*.php;*.txt", typedFilter);

    wxAuiNotebook* tools = frame->GetToolsNotebook();
    qvn::FindInFilesResultsPanelClass* panel = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (size_t i = 0; i < tools->GetPageCount() && !panel; ++i) {
                panel = dynamic_cast<qvn::FindInFilesResultsPanelClass*>(tools->GetPage(i));
            }
            return panel && !panel->IsRunning();
        },
        10000));
    RunFor(100);
    EXPECT_EQ("Find In Files Results", tools->GetPageText(tools->GetPageIndex(panel)));
    EXPECT_EQ("Found Matches in 3 files", panel->GetStatus());
    ASSERT_EQ(3u, panel->GetAllHits().size());
    EXPECT_EQ(a, panel->GetAllHits()[0].FileName) << "the open file comes from its editor";

    // Alt+F3 twice, then Alt+Shift+F3: the rows' files with the match selected.
    auto current = [&] { return frame->GetCodeNotebook()->GetCurrentCodeControl(); };
    const wxString second = panel->GetAllHits()[1].FileName;
    aPage->SetFocus();
    RunFor(100);
    Press(WXK_F3, wxMOD_ALT);
    ASSERT_NE(nullptr, current());
    EXPECT_EQ(a, current()->GetFileName());
    EXPECT_EQ("needle", current()->GetSelectedText());
    Press(WXK_F3, wxMOD_ALT);
    ASSERT_NE(nullptr, current());
    EXPECT_EQ(second, current()->GetFileName());
    EXPECT_EQ("needle", current()->GetSelectedText());
    Press(WXK_F3, wxMOD_ALT | wxMOD_SHIFT);
    EXPECT_EQ(a, current()->GetFileName());
    EXPECT_EQ(0, panel->ResultsList->GetSelectedRow());

    // The second row's file was opened by the jump: close its (unchanged)
    // page, so that the replacement rewrites it on disk.
    for (qvn::NotebookClass* book : qvn::AuiAllCodeNotebooks(frame->GetAuiManager())) {
        for (size_t i = book->GetPageCount(); i-- > 0;) {
            if (book->GetCodeControl(i)->GetFileName() == second) {
                book->ClosePage(i);
            }
        }
    }
    RunFor(100);

    // A click on "replace everywhere".
    wxUIActionSimulator mouse;
    wxButton* replaceAll = panel->ReplaceAllInAllFilesButton;
    ASSERT_TRUE(replaceAll->IsEnabled());
    mouse.MouseMove(replaceAll->GetScreenRect().GetPosition() + wxPoint(6, 6));
    RunFor(100);
    mouse.MouseClick();
    RunFor(200);
    ASSERT_TRUE(RunUntil([&] { return !panel->IsRunning(); }, 10000));
    RunFor(100);
    EXPECT_EQ("Replaced Matches in 3 files", panel->GetStatus());
    EXPECT_EQ("<?php echo 'cr\xE8me pin';\n", Bytes(b));
    EXPECT_EQ("\xFF\xFE" + Utf16Le("one pin\n"), Bytes(c));
    EXPECT_EQ("var needle;\n", Bytes(d));
    EXPECT_EQ(aBytes, Bytes(a)) << "the open file is changed in its editor only";
    EXPECT_EQ("<?php\n// caf\xC3\xA9 pin\nx", aPage->GetText().utf8_string());
    qvn::NotebookClass* aBook = nullptr;
    for (qvn::NotebookClass* book : qvn::AuiAllCodeNotebooks(frame->GetAuiManager())) {
        if (book->GetPageIndex(aPage) != wxNOT_FOUND) {
            aBook = book;
        }
    }
    ASSERT_NE(nullptr, aBook);
    EXPECT_TRUE(aBook->GetPageText(aBook->GetPageIndex(aPage)).EndsWith("*"));

    // Leave the application as the later tests expect it: the pages closed
    // without saving, the results page gone.
    tools->DeletePage(tools->GetPageIndex(panel));
    for (qvn::NotebookClass* book : qvn::AuiAllCodeNotebooks(frame->GetAuiManager())) {
        book->CloseAllPages();
    }
    // The later tests count the files the command line opened.
    app.Probe->OpenedFiles.resize(openedBefore);
    RunFor(100);
}
