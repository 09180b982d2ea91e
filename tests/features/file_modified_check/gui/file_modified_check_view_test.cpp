// Pages brought up to date with files changed outside the program, on real
// files whose times are set on disk, activated as the application does it:
// silent reloads, the reload dialog (OK, Cancel, a second result while it is
// up), deleted files and untitled pages.
#include "support/notebook_fixture.h"

#include <fstream>
#include <functional>
#include <iterator>

#include "features/file_modified_check/file_modified_check_view_class.h"
#include "features/file_modified_check/file_modified_reload_dialog_class.h"
#include "project/events.h"
#include "support/dialog_layout.h"

namespace qvn_test {

namespace {

std::string ReadBytes(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers the reload dialog (with the given entries checked) and the message
// boxes, and keeps what they showed.
class ReloadAnswerHookClass : public wxModalDialogHook {
public:
    explicit ReloadAnswerHookClass(qvn::FileModifiedCheckViewClass& view) : View(view) { Register(); }
    ~ReloadAnswerHookClass() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        if (auto* reload = dynamic_cast<qvn::FileModifiedReloadDialogClass*>(dialog)) {
            if (WhileShown) {
                WhileShown();
            }
            wxCheckListBox* list = reload->GetFilesList();
            std::vector<wxString> entries;
            for (unsigned int i = 0; i < list->GetCount(); ++i) {
                entries.push_back(list->GetString(i));
                EXPECT_FALSE(list->IsChecked(i));
            }
            Lists.push_back(entries);
            for (unsigned int index : Checked) {
                View.FilesToReload.push_back(wxFileName(list->GetString(index)));
            }
            return Ok ? wxOK : wxID_CANCEL;
        }
        auto* message = dynamic_cast<wxMessageDialogBase*>(dialog);
        Messages.push_back(message ? message->GetMessage() : dialog->GetTitle());
        return MessageAnswer;
    }
    void Exit(wxDialog*) override {}

    qvn::FileModifiedCheckViewClass& View;
    bool Ok = true;
    int MessageAnswer = wxID_OK;
    std::vector<unsigned int> Checked;
    std::function<void()> WhileShown;
    std::vector<std::vector<wxString>> Lists;
    std::vector<wxString> Messages;
};

class FileModifiedCheckViewTest : public NotebookTest {
protected:
    FileModifiedCheckViewTest() : Feature(*Hub), View(Feature), Hook(View) {
        View.InitWindow(StatusBar, nullptr, nullptr, &Aui, nullptr, nullptr, nullptr, nullptr);
        Hub->AddFeatureView(&View);
    }
    ~FileModifiedCheckViewTest() override { Hub->RemoveFeatureView(&View); }

    // Loads the file into the first notebook and returns its editor.
    qvn::CodeControlClass* Open(const std::string& name, const std::string& text) {
        const wxString path = Dir.Write(name, text);
        EXPECT_TRUE(Book(1)->LoadPage(path));
        return Book(1)->GetCodeControl(Book(1)->GetPageCount() - 1);
    }
    // Rewrites the file outside the program with a time the given seconds
    // after the editor's recorded one.
    void ChangeOutside(qvn::CodeControlClass* control, const std::string& text, int seconds = 10) {
        std::ofstream(control->GetFileName().utf8_string(), std::ios::trunc) << text;
        wxDateTime time = control->GetFileOpenedDateTime() + wxTimeSpan::Seconds(seconds);
        ASSERT_TRUE(wxFileName(control->GetFileName()).SetTimes(nullptr, &time, nullptr));
    }
    // Publishes the activation and runs the loop until the check's result is handled.
    void Activate() {
        const size_t before = Results;
        wxCommandEvent activated(qvn::EVENT_APP_ACTIVATED);
        Hub->EventSink.Publish(activated);
        PumpUntil([&] { return Results > before; }, 3000);
        Pump(20);
    }

    qvn::FileModifiedCheckFeatureClass Feature;
    qvn::FileModifiedCheckViewClass View;
    ReloadAnswerHookClass Hook;
    size_t Results = 0;

