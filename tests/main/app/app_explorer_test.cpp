// The explorer on the real application with real keys and clicks: New Project
// on a fixture tree shows its root in the Tools page "Explorer"; a
// double-click into a sub-directory and Backspace back; F2, a typed name and
// Enter rename on disk; Ctrl+click on two rows, Delete and Yes delete both;
// "New PHP File" from the background menu and Enter make a file and open it
// in an editor; a file made outside appears. Runs after the editor tests and
// before the tests that close the frame.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "support/app/app_fixture.h"
#include "features/explorer/explorer_panel_class.h"
#include "features/explorer/file_listing_widget_class.h"
#include "main_frame/main_frame_class.h"
#include "support/cache_db_log_capture.h"
#include "project/code_control/code_control_class.h"
#include "project/state/errors.h"
#include "project/files/file_contents.h"
#include "project/notebook/notebook_class.h"
#include "project/events.h"
#include "support/modal_answers.h"

using qvn_test::RunFor;
using qvn_test::RunningApp;
using qvn_test::RunUntil;
using qvn_test::Press;

namespace {

qvn::ModalExplorerPanelClass* ExplorerPanel(qvn::MainFrameClass* frame) {
    wxAuiNotebook* tools = frame->GetToolsNotebook();
    for (size_t i = 0; i < tools->GetPageCount(); ++i) {
        if (auto* panel = dynamic_cast<qvn::ModalExplorerPanelClass*>(tools->GetPage(i))) {
            return panel;
        }
    }
    return nullptr;
}

// The screen point inside the row's label, scrolled into view first.
wxPoint RowPoint(wxListCtrl* list, long row) {
    list->EnsureVisible(row);
    RunFor(50);
    wxRect rect;
    list->GetItemRect(row, rect, wxLIST_RECT_LABEL);
    return list->ClientToScreen(wxPoint(rect.GetLeft() + 8, rect.GetTop() + rect.GetHeight() / 2));
}

void ClickRow(ExplorerListCtrlClass* list, const wxString& label, int modifiers = wxMOD_NONE) {
    long row = list->FindRow(label);
    ASSERT_GE(row, 0) << label;
    wxUIActionSimulator simulator;
    simulator.MouseMove(RowPoint(list, row));
    RunFor(50);
    if (modifiers & wxMOD_CONTROL) {
        simulator.KeyDown(WXK_CONTROL);
    }
    simulator.MouseClick();
    if (modifiers & wxMOD_CONTROL) {
        simulator.KeyUp(WXK_CONTROL);
    }
    RunFor(150);
}

bool Exists(const wxString& path) { return wxFileName::Exists(path, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW); }

// Presses the keys, in order, and runs Then once the condition holds (checked
// every 100 ms, then one tick more, so that the window that waited is up).
class KeysWhenClass : public wxTimer {
public:
    KeysWhenClass(std::vector<int> keys, std::function<bool()> condition)
        : Keys(std::move(keys)), Condition(std::move(condition)) {
        Start(100);
    }
    void Notify() override {
        if (!Condition()) {
            return;
        }
        if (!Seen) {
            Seen = true;
            return;
        }
        Stop();
        for (int key : Keys) {
            wxUIActionSimulator().Char(key);
        }
        if (Then) {
            Then();
        }
    }
    std::vector<int> Keys;
    std::function<bool()> Condition;
    std::function<void()> Then;  // after the keys
    bool Seen = false;
};

// The editor, in any code notebook, that holds the file.
qvn::CodeControlClass* OpenEditor(qvn::MainFrameClass* frame, const wxString& path) {
    for (qvn::NotebookClass* notebook : qvn::AuiAllCodeNotebooks(frame->GetAuiManager())) {
        for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
            qvn::CodeControlClass* page = notebook->GetCodeControl(i);
            if (page && page->GetFileName() == path) {
                return page;
            }
        }
    }
    return nullptr;
}

// New Project on root, through the menu: the Tools page "Explorer" once it
// shows root with the row lastRow, selected in the Tools notebook.
qvn::ModalExplorerPanelClass* ShowNewProject(qvn_test::TestAppClass& app, qvn::MainFrameClass* frame,
                                             const wxString& root, const wxString& lastRow) {
    qvn_test::TestProjectViewClass::ChosenDirectory = root;
    wxCommandEvent command(wxEVT_MENU, qvn::ID_MENU_NEW_PROJECT);
    frame->ProcessWindowEvent(command);
    qvn::ModalExplorerPanelClass* panel = nullptr;
    const bool shown = RunUntil([&] {
        panel = ExplorerPanel(frame);
        return panel && panel->Directory->GetValue() == root && panel->List->FindRow(lastRow) >= 0;
    }, 20000);
    if (!shown || !RunUntil([&] { return !app.App.SequenceRunner.IsRunning(); }, 10000)) {
        return nullptr;
    }
    frame->GetToolsNotebook()->SetSelection(frame->GetToolsNotebook()->GetPageIndex(panel));
    RunFor(200);
    return panel;
}

}  // namespace

