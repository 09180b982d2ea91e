// The real application as an editor: the command-line file (Latin-1) and a
// UTF-16LE file opened through File > Open, typed into with real keys, saved
// with the bound Ctrl+S in their own charset and mark, split, moved back,
// closed with the save question, and the exit question. Runs before the
// application tests that close the frame.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include "support/app/app_fixture.h"
#include "main_frame/main_frame_class.h"
#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "project/notebook/notebook_class.h"

using qvn_test::RunFor;
using qvn_test::RunningApp;
using qvn_test::RunUntil;

namespace {

qvn::MainFrameClass* Frame() {
    return wxDynamicCast(RunningApp().GetTopWindow(), qvn::MainFrameClass);
}

std::string ReadBytes(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Utf16Le(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

class OpenDialogClass : public qvn::NotebookDialogsClass {
public:
    bool ChooseFilesToOpen(wxWindow*, const wxString&, wxArrayString& paths) override {
        paths.Add(Path);
        return true;
    }
    bool ChooseFilesToSave(wxWindow*, const wxArrayString& names, wxArrayInt&) override {
        Listed.push_back(names);
        return false;
    }
    wxString Path;
    std::vector<wxArrayString> Listed;
};

class AnswerHookClass : public wxModalDialogHook {
public:
    AnswerHookClass() { Register(); }
    ~AnswerHookClass() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        auto* message = dynamic_cast<wxMessageDialogBase*>(dialog);
        Messages.push_back(message ? message->GetMessage() : wxString());
        int answer = Answers.empty() ? wxID_OK : Answers.front();
        if (!Answers.empty()) {
            Answers.erase(Answers.begin());
        }
        return answer;
    }
    void Exit(wxDialog*) override {}
    std::vector<int> Answers;
    std::vector<wxString> Messages;
};

void Keys(qvn::CodeControlClass* control, const std::string& text, int modifiers = wxMOD_NONE) {
    control->SetFocus();
    RunFor(50);
    wxUIActionSimulator simulator;
    for (char c : text) {
        simulator.Char(static_cast<unsigned char>(c), modifiers);
        RunFor(50);
    }
    RunFor(100);
}

void Menu(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(Frame());
    Frame()->GetEventHandler()->ProcessEvent(command);
    RunFor(50);
}

void TabCommand(qvn::NotebookClass* notebook, int pageIndex, int id) {
    delete notebook->CreateTabMenu(pageIndex);
    wxCommandEvent command(wxEVT_MENU, id);
    notebook->GetEventHandler()->ProcessEvent(command);
    RunFor(100);
}

}  // namespace

TEST(ApplicationEditor, OpensEditsSavesSplitsMovesAndClosesFiles) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 8000));
    qvn::MainFrameClass* frame = Frame();
    ASSERT_NE(nullptr, frame);
    wxAuiManager& aui = frame->GetAuiManager();
    ASSERT_EQ(5u, qvn::AuiAllCodeNotebooks(aui).size());
    qvn::NotebookClass* centre = frame->GetCodeNotebook();

    // The command-line file is open in its own charset.
    const wxString latin = qvn_test::TempRoot() + "www/shop/index.php";
    ASSERT_TRUE(RunUntil([&] { return centre->GetPageCount() == 1; }, 5000));
    qvn::CodeControlClass* latinPage = centre->GetCodeControl(0);
    EXPECT_EQ(latin, latinPage->GetFileName());
    EXPECT_EQ("index.php", centre->GetPageText(0));

    // File > Open of a UTF-16LE file with its mark.
    const wxString wide = qvn_test::TempRoot() + "www/shop/wide.txt";
    {
        std::ofstream out(wide.utf8_string(), std::ios::binary);
        out << "\xFF\xFE" << Utf16Le("wide\n");
    }
    OpenDialogClass dialogs;
    dialogs.Path = wide;
    qvn::SetNotebookDialogs(&dialogs);
    Menu(wxID_OPEN);
    ASSERT_EQ(2u, centre->GetPageCount());
    qvn::CodeControlClass* widePage = centre->GetCodeControl(1);
    EXPECT_EQ(wide, widePage->GetFileName());

    // Each page is set up for its language, with line numbers, markers and folding.
    EXPECT_EQ(wxSTC_LEX_HTML, latinPage->GetLexer());
    EXPECT_EQ(wxSTC_LEX_NULL, widePage->GetLexer());
    for (qvn::CodeControlClass* page : {latinPage, widePage}) {
        EXPECT_GT(page->GetMarginWidth(1), 0);
        EXPECT_EQ(16, page->GetMarginWidth(0));
        EXPECT_EQ(16, page->GetMarginWidth(2));
        EXPECT_EQ("1", page->GetProperty("fold").utf8_string());
    }

    // Real keys, the "*", Ctrl+S through the bound shortcut, the bytes on disk.
    struct Case {
        qvn::CodeControlClass* Page;
        size_t Index;
        std::string Bytes;
    };
    const Case cases[] = {
        {latinPage, 0, "ab<?php echo 'caf\xE9 cr\xE8me';\n"},
        {widePage, 1, "\xFF\xFE" + Utf16Le("abwide\n")},
    };
    for (const Case& c : cases) {
        centre->SetSelection(c.Index);
        RunFor(50);
        c.Page->GotoPos(0);
        Keys(c.Page, "ab");
        EXPECT_TRUE(centre->GetPageText(c.Index).EndsWith("*")) << c.Index;
        Keys(c.Page, "s", wxMOD_CONTROL);
        EXPECT_EQ(c.Bytes, ReadBytes(c.Page->GetFileName())) << c.Index;
        EXPECT_FALSE(centre->GetPageText(c.Index).EndsWith("*")) << c.Index;
    }

    // Split the selected (wide) page into a new notebook and move it back.
    centre->SetSelection(1);
    RunFor(50);
    TabCommand(centre, 1, qvn::ID_SPLIT_VERTICALLY);
    std::vector<qvn::NotebookClass*> visible = qvn::AuiVisibleCodeNotebooks(aui);
    ASSERT_EQ(2u, visible.size());
    qvn::NotebookClass* right = visible[1];
    EXPECT_EQ(wxAUI_DOCK_RIGHT, aui.GetPane(right).dock_direction);
    ASSERT_EQ(1u, right->GetPageCount());
    EXPECT_EQ(widePage, right->GetPage(0));
    EXPECT_EQ(1u, centre->GetPageCount());
    right->SetSelection(0);
    TabCommand(right, 0, qvn::ID_MOVE_TAB_1);
    EXPECT_EQ(2u, centre->GetPageCount());
    EXPECT_EQ(1u, qvn::AuiVisibleCodeNotebooks(aui).size());

    // An emptied centre takes its neighbour's pages.
    centre->SetSelection(centre->GetPageIndex(widePage));
    TabCommand(centre, 0, qvn::ID_SPLIT_HORIZONTALLY);
    ASSERT_EQ(2u, qvn::AuiVisibleCodeNotebooks(aui).size());
    centre->ClosePage(centre->GetPageIndex(latinPage));
    RunFor(50);
    EXPECT_EQ(1u, qvn::AuiVisibleCodeNotebooks(aui).size());
    ASSERT_EQ(1u, centre->GetPageCount());
    EXPECT_EQ(widePage, centre->GetPage(0));
    EXPECT_FALSE(aui.GetPane(centre).HasCaption());

    // Type again and close: Cancel keeps the page, No closes it.
    Keys(widePage, "c");
    EXPECT_EQ("wide.txt*", centre->GetPageText(0));
    {
        AnswerHookClass hook;
        hook.Answers = {wxID_CANCEL};
        Menu(wxID_CLOSE);
        ASSERT_EQ(1u, hook.Messages.size());
        EXPECT_EQ("wide.txt has not been saved. Save changes?", hook.Messages[0]);
        EXPECT_EQ(1u, centre->GetPageCount());
    }

    // Exit with a modified page: "Save Files", and Cancel vetoes the exit.
    frame->Close();
    RunFor(50);
    EXPECT_FALSE(frame->IsBeingDeleted());
    ASSERT_EQ(1u, dialogs.Listed.size());
    EXPECT_EQ(wxArrayString(1, std::vector<wxString>({"wide.txt"}).data()), dialogs.Listed[0]);

    {
        AnswerHookClass hook;
        hook.Answers = {wxID_NO};
        Menu(wxID_CLOSE);
        EXPECT_EQ(0u, centre->GetPageCount());
    }
    EXPECT_EQ("\xFF\xFE" + Utf16Le("abwide\n"), ReadBytes(wide));
    qvn::SetNotebookDialogs(nullptr);
}