    void SetUp() override {
        Counter.Bind(qvn::EVENT_FILE_MODIFIED_CHECK_COMPLETE, [this](qvn::FilesModifiedEventClass& event) {
            ++Results;
            event.Skip();
        });
        Pool.AddEventHandler(&Counter);
    }
    void TearDown() override { Pool.RemoveEventHandler(&Counter); }
    wxEvtHandler Counter;
};

TEST_F(FileModifiedCheckViewTest, UntouchedPageReloadsSilentlyAndKeepsItsLine) {
    qvn::CodeControlClass* page = Open("a.php", "<?php\n1\n2\n3\n4\n");
    ASSERT_TRUE(Book(1)->AddNewPage(1));
    page->GotoLine(3);
    ChangeOutside(page, "<?php\nA\nB\nC\nD\nE\n");
    Recorder.Records.clear();
    Activate();
    EXPECT_EQ("<?php\nA\nB\nC\nD\nE\n", page->GetText());
    EXPECT_EQ(3, page->GetCurrentLine());
    EXPECT_FALSE(page->GetModify());
    EXPECT_EQ(1, Recorder.Count(qvn::EVENT_APP_FILE_REVERTED));
    EXPECT_TRUE(Hook.Lists.empty());
    EXPECT_TRUE(Hook.Messages.empty());

    // Reloaded, the page is not reported again.
    Activate();
    EXPECT_EQ(1, Recorder.Count(qvn::EVENT_APP_FILE_REVERTED));
}

TEST_F(FileModifiedCheckViewTest, EditedPagesAreAskedOnceAndKeptOnOk) {
    qvn::CodeControlClass* first = Open("b.php", "<?php\n");
    qvn::CodeControlClass* second = Open("a.php", "<?php\n");
    qvn::CodeControlClass* quiet = Open("c.php", "<?php\n");
    Modify(first, "one ");
    Modify(second, "two ");
    ChangeOutside(first, "outside b");
    ChangeOutside(second, "outside a");
    // A file changed while the dialog is up must still be reported later.
    Hook.WhileShown = [&] { ChangeOutside(quiet, "outside c"); };
    Activate();
    ASSERT_EQ(1u, Hook.Lists.size());
    EXPECT_EQ((std::vector<wxString>{second->GetFileName(), first->GetFileName()}), Hook.Lists[0]);
    EXPECT_EQ("one <?php\n", first->GetText());
    EXPECT_EQ("two <?php\n", second->GetText());
    EXPECT_EQ(nullptr, View.ReloadDialog);

    Hook.WhileShown = nullptr;
    Activate();
    EXPECT_EQ(1u, Hook.Lists.size()) << "kept pages are not offered again";
    EXPECT_EQ("outside c", quiet->GetText());

    // Once their file changes again they are.
    ChangeOutside(first, "again b", 30);
    Activate();
    ASSERT_EQ(2u, Hook.Lists.size());
    EXPECT_EQ(std::vector<wxString>{first->GetFileName()}, Hook.Lists[1]);
}

TEST_F(FileModifiedCheckViewTest, CheckedPagesReloadAndCancelOffersThemAgain) {
    qvn::CodeControlClass* first = Open("a.php", "<?php\n");
    qvn::CodeControlClass* second = Open("b.php", "<?php\n");
    Modify(first, "one ");
    Modify(second, "two ");
    ChangeOutside(first, "outside a");
    ChangeOutside(second, "outside b");
    Hook.Ok = false;
    Activate();
    Activate();
    ASSERT_EQ(2u, Hook.Lists.size());
    EXPECT_EQ(Hook.Lists[0], Hook.Lists[1]);
    EXPECT_EQ("one <?php\n", first->GetText());

    Hook.Ok = true;
    Hook.Checked = {1};
    Recorder.Records.clear();
    Activate();
    EXPECT_EQ("one <?php\n", first->GetText());
    EXPECT_EQ("outside b", second->GetText());
    EXPECT_EQ(1, Recorder.Count(qvn::EVENT_APP_FILE_REVERTED));
}

TEST_F(FileModifiedCheckViewTest, SecondResultWhileTheDialogIsUpUpdatesItsList) {
    qvn::CodeControlClass* first = Open("a.php", "<?php\n");
    qvn::CodeControlClass* second = Open("b.php", "<?php\n");
    Modify(first, "one ");
    Modify(second, "two ");
    ChangeOutside(first, "outside a");
    wxString shown;
    Hook.WhileShown = [&] {
        qvn::FilesModifiedEventClass result(qvn::ID_FILE_MODIFIED_CHECK,
                                            {wxFileName(first->GetFileName()), wxFileName(second->GetFileName())},
                                            {wxDateTime::Now(), wxDateTime::Now()}, {});
        View.ProcessEvent(result);
        Hook.WhileShown = nullptr;
    };
    Activate();
    ASSERT_EQ(1u, Hook.Lists.size()) << "one dialog, not two";
    EXPECT_EQ((std::vector<wxString>{first->GetFileName(), second->GetFileName()}), Hook.Lists[0]);
}

TEST_F(FileModifiedCheckViewTest, DeletedEditedFileBecomesAnUntitledPage) {
    qvn::CodeControlClass* page = Open("gone.php", "<?php\n");
    Modify(page, "kept ");
    const wxString path = page->GetFileName();
    ASSERT_TRUE(wxRemoveFile(path));
    Recorder.Records.clear();
    Activate();
    EXPECT_TRUE(page->IsNew());
    EXPECT_EQ("kept <?php\n", page->GetText());
    ASSERT_EQ(1u, Hook.Messages.size());
    EXPECT_EQ("The following files have been deleted externally.\nYou will need to save the file to store the "
              "contents.\n\n" + path + "\n",
              Hook.Messages[0]);
    EXPECT_EQ(1, Recorder.Count(qvn::EVENT_FILE_EXTERNALLY_DELETED));
    EXPECT_FALSE(wxFileName::FileExists(path));

    // Untitled now, it is never checked again.
    Activate();
    EXPECT_EQ(1u, Hook.Messages.size());
}

// An untouched page of a deleted file holds the only copy of its text: it
// becomes modified, so that Save is offered and closing asks, also after undo.
TEST_F(FileModifiedCheckViewTest, DeletedUntouchedFileLeavesAModifiedPage) {
    qvn::CodeControlClass* page = Open("vanished.php", "<?php\necho 1;\n");
    page->GotoPos(8);
    ASSERT_FALSE(page->GetModify());
    ASSERT_TRUE(wxRemoveFile(page->GetFileName()));
    Activate();
    ASSERT_TRUE(page->IsNew());
    EXPECT_EQ("<?php\necho 1;\n", page->GetText());
    EXPECT_EQ(8, page->GetCurrentPos());
    EXPECT_TRUE(page->GetModify());
    EXPECT_TRUE(Book(1)->IsPageModified(Book(1)->GetPageCount() - 1));
    while (page->CanUndo()) {
        page->Undo();
    }
    EXPECT_EQ("<?php\necho 1;\n", page->GetText());
    EXPECT_TRUE(page->GetModify()) << "undo never brings back a save point the file no longer has";
}

TEST(FileModifiedReloadDialogTest, LabelCheckAllAndOk) {
    std::vector<wxFileName> out;
    auto* dialog = new qvn::FileModifiedReloadDialogClass(nullptr, wxID_ANY, &out);
    EXPECT_EQ("Files Externally Modified", dialog->GetTitle());
    dialog->UpdateFiles({wxFileName("/tmp/one.php")});
    EXPECT_TRUE(dialog->GetLabelText()->GetLabel().StartsWith("1 File has been modified externally."));
    dialog->UpdateFiles({wxFileName("/tmp/one.php"), wxFileName("/tmp/two.php")});
    EXPECT_TRUE(dialog->GetLabelText()->GetLabel().StartsWith("Files have been modified externally."));
    EXPECT_EQ(2u, dialog->GetFilesList()->GetCount());
    dialog->GetFilesList()->Check(1);
    wxCommandEvent click;
    dialog->OnOkButton(click);
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ("/tmp/two.php", out[0].GetFullPath());
    dialog->Destroy();
}

TEST(FileModifiedReloadDialogTest, ShowsItsWholeMessageAndTakesTabInOrder) {
    const std::vector<std::vector<wxFileName>> lists{
        {wxFileName("/srv/www/shop/index.php")},
        {wxFileName("/srv/www/shop/index.php"), wxFileName("/srv/www/shop/config.php")}};
    for (const std::vector<wxFileName>& files : lists) {
        std::vector<wxFileName> out;
        qvn::FileModifiedReloadDialogClass dialog(nullptr, wxID_ANY, &out);
        dialog.UpdateFiles(files);
        std::vector<std::string> clipped;
        std::vector<wxWindow*> visited;
        wxCheckBox* checkAll = nullptr;
        dialog.CallAfter([&] {
            EXPECT_TRUE(PumpGuiUntil([&] { return dialog.IsShownOnScreen(); }, 5000));
            clipped = qvn_test::ClippedTextsOnceLaidOut(&dialog);
            // The first window that takes the focus is the "Check All" box.
            checkAll = dynamic_cast<wxCheckBox*>(dialog.GetFilesList()->GetPrevSibling());
            if (checkAll) {
                visited = qvn_test::NavigationSequence(checkAll, 4);
            }
            dialog.EndModal(wxID_CANCEL);
        });
        dialog.ShowModal();
        EXPECT_EQ(std::vector<std::string>{}, clipped) << files.size() << " files";
        // The message keeps every word of its text.
        wxString shown = dialog.GetLabelText()->GetLabel();
        shown.Replace("\n", " ");
        EXPECT_TRUE(shown.Contains("allowing you to overwrite the file")) << shown;
        ASSERT_NE(nullptr, checkAll);
        const std::vector<wxWindow*> expected{dialog.GetFilesList(), dialog.FindWindow(wxID_CANCEL),
                                              dialog.FindWindow(wxID_OK), checkAll};
        EXPECT_EQ(qvn_test::Describe(expected), qvn_test::Describe(visited));
    }
}

// A page whose outside change cannot be reloaded (here: grown past the
// limit) keeps its text but is marked modified, the failure is logged once
// however often the program is activated, and Save asks before it writes
// over the other program's version.
TEST_F(FileModifiedCheckViewTest, AFailedReloadMarksThePageAndSaveAsksFirst) {
    qvn::CodeControlClass* page = Open("grown.txt", "mine\n");
    const std::string theirs(10000001, 'a');
    ChangeOutside(page, theirs);
    qvn::CacheDbLogCaptureClass log;
    Activate();
    Activate();
    EXPECT_EQ(1u, log.Errors().size());
    EXPECT_EQ("mine\n", page->GetText());
    EXPECT_TRUE(page->GetModify());
    EXPECT_EQ(0, Recorder.Count(qvn::EVENT_APP_FILE_REVERTED));

    Hook.Messages.clear();
    Hook.MessageAnswer = wxID_NO;
    EXPECT_FALSE(Book(1)->SaveCurrentPage());
    ASSERT_EQ(1u, Hook.Messages.size());
    EXPECT_EQ("The file " + page->GetFileName() + " was changed by another program since it was opened. Overwrite it?",
              Hook.Messages[0]);
    EXPECT_TRUE(page->GetModify());
    EXPECT_EQ(theirs.size(), static_cast<size_t>(wxFileName::GetSize(page->GetFileName()).GetValue()));
}

// Changed on disk while the program stayed in front (no activation, so no
// check ran): Save asks; No writes nothing and keeps the page modified, Yes
// writes; the next save does not ask again.
TEST_F(FileModifiedCheckViewTest, SaveAsksWhenTheFileChangedSinceItWasRead) {
    struct Case {
        const char* Name;
        std::string Theirs;
    };
    const Case cases[] = {{"longer.php", "theirs, longer\n"}, {"same-size.php", "THEIR\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        qvn::CodeControlClass* page = Open(c.Name, "their\n");
        page->InsertText(0, "x");
        ChangeOutside(page, c.Theirs);
        Hook.Messages.clear();
        Hook.MessageAnswer = wxID_NO;
        EXPECT_FALSE(Book(1)->SaveCurrentPage());
        ASSERT_EQ(1u, Hook.Messages.size());
        EXPECT_TRUE(Hook.Messages[0].Contains("was changed by another program")) << Hook.Messages[0];
        EXPECT_TRUE(page->GetModify());
        EXPECT_EQ(c.Theirs, ReadBytes(page->GetFileName()));

        Hook.MessageAnswer = wxID_YES;
        EXPECT_TRUE(Book(1)->SaveCurrentPage());
        EXPECT_EQ("xtheir\n", ReadBytes(page->GetFileName()));
        EXPECT_FALSE(page->GetModify());
        page->InsertText(0, "y");
        EXPECT_TRUE(Book(1)->SaveCurrentPage());
        EXPECT_EQ(2u, Hook.Messages.size());
    }
}

}  // namespace

}  // namespace qvn_test