TEST(ApplicationExplorer, NewProjectShowsTheTreeAndKeysAndClicksBrowseIt) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 8000));
    auto* frame = wxDynamicCast(app.GetTopWindow(), qvn::MainFrameClass);
    ASSERT_NE(nullptr, frame);
    const wxString root = qvn_test::TempRoot() + "www/explore";
    const wxString sub = root + "/sub dir";
    ASSERT_TRUE(wxFileName::Mkdir(sub, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    for (const char* name : {"sub dir/inner.php", "a b.php", "-lead.php", "quote \"q\".php", "caf\xC3\xA9.php",
                             "one.txt", "two.txt"}) {
        std::ofstream((root + "/" + wxString::FromUTF8(name)).utf8_string()) << "<?php\n";
    }

    // New Project on the tree shows its root.
    qvn::ModalExplorerPanelClass* panel = ShowNewProject(app, frame, root, "two.txt");
    ASSERT_NE(nullptr, panel);
    ExplorerListCtrlClass* list = panel->List;
    EXPECT_GE(list->FindRow(wxString::FromUTF8("caf\xC3\xA9.php")), 0);
    EXPECT_GE(list->FindRow("quote \"q\".php"), 0);

    // A double-click into the sub-directory, Backspace back up.
    {
        long row = list->FindRow("sub dir");
        ASSERT_GE(row, 0);
        wxUIActionSimulator simulator;
        simulator.MouseMove(RowPoint(list, row));
        RunFor(50);
        simulator.MouseDblClick();
    }
    ASSERT_TRUE(RunUntil([&] { return panel->Directory->GetValue() == sub && list->FindRow("inner.php") >= 0; }));
    list->SetFocus();
    RunFor(50);
    Press(WXK_BACK);
    ASSERT_TRUE(RunUntil([&] { return panel->Directory->GetValue() == root && list->FindRow("a b.php") >= 0; }));

    // F2, a typed name over the selected stem, Enter: renamed on disk.
    ClickRow(list, "a b.php");
    Press(WXK_F2);
    ASSERT_TRUE(RunUntil([&] { return list->GetEditControl() != nullptr; }, 3000));
    EXPECT_EQ(list->GetEditControl()->GetStringSelection(), "a b");
    qvn_test::Type("moved");
    Press(WXK_RETURN);
    ASSERT_TRUE(RunUntil([&] { return Exists(root + "/moved.php"); }));
    EXPECT_FALSE(Exists(root + "/a b.php"));
    ASSERT_TRUE(RunUntil([&] { return list->FindRow("moved.php") >= 0 && list->FindRow("a b.php") < 0; }));

    // Two rows by Ctrl+click, Delete, Yes: both gone, nothing else.
    {
        qvn_test::ModalAnswersClass answers;
        answers.Answers.push_back(wxID_YES);
        ClickRow(list, "one.txt");
        ClickRow(list, "two.txt", wxMOD_CONTROL);
        Press(WXK_DELETE);
        ASSERT_TRUE(RunUntil([&] { return !Exists(root + "/one.txt") && !Exists(root + "/two.txt"); }));
        ASSERT_EQ(answers.Messages.size(), 1u);
        EXPECT_EQ(answers.Messages[0].Caption, "Confirm Delete");
        EXPECT_TRUE(Exists(root + "/moved.php"));
        EXPECT_TRUE(Exists(sub + "/inner.php"));
    }

    // A right-click on the list's background, "New PHP File" (the menu's
    // first item), Enter in the name dialog: created and open in an editor.
    {
        // The menu and the dialog run loops of their own, in which these
        // timers press the keys once the menu, then the name field is up.
        bool menuOpen = false;
        auto onMenuOpen = [&](wxMenuEvent& event) {
            menuOpen = true;
            event.Skip();
        };
        list->Bind(wxEVT_MENU_OPEN, onMenuOpen);
        // Home selects the first item wherever the menu opened: a menu pushed up
        // by the screen's edge (a maximized frame under a window manager) opens
        // under the pointer, with the item there already selected.
        KeysWhenClass menuKeys({WXK_HOME, WXK_RETURN}, [&] { return menuOpen; });
        wxDialog* shown = nullptr;
        wxTextCtrl* nameField = nullptr;
        KeysWhenClass dialogKeys({WXK_RETURN}, [&] { return nameField && nameField->IsShownOnScreen(); });
        // A dialog the key missed is closed, so that the test fails instead of waiting.
        KeysWhenClass giveUp({}, [&, ticks = 0]() mutable { return ++ticks > 100; });
        giveUp.Then = [&] {
            if (shown && shown->IsModal()) {
                shown->EndModal(wxID_CANCEL);
            }
        };
        qvn_test::ModalAnswersClass answers;
        answers.OnDialog = [&](wxDialog* dialog) {
            auto* newFile = dynamic_cast<qvn::ExplorerNewFileDialogClass*>(dialog);
            EXPECT_NE(nullptr, newFile);
            shown = dialog;
            nameField = newFile ? newFile->FileNameText : nullptr;
            return wxID_NONE;  // shown, answered by the key
        };
        // Room below the last row, once the Tools pane has its height.
        wxRect last;
        ASSERT_TRUE(RunUntil([&] {
            list->GetItemRect(list->GetItemCount() - 1, last);
            return last.GetBottom() + 20 < list->GetClientSize().GetHeight();
        }, 10000)) << last.GetBottom() << " in " << list->GetClientSize().GetHeight();
        wxUIActionSimulator simulator;
        simulator.MouseMove(list->ClientToScreen(wxPoint(last.GetLeft() + 20, last.GetBottom() + 15)));
        RunFor(50);
        simulator.MouseClick(wxMOUSE_BTN_RIGHT);
        bool created = RunUntil([&] { return Exists(root + "/New File.php"); }, 8000);
        list->Unbind(wxEVT_MENU_OPEN, onMenuOpen);
        ASSERT_TRUE(created);
        EXPECT_EQ(1, answers.Dialogs);
        EXPECT_TRUE(answers.Messages.empty());
    }
    ASSERT_TRUE(RunUntil([&] { return OpenEditor(frame, root + "/New File.php") != nullptr; }, 8000));
    EXPECT_GE(list->FindRow("New File.php"), 0);

    // A file made outside appears.
    std::ofstream((root + "/outside.php").utf8_string()) << "x";
    EXPECT_TRUE(RunUntil([&] { return list->FindRow("outside.php") >= 0; }));
}

// With the explorer showing the directory of the file being edited, the
// save's relisting keeps the explorer's selection and the keyboard in the
// editor: the Delete after Ctrl+S deletes a character, not a file. Deleting
// the open file from the explorer then asks and names its unsaved edits.
TEST(ApplicationExplorer, SavingLeavesTheKeyboardInTheEditor) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 8000));
    auto* frame = wxDynamicCast(app.GetTopWindow(), qvn::MainFrameClass);
    ASSERT_NE(nullptr, frame);
    const wxString root = qvn_test::TempRoot() + "www/keys";
    ASSERT_TRUE(wxFileName::Mkdir(root, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const std::vector<wxString> names = {"edited.php", "other.php", "third.php"};
    for (const wxString& name : names) {
        std::ofstream((root + "/" + name).utf8_string()) << "<?php\n";
    }
    qvn::ModalExplorerPanelClass* panel = ShowNewProject(app, frame, root, "third.php");
    ASSERT_NE(nullptr, panel);
    ExplorerListCtrlClass* list = panel->List;
    ClickRow(list, "other.php");

    const wxString edited = root + "/edited.php";
    qvn::OpenFileCommandEventClass open(edited);
    app.App.EventSink.Publish(open);
    qvn::CodeControlClass* editor = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (editor = OpenEditor(frame, edited)) != nullptr; }, 8000));
    ASSERT_TRUE(RunUntil([&] { return editor->IsShownOnScreen(); }));
    {
        wxUIActionSimulator simulator;
        simulator.MouseMove(editor->ClientToScreen(wxPoint(editor->GetClientSize().GetWidth() / 2, 4)));
        RunFor(50);
        simulator.MouseClick();
    }
    ASSERT_TRUE(RunUntil([&] { return wxWindow::FindFocus() == editor; }));
    RunFor(100);
    editor->GotoPos(0);
    Press('x');
    Press('s', wxMOD_CONTROL);
    ASSERT_TRUE(RunUntil([&] { return !editor->GetModify(); }));
    // A file made after the save is listed after the save's own relistings.
    std::ofstream((root + "/marker.php").utf8_string()) << "x";
    ASSERT_TRUE(RunUntil([&] { return list->FindRow("marker.php") >= 0; }));
    RunFor(100);
    EXPECT_EQ(wxWindow::FindFocus(), editor);
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), list->FindRow("other.php"));
    // The Delete takes the character after the caret.
    wxString expected = editor->GetText();
    expected.erase(editor->GetCurrentPos(), 1);
    Press(WXK_DELETE);
    ASSERT_TRUE(RunUntil([&] { return editor->GetModify(); }));
    EXPECT_EQ(expected, editor->GetText());
    EXPECT_TRUE(editor->GetText().StartsWith("x")) << editor->GetText();
    for (const wxString& name : names) {
        EXPECT_TRUE(Exists(root + "/" + name)) << name;
    }

    // Delete on the open file's row: the question names the unsaved edits; No keeps it.
    {
        qvn_test::ModalAnswersClass answers;
        answers.Answers.push_back(wxID_NO);
        ClickRow(list, "edited.php");
        Press(WXK_DELETE);
        ASSERT_EQ(answers.Messages.size(), 1u);
        EXPECT_EQ(answers.Messages[0].Caption, "Confirm Delete");
        EXPECT_TRUE(answers.Messages[0].Message.Contains("edited.php is open with unsaved changes"))
            << answers.Messages[0].Message;
    }
    EXPECT_TRUE(Exists(edited));
    editor->SetFocus();
    RunFor(50);
    Press('s', wxMOD_CONTROL);
    EXPECT_TRUE(RunUntil([&] { return !editor->GetModify(); }));
}

// A file whose name is not valid UTF-8 is listed, but a double-click on it
// opens no page (its UTF-8 form would name another, empty file): one error
// names it escaped. The project's walk skips it with one warning. Enter on
// a plain file then opens that one.
TEST(ApplicationExplorer, AFileNameThatIsNotUtf8IsRefused) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 8000));
    auto* frame = wxDynamicCast(app.GetTopWindow(), qvn::MainFrameClass);
    ASSERT_NE(nullptr, frame);
    const wxString root = qvn_test::TempRoot() + "www/names";
    ASSERT_TRUE(wxFileName::Mkdir(root, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const std::string rawBad = std::string(root.fn_str()) + "/caf\xE9.php";
    std::ofstream(rawBad) << "<?php echo 'kept';\n";
    std::ofstream((root + "/plain.php").utf8_string()) << "<?php\n";
    const wxString bad(rawBad.c_str(), *wxConvFileName);
    const wxString escaped = root + "/caf\\xE9.php";
    ASSERT_TRUE(qvn::IsNonUtf8FileName(bad));

    qvn::CacheDbLogCaptureClass log;
    qvn::ModalExplorerPanelClass* panel = ShowNewProject(app, frame, root, "plain.php");
    ASSERT_NE(nullptr, panel);
    ExplorerListCtrlClass* list = panel->List;
    const long row = list->FindRow(wxFileName(bad).GetFullName());
    ASSERT_GE(row, 0);
    const wxString refused = qvn::BuildErrorMessage(qvn::ERR_FILE_NAME_NOT_UTF8, escaped);
    const auto count = [&](wxLogLevel level) {
        return std::count_if(log.Records.begin(), log.Records.end(), [&](const qvn::CacheDbLogCaptureClass::Record& r) {
            return r.Level == level && r.Text == refused;
        });
    };
    EXPECT_TRUE(RunUntil([&] { return count(wxLOG_Warning) >= 1; })) << "the project's walks skip it";
    EXPECT_EQ(count(wxLOG_Error), 0);
    {
        wxUIActionSimulator simulator;
        simulator.MouseMove(RowPoint(list, row));
        RunFor(50);
        simulator.MouseDblClick();
    }
    ASSERT_TRUE(RunUntil([&] { return count(wxLOG_Error) == 1; }));
    ClickRow(list, "plain.php");
    Press(WXK_RETURN);
    ASSERT_TRUE(RunUntil([&] { return OpenEditor(frame, root + "/plain.php") != nullptr; }, 8000));
    EXPECT_EQ(nullptr, OpenEditor(frame, bad));
    EXPECT_EQ(nullptr, OpenEditor(frame, wxString::FromUTF8(std::string(bad.utf8_str()))));
    EXPECT_EQ(count(wxLOG_Error), 1);
    std::ifstream in(rawBad);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<?php echo 'kept';\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.ToStdString()), {}), 2);
}
