// The code notebooks in a real frame: opening, the page limit, untitled
// pages, saving under a name, closing with the save question, "Save Files",
// the layout helpers, the tab menu, moving and splitting.
#include "support/notebook_fixture.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include <wx/filename.h>
#include <wx/menu.h>

#include "project/state/errors.h"
#include "project/files/file_contents.h"
#include "support/immutable_flag.h"
#include "project/events.h"
#include "project/files/file_types.h"

using qvn::NotebookClass;

namespace qvn_test {

namespace {

// Drives the code notebooks of a docked layout and checks each action from several sides: the
// pages and tabs, the bytes on disk, the messages shown and the events published. Answers to
// dialogs and message boxes are set before the action that asks for them, and the recorder is
// emptied where only the next action's events should count. Book(n) and Pane(n) count notebooks
// from 1, while page indexes start at 0. Work that finishes through the event loop is pumped
// before it is checked.
size_t MenuCount(wxMenu* menu, const wxString& prefix) {
    size_t count = 0;
    for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
        count += menu->FindItemByPosition(i)->GetItemLabelText().StartsWith(prefix) ? 1 : 0;
    }
    return count;
}

// Keeps the recorded order and repeats, and drops the types that were not asked for, so a test can
// compare an exact sequence without being disturbed by unrelated events.
std::vector<wxEventType> TypesOf(const PublishedRecorderClass& recorder, std::vector<wxEventType> wanted) {
    std::vector<wxEventType> types;
    for (const auto& record : recorder.Records) {
        if (std::find(wanted.begin(), wanted.end(), record.Type) != wanted.end()) {
            types.push_back(record.Type);
        }
    }
    return types;
}

}  // namespace

TEST_F(NotebookTest, PageLimitAndBatchesAreRefusedWhole) {
    NotebookClass* book = Book(1);
    const wxString a = Dir.Write("a.php", "<?php\n");
    const wxString b = Dir.Write("b.php", "<?php\n");
    for (int i = 0; i < 98; ++i) {
        ASSERT_TRUE(book->AddNewPage(qvn::FileTypeClass::FILE_TYPE_TEXT));
    }
    // The batch is refused although 98 + 2 is just 100, the count that single pages can reach.
    // Neither file opens, so the count stays at 98.
    EXPECT_FALSE(book->LoadPages({a, b}));
    EXPECT_EQ(98u, book->GetPageCount());
    ASSERT_TRUE(book->AddNewPage(qvn::FileTypeClass::FILE_TYPE_PHP));
    EXPECT_FALSE(book->HasMaxPages());
    // A single file may take the hundredth place. Only then does HasMaxPages turn true.
    EXPECT_TRUE(book->LoadPage(a));
    EXPECT_EQ(100u, book->GetPageCount());
    EXPECT_TRUE(book->HasMaxPages());
    EXPECT_FALSE(book->LoadPage(b));
    EXPECT_FALSE(book->AddNewPage(qvn::FileTypeClass::FILE_TYPE_PHP));
    EXPECT_EQ(100u, book->GetPageCount());
    // An open file is still selected when the notebook is full.
    book->SetSelection(0);
    EXPECT_TRUE(book->LoadPage(a));
    // The file was opened as the hundredth page, so its index is 99.
    EXPECT_EQ(99, book->GetSelection());
}

TEST_F(NotebookTest, SamePathSelectsOtherCaseOpensAndDropsOpenEach) {
    NotebookClass* book = Book(1);
    const wxString lower = Dir.Write("page.php", "<?php\n");
    const wxString upper = Dir.Write("Page.php", "<?php echo 1;\n");
    const wxString other = Dir.Write("other.css", "a {}\n");
    ASSERT_TRUE(book->LoadPage(lower));
    ASSERT_TRUE(book->LoadPage(other));
    // The path is already open, so this selects its page instead of adding another.
    EXPECT_TRUE(book->LoadPage(lower));
    EXPECT_EQ(2u, book->GetPageCount());
    EXPECT_EQ(0, book->GetSelection());
    // The two names differ in case alone and are separate files, so paths have to be compared with
    // their case.
    EXPECT_TRUE(book->LoadPage(upper));
    EXPECT_EQ(3u, book->GetPageCount());
    EXPECT_EQ("Page.php", book->GetPageText(2));
    // Four loads succeeded but three pages were opened. Selecting an open page publishes no event.
    EXPECT_EQ(3, Recorder.Count(qvn::EVENT_APP_FILE_OPENED));
    EXPECT_EQ(0, book->GetPageImage(0));
    EXPECT_EQ(2, book->GetPageImage(1));

    const wxString x = Dir.Write("x.sql", "select 1;\n");
    const wxString y = Dir.Write("y.txt", "y\n");
    qvn::FileDropTargetClass drop(Book(2));
    EXPECT_TRUE(drop.OnDropFiles(0, 0, wxArrayString(1, &x)));
    wxArrayString both;
    both.Add(y);
    both.Add(x);
    // Here y opens as a new page, while x is open already. The page of x, the last file dropped,
    // ends up selected, which is index 0.
    EXPECT_TRUE(drop.OnDropFiles(0, 0, both));
    EXPECT_EQ(2u, Book(2)->GetPageCount());
    EXPECT_EQ(std::vector<wxString>({x, y}), Book(2)->GetOpenedFiles());
    EXPECT_EQ(0, Book(2)->GetSelection());
}

TEST_F(NotebookTest, UnreadableFilesLogOneRecordAndMakeNoPage) {
    // Random bytes, which the charset detector takes for some charset that
    // does not define them all.
    std::string binary = "<?php ";
    // A fixed start value gives the same bytes on each run, so the detector's answer does not
    // vary.
    uint32_t state = 7;
    for (int i = 0; i < 4000; ++i) {
        state = state * 1103515245u + 12345u;
        // The top byte is taken because the low bits of a generator like this repeat after short
        // periods.
        binary += static_cast<char>(state >> 24);
    }
    struct Case {
        const char* Name;
        wxString Path;
        qvn::EditorErrorTypes Error;
    };
    // A FIFO nobody writes to would block the open for good.
    const wxString fifo = Dir.Join("fifo.php");
    ASSERT_EQ(0, mkfifo(fifo.fn_str(), 0644));
    // A name that is not UTF-8, as the program's file-name converter gives it
    // (its UTF-8 form would name another file).
    const std::string rawName = std::string(Dir.Path().fn_str()) + "/caf\xE9.php";
    std::ofstream(rawName) << "<?php echo 1;\n";
    // Going through the file-name converter lets the string turn back into the same raw bytes when
    // the file is opened.
    const wxString nonUtf8(rawName.c_str(), *wxConvFileName);
    ASSERT_TRUE(qvn::IsNonUtf8FileName(nonUtf8));
    const Case cases[] = {
        {"name not UTF-8", nonUtf8, qvn::ERR_FILE_NAME_NOT_UTF8},
        {"fifo", fifo, qvn::ERR_FILE_NOT_REGULAR},
        {"device", "/dev/null", qvn::ERR_FILE_NOT_REGULAR},
        {"missing", Dir.Join("missing.php"), qvn::ERR_FILE_LOAD},
        {"charset", Dir.Write("ebcdic.txt", "\xDD\x73\x66\x73 text"), qvn::ERR_CHARSET_DETECTION},
        {"binary", Dir.Write("binary.php", binary), qvn::ERR_CHARSET_DETECTION},
        {"too large", Dir.Write("large.txt", std::string(10000001, 'a')), qvn::ERR_FILE_TOO_LARGE},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that exactly one error can be expected each time.
        qvn::CacheDbLogCaptureClass log;
        EXPECT_FALSE(Book(1)->LoadPage(c.Path)) << c.Name;
        ASSERT_EQ(1u, log.Errors().size()) << c.Name;
        // The message holds the escaped form of the name, which matters for the name that is not
        // UTF-8.
        EXPECT_EQ(qvn::BuildErrorMessage(c.Error, qvn::EscapedFileName(c.Path)), log.Errors()[0]) << c.Name;
        EXPECT_EQ(0u, Book(1)->GetPageCount()) << c.Name;
    }
    EXPECT_EQ(0, Recorder.Count(qvn::EVENT_APP_FILE_OPENED));
    // At the limit the file opens in one page.
    const wxString limit = Dir.Write("limit.txt", std::string(10000000, 'a'));
    // The limit is inclusive: 10000000 bytes open, while the 10000001 bytes in the cases above are
    // refused.
    EXPECT_TRUE(Book(1)->LoadPage(limit));
    EXPECT_EQ(10000000, Book(1)->GetCurrentCodeControl()->GetLength());
}

TEST_F(NotebookTest, UntitledPagesShareOneCounterAndTakeTheirTemplates) {
    struct Case {
        int Type;
        const char* Template;
        int Image;
    };
    const Case cases[] = {
        {0, "Untitled %d.txt", 14}, {1, "Untitled %d.php", 0},  {2, "Untitled %d.sql", 1},
        {3, "Untitled %d.css", 2},  {4, "Untitled %d.js", 3},   {5, "Untitled %d.conf", 4},
        {6, "Untitled %d", 15},     {7, "Untitled %d.yml", 6},  {8, "Untitled %d.xml", 7},
        {9, "Untitled %d.rb", 8},   {10, "Untitled %d.lua", 9}, {11, "Untitled %d.md", 10},
        {12, "Untitled %d.sh", 11}, {13, "Untitled %d.diff", 12}, {14, "Untitled %d.cpp", 13},
    };
    // The counter is process-wide: read the number the first page gets.
    ASSERT_TRUE(Book(1)->AddNewPage(1));
    long first = 0;
    // For a title such as "Untitled 7.php" this cuts "7.php" after the blank and then "7" before
    // the dot.
    ASSERT_TRUE(Book(1)->GetPageText(0).AfterFirst(' ').BeforeFirst('.').ToLong(&first));
    // Closing the page does not give its number back, so the next page gets first + 1.
    Book(1)->ClosePage(0);
    int expected = static_cast<int>(first) + 1;
    for (const Case& c : cases) {
        // Even types go to notebook 1 and odd ones to notebook 2. The numbers still run on without
        // a gap, which shows that the notebooks share the counter.
        NotebookClass* book = Book(1 + c.Type % 2);
        ASSERT_TRUE(book->AddNewPage(c.Type)) << c.Template;
        size_t index = book->GetPageCount() - 1;
        EXPECT_EQ(wxString::Format(c.Template, expected), book->GetPageText(index)) << c.Template;
        EXPECT_EQ(c.Image, book->GetPageImage(index)) << c.Template;
        EXPECT_EQ(c.Type, book->GetCodeControl(index)->GetFileType());
        EXPECT_TRUE(book->GetCodeControl(index)->IsNew());
        ++expected;
    }
    // Fifteen cases and the page that was opened to read the counter.
    EXPECT_EQ(16, Recorder.Count(qvn::EVENT_APP_FILE_NEW));
}

TEST_F(NotebookTest, SaveAsGivesTheTabTheNameAndIcon) {
    struct Case {
        int Type;
        const char* File;
        // The filter preselected in the dialog follows the type the page had before, not the name
        // that is chosen: type 1 gives filter 1 both for "plain" and for "two.parts.css".
        int Filter;
        // The icon follows the new name. Only the last extension counts, so "two.parts.css" gets 2
        // like "style.css", and a name without one gets 15.
        int Image;
    };
    const Case cases[] = {
        {1, "plain", 1, 15}, {1, "two.parts.css", 1, 2}, {3, "style.css", 2, 2},
        {2, "query.sql", 3, 1}, {4, "app.js", 4, 3}, {7, "conf.yml", 0, 6},
    };
    for (const Case& c : cases) {
        NotebookClass* book = Book(1);
        ASSERT_TRUE(book->AddNewPage(c.Type));
        // Pages of earlier cases stay open, so the new one is found at the end.
        size_t index = book->GetPageCount() - 1;
        Modify(book->GetCodeControl(index), "text");
        const wxString path = Dir.Join(c.File);
        Dialogs.SaveAnswers.push_back(path);
        Recorder.Records.clear();
        ASSERT_TRUE(book->SaveCurrentPage()) << c.File;
        EXPECT_EQ(c.File, book->GetPageText(index));
        EXPECT_EQ(c.Image, book->GetPageImage(index)) << c.File;
        EXPECT_EQ(c.Filter, Dialogs.SaveFilters.back()) << c.File;
        EXPECT_EQ("Save a File", Dialogs.SaveTitles.back());
        EXPECT_EQ(path, book->GetCodeControl(index)->GetFileName());
        EXPECT_EQ("text", ReadBytes(path));
        EXPECT_EQ(1, Recorder.Count(qvn::EVENT_APP_FILE_SAVED_AS));
    }
    // Cancel writes nothing and gives false.
    ASSERT_TRUE(Book(1)->AddNewPage(1));
    Modify(Book(1)->GetCurrentCodeControl());
    // No path is queued at this point, which stands for a cancelled dialog.
    EXPECT_FALSE(Book(1)->SaveCurrentPage());
    EXPECT_TRUE(Book(1)->GetCurrentCodeControl()->IsNew());
}

TEST_F(NotebookTest, SaveACopyWritesUtf8AndLeavesThePage) {
    std::string latin1 = "<?php echo 'caf\xE9';\n";
    const wxString path = Dir.Write("latin.php", latin1 + std::string(200, ' ') + "// \xE9t\xE9\n");
    ASSERT_TRUE(Book(1)->LoadPage(path));
    qvn::CodeControlClass* page = Book(1)->GetCurrentCodeControl();
    Modify(page, "x");
    const wxString copy = Dir.Join("copy.php");
    Dialogs.SaveAnswers.push_back(copy);
    ASSERT_TRUE(Book(1)->SaveCurrentPageAsNew());
    EXPECT_EQ("Save to a new PHP File", Dialogs.SaveTitles.back());
    // The single byte E9 of the source has become the two bytes C3 A9. The expected text is 20
    // bytes long, which is where the 20 in substr comes from.
    EXPECT_EQ("x<?php echo 'caf\xC3\xA9';", ReadBytes(copy).substr(0, 20));
    // The page stays tied to the original file and keeps its modified state, because a copy does
    // not count as saving it.
    EXPECT_EQ(path, page->GetFileName());
    EXPECT_TRUE(page->GetModify());
    EXPECT_EQ(1, Recorder.Count(qvn::EVENT_APP_FILE_SAVED_AS));
}

TEST_F(NotebookTest, TheFilterHasFifteenEntries) {
    wxString filter = Book(1)->CreateWildcardString();
    wxArrayString parts = wxSplit(filter, '|', 0);
    // Fifteen entries of a label and a pattern make 30 parts: entry n, counted from 0, has its
    // label at 2n and its pattern at 2n + 1. The 0 passed to wxSplit turns its escape character
    // off.
    ASSERT_EQ(30u, parts.size());
    EXPECT_EQ("All Source Code Files (" + AppState.FileTypes.GetAllSourceFileExtensionsString() + ")", parts[0]);
    EXPECT_EQ("PHP Files (*.php;*.phtml;*.html;*.php3)", parts[2]);
    EXPECT_EQ("*.php;*.phtml;*.html;*.php3", parts[3]);
    // 26 is 2 * 13, the label of the fourteenth entry.
    EXPECT_EQ("Diff Files (*.diff;*.patch)", parts[26]);
    EXPECT_TRUE(filter.EndsWith("|All Files (*.*)|*.*"));
}

TEST_F(NotebookTest, ClosingAModifiedPageAsks) {
    struct Case {
        const char* Name;
        int Answer;
        bool SaveFails;
        bool Closed;
    };
    const Case cases[] = {
        {"No closes unsaved", wxID_NO, false, true},
        {"Cancel keeps", wxID_CANCEL, false, false},
        {"Yes with a failed save keeps", wxID_YES, true, false},
        {"Yes saves and closes", wxID_YES, false, true},
    };
    for (const Case& c : cases) {
        const wxString path = Dir.Write("close.php", "<?php\n");
        ASSERT_TRUE(Book(1)->LoadPage(path));
        qvn::CodeControlClass* page = Book(1)->GetCurrentCodeControl();
        Modify(page, "typed ");
        if (c.SaveFails) {
            // Nothing can be written where the file's directory was.
            std::filesystem::remove_all(Dir.Path().ToStdString());
        }
        AnswerHookClass hook;
        // The second answer is for the box that reports a failed save. It stays unused when no
        // such box appears.
        hook.Answers = {c.Answer, wxID_OK};
        Recorder.Records.clear();
        Book(1)->ClosePage(0);
        ASSERT_FALSE(hook.Messages.empty()) << c.Name;
        EXPECT_EQ("close.php has not been saved. Save changes?", hook.Messages[0]) << c.Name;
        EXPECT_EQ(c.Closed ? 0u : 1u, Book(1)->GetPageCount()) << c.Name;
        EXPECT_EQ(c.Closed ? 1 : 0, Recorder.Count(qvn::EVENT_APP_FILE_CLOSED)) << c.Name;
        // The notebook's own closed event must keep step with the program's: both come when the
        // page goes, and neither when it stays.
        EXPECT_EQ(c.Closed ? 1 : 0, Recorder.Count(wxEVT_AUINOTEBOOK_PAGE_CLOSED)) << c.Name;
        if (c.SaveFails) {
            EXPECT_EQ("Could not save " + path + ": the directory no longer exists.", hook.Messages.back());
            EXPECT_TRUE(page->GetModify());
        }
        if (c.Answer == wxID_NO) {
            EXPECT_EQ("<?php\n", ReadBytes(path));
        }
        if (c.Answer == wxID_YES && !c.SaveFails) {
            EXPECT_EQ("typed <?php\n", ReadBytes(path));
        }
        // Removes the page that Cancel or the failed save left behind, so that the next case finds
        // its file at index 0 again.
        Book(1)->CloseAllPages();
        // Brings back the directory that the failing case removed, since the next case writes into
        // it.
        std::filesystem::create_directories(Dir.Path().ToStdString());
    }
}

TEST_F(NotebookTest, ClosingAnUntitledPageWithYesSavesFirstInOrder) {
    ASSERT_TRUE(Book(1)->AddNewPage(1));
    Modify(Book(1)->GetCurrentCodeControl(), "<?php");
    // An untitled page has no path, so answering Yes leads on to the dialog for a name, which
    // takes this one.
    Dialogs.SaveAnswers.push_back(Dir.Join("named.php"));
    AnswerHookClass hook;
    hook.Answers = {wxID_YES};
    Recorder.Records.clear();
    Book(1)->ClosePage(0);
    // The save has to be complete, with its saved-as event, before the page closes. The other way
    // round, listeners would hear of a close before the file had its name.
    EXPECT_EQ(std::vector<wxEventType>({qvn::EVENT_APP_FILE_SAVED, qvn::EVENT_APP_FILE_SAVED_AS,
                                        qvn::EVENT_APP_FILE_CLOSED, wxEVT_AUINOTEBOOK_PAGE_CLOSED}),
              TypesOf(Recorder, {qvn::EVENT_APP_FILE_SAVED, qvn::EVENT_APP_FILE_SAVED_AS,
                                 qvn::EVENT_APP_FILE_CLOSED, wxEVT_AUINOTEBOOK_PAGE_CLOSED}));
    EXPECT_EQ("<?php", ReadBytes(Dir.Join("named.php")));
}

// A failed save names the file and the cause; the page stays modified and
// the file keeps its bytes.
TEST_F(NotebookTest, AFailedSaveSaysWhy) {
    const std::string latin = "<?php\n// caf\xE9\n";
    const wxString latinPath = Dir.Join("latin.php");
    // Written as raw bytes, so the E9 reaches the disk as it is and is not turned into UTF-8.
    std::ofstream(latinPath.utf8_string(), std::ios::binary) << latin;
    ASSERT_TRUE(Book(1)->LoadPage(latinPath));
    qvn::CodeControlClass* page = Book(1)->GetCurrentCodeControl();
    // The detector chooses the charset, so the expected message takes its name from the page
    // instead of fixing one.
    const wxString charset = page->GetCharset();
    page->InsertText(page->PositionFromLine(1) + 3, wxString::FromUTF8("\xE6\x97\xA5"));
    {
        AnswerHookClass hook;
        EXPECT_FALSE(Book(1)->SaveCurrentPage());
        ASSERT_EQ(1u, hook.Messages.size());
        EXPECT_EQ("Could not save " + latinPath + ": the character " + wxString::FromUTF8("\xE6\x97\xA5") +
                      " (U+65E5) on line 2, column 4 cannot be written in " + charset +
                      ". Save As writes the file in UTF-8.",
                  hook.Messages[0]);
    }
    EXPECT_TRUE(page->GetModify());
    // The check for characters that cannot be written has to come before the file is touched, or
    // the old text would be lost.
    EXPECT_EQ(latin, ReadBytes(latinPath));
    Book(1)->CloseAllPages();

    // A full device: a 64k file system with 40k taken, a 50k text.
    const std::string small = Dir.MakeDir("small").utf8_string();
    // Mounting needs rights that a test run may not have. The charset half has already been
    // checked by then, and only the full disk is left out.
    if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "a 64k tmpfs could not be mounted (" << std::strerror(errno) << "): the full disk is not tried";
    }
    const wxString full = wxString::FromUTF8(small + "/full.php");
    std::ofstream(full.utf8_string()) << "<?php\n";
    std::ofstream(small + "/filler") << std::string(40000, 'f');
    ASSERT_TRUE(Book(1)->LoadPage(full));
    page = Book(1)->GetCurrentCodeControl();
    // Of the 65536 bytes at most 25536 are left beside the filler, so 50000 more characters cannot
    // fit.
    page->AppendText(wxString(50000, 'x'));
    {
        AnswerHookClass hook;
        EXPECT_FALSE(Book(1)->SaveCurrentPage());
        EXPECT_EQ(std::vector<wxString>({"Could not save " + full + ": no space left on the device."}), hook.Messages);
    }
    // Running out of space must not cost the old contents, so the original may not be emptied
    // before the new text is safely written.
    EXPECT_EQ("<?php\n", ReadBytes(full));
    // Marks the page as unmodified, since its text can no longer be saved here.
    page->SetSavePoint();
    Book(1)->CloseAllPages();
    // MNT_DETACH takes the mount out of the directory tree at once, even if something still has it
    // in use.
    umount2(small.c_str(), MNT_DETACH);
}

// The writable check is the real one; the elevated copy runs unelevated
// and, as an administrator could, first lifts what refused the write.
class LiftingSaveSystemClass : public qvn::CodeControlSaveSystemClass {
public:
    std::vector<wxString> ElevatedCommand(const wxString& script) override {
        Scripts.push_back(script);
        // The flag has to go before the script runs. The script has no more rights than the test
        // and would be refused like the first save.
        qvn_test::SetAppendOnly(Lifted, false);
        return {"/bin/sh", script};
    }
    // Collects the message instead of showing it, so the test can stop waiting as soon as a
    // failure is reported.
    void ShowSaveFailure(const wxString& message) override { Failures.push_back(message); }

    // The guarded file. It has to be set before the save that asks for the elevated command.
    wxString Lifted;
    std::vector<wxString> Scripts;
    std::vector<wxString> Failures;
};

// A save the system refuses (an append-only file: writable by the access
// check, yet never replaced, even by root) names the file and "permission
// denied" and offers the privileged save: No writes nothing, Yes saves
// through the elevated copy.
TEST_F(NotebookTest, ARefusedSaveOffersThePrivilegedSave) {
    const wxString path = Dir.Write("guarded.php", "<?php\n");
    if (!qvn_test::SetAppendOnly(path, true)) {
        GTEST_SKIP() << "the file system keeps no append-only flag";
    }
    // The destructor also runs when an assertion leaves the test early. An append-only file cannot
    // be deleted, so a flag left on would keep the temporary directory from being removed.
    struct UnlockClass {
        wxString Path;
        ~UnlockClass() { qvn_test::SetAppendOnly(Path, false); }
    } unlock{path};
    ASSERT_TRUE(Book(1)->LoadPage(path));
    qvn::CodeControlClass* page = Book(1)->GetCurrentCodeControl();
    LiftingSaveSystemClass system;
    system.Lifted = path;
    page->SetSaveSystem(&system);
    Modify(page, "typed ");
    const wxString offer = "Could not save " + path + ": permission denied.\n\nSave it with administrator rights?";
    {
        AnswerHookClass hook;
        hook.Answers = {wxID_NO};
        EXPECT_FALSE(Book(1)->SaveCurrentPage());
        EXPECT_EQ(std::vector<wxString>({offer}), hook.Messages);
    }
    // After No the elevated command must not even have been asked for.
    EXPECT_TRUE(system.Scripts.empty());
    EXPECT_TRUE(page->GetModify());
    EXPECT_EQ("<?php\n", ReadBytes(path));
    {
        AnswerHookClass hook;
        hook.Answers = {wxID_YES};
        Recorder.Records.clear();
        EXPECT_TRUE(Book(1)->SaveCurrentPage());
        EXPECT_EQ(std::vector<wxString>({offer}), hook.Messages);
        // A true result from SaveCurrentPage is not yet the end, as the elevated copy reports back
        // through the event loop. The wait stops at either outcome, so a failure shows in the
        // checks below without using up the time.
        ASSERT_TRUE(PumpUntil(
            [&] { return Recorder.Count(qvn::EVENT_APP_FILE_SAVED) > 0 || !system.Failures.empty(); }, 10000));
    }
    EXPECT_EQ(1u, system.Scripts.size());
    EXPECT_TRUE(system.Failures.empty());
    EXPECT_EQ("typed <?php\n", ReadBytes(path));
    EXPECT_FALSE(page->GetModify());
    // The page outlives the local system object, so it must let go of the pointer before the test
    // returns.
    page->SetSaveSystem(nullptr);
}

TEST_F(NotebookTest, TheCloseButtonAsksTheSameAndVetoes) {
    ASSERT_TRUE(Book(1)->LoadPage(Dir.Write("button.php", "<?php\n")));
    Modify(Book(1)->GetCurrentCodeControl());
    // Cancel has to come first: it leaves the page and its change in place for the round with No.
    for (int answer : {wxID_CANCEL, wxID_NO}) {
        AnswerHookClass hook;
        hook.Answers = {answer};
        Recorder.Records.clear();
        // The event is built by hand, the same kind a tab's close button sends, so the test
        // reaches the handler that may veto and can read the verdict from the event.
        wxAuiNotebookEvent close(wxEVT_AUINOTEBOOK_PAGE_CLOSE, Book(1)->GetId());
        close.SetSelection(0);
        close.SetEventObject(Book(1));
        Book(1)->GetEventHandler()->ProcessEvent(close);
        EXPECT_EQ(answer == wxID_CANCEL, !close.IsAllowed());
        EXPECT_EQ(answer == wxID_CANCEL ? 0 : 1, Recorder.Count(qvn::EVENT_APP_FILE_CLOSED));
    }
}

TEST_F(NotebookTest, SaveFilesSavesTheTickedPagesAndFailsWithAFailedSave) {
    const wxString a = Dir.Write("a.php", "a");
    const wxString b = Dir.Write("b.php", "b");
    const wxString c = Dir.Write("c.php", "c");
    ASSERT_TRUE(Book(1)->LoadPages({a, b, c}));
    // Pages 0 and 2 are changed and page 1 is not, so the dialog should list two names, a.php and
    // c.php.
    Modify(Book(1)->GetCodeControl(0), "1");
    Modify(Book(1)->GetCodeControl(2), "3");
    // Nothing ticked, OK: true, nothing saved.
    Dialogs.Ticked.clear();
    EXPECT_TRUE(Book(1)->SaveModifiedPagesWithConfirm());
    ASSERT_EQ(1u, Dialogs.ListedNames.size());
    EXPECT_EQ(wxArrayString(2, std::vector<wxString>({"a.php", "c.php"}).data()), Dialogs.ListedNames[0]);
    EXPECT_EQ("a", ReadBytes(a));
    // Cancel: false, and "Close All Tabs" closes nothing.
    Dialogs.TickAnswer = false;
    EXPECT_FALSE(Book(1)->SaveModifiedPagesWithConfirm());
    wxCommandEvent closeAll(wxEVT_MENU, qvn::ID_CLOSE_ALL_TABS);
    Book(1)->GetEventHandler()->ProcessEvent(closeAll);
    EXPECT_EQ(3u, Book(1)->GetPageCount());
    // A ticked page whose save fails: false, and every page stays.
    Dialogs.TickAnswer = true;
    // Ticks count within the offered list and not among the pages: entry 1 of a.php and c.php is
    // c.php, which is page 2.
    Dialogs.Ticked.Add(1);
    std::filesystem::remove_all(Dir.Path().ToStdString());
    {
        AnswerHookClass hook;
        Book(1)->GetEventHandler()->ProcessEvent(closeAll);
        // One message only, because the equally modified a.php was not ticked and its save is not
        // tried.
        EXPECT_EQ(std::vector<wxString>({"Could not save " + c + ": the directory no longer exists."}), hook.Messages);
    }
    EXPECT_EQ(3u, Book(1)->GetPageCount());
    EXPECT_TRUE(Book(1)->IsPageModified(2));
    // Ticked and saved: true, then all pages close.
    std::filesystem::create_directories(Dir.Path().ToStdString());
    // The tick on c.php still stands, so it is saved this time. The unticked a.php closes without
    // its change.
    Book(1)->GetEventHandler()->ProcessEvent(closeAll);
    EXPECT_EQ("3c", ReadBytes(c));
    EXPECT_EQ(0u, Book(1)->GetPageCount());
}

TEST_F(NotebookTest, PageChangesHideTheOthersAndFocusTheSelected) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Book(1)->AddNewPage(1));
    }
    Pump(50);
    Book(1)->SetSelection(1);
    // Hiding and focus settle through events, so they can be checked only after the loop has run.
    Pump(100);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(i != 1, Book(1)->GetCodeControl(i)->IsHidden()) << i;
    }
    EXPECT_EQ(Book(1)->GetCodeControl(1), wxWindow::FindFocus());
}

TEST_F(NotebookTest, InitAppGivesTheTabsTheApplicationFontOnLinux) {
    // The font is set before InitApp, because that call is what hands it to the notebook.
    Hub->Preferences.ApplicationFont = wxFont(wxFontInfo(13).Family(wxFONTFAMILY_SWISS));
    auto* notebook = new NotebookClass(Frame);
    notebook->InitApp(&Hub->Preferences.CodeControlOptions, &Hub->Preferences.ApplicationFont, &AppState.FileTypes,
                      &Hub->EventSink, &Aui);
    EXPECT_EQ(13, notebook->GetFont().GetPointSize());
    notebook->Destroy();
}

TEST_F(NotebookTest, LayoutHelpersFindTheFiveNotebooks) {
    EXPECT_EQ(Notebooks, qvn::AuiAllCodeNotebooks(Aui));
    EXPECT_EQ(std::vector<NotebookClass*>({Book(1)}), qvn::AuiVisibleCodeNotebooks(Aui));
    EXPECT_EQ(Book(2), qvn::AuiHiddenCodeNotebook(Aui));
    // The four notebooks docked on the right are hidden and do not count, whatever rows they hold.
    // Once they are shown, the same call gives 4.
    EXPECT_EQ(0, qvn::AuiMaxRow(Aui, wxAUI_DOCK_RIGHT));
    EXPECT_EQ(wxAUI_DOCK_CENTER, Pane(1).dock_direction);
    for (int n = 2; n <= 5; ++n) {
        EXPECT_EQ(wxAUI_DOCK_RIGHT, Pane(n).dock_direction);
        EXPECT_EQ(n - 1, Pane(n).dock_row);
        EXPECT_EQ("NotebookClass", Book(n)->GetName());
    }
    for (int n = 2; n <= 5; ++n) {
        Pane(n).Show();
    }
    EXPECT_EQ(nullptr, qvn::AuiHiddenCodeNotebook(Aui));
    EXPECT_EQ(4, qvn::AuiMaxRow(Aui, wxAUI_DOCK_RIGHT));
    // Reset hides every notebook off the centre, pages stay.
    ASSERT_TRUE(Book(3)->AddNewPage(1));
    qvn::AuiResetCodeNotebooks(Aui);
    EXPECT_EQ(std::vector<NotebookClass*>({Book(1)}), qvn::AuiVisibleCodeNotebooks(Aui));
    // The reset clears the row as well: notebook 3 stood in row 2, by the n - 1 rule above.
    EXPECT_EQ(0, Pane(3).dock_row);
    EXPECT_EQ(1u, Book(3)->GetPageCount());
    // A pane named like a notebook whose window is no notebook is left out.
    Book(3)->SetName("other");
    // The helpers go by the window's name, "NotebookClass" above, so a renamed window drops out
    // although the object is unchanged.
    EXPECT_EQ(4u, qvn::AuiAllCodeNotebooks(Aui).size());
}

TEST_F(NotebookTest, TheTabMenuOffersWhatTheLayoutAllows) {
    ASSERT_TRUE(Book(1)->AddNewPage(1));
    // The caller owns the menu that CreateTabMenu returns.
    std::unique_ptr<wxMenu> menu(Book(1)->CreateTabMenu(0));
    EXPECT_EQ(4u, menu->GetMenuItemCount());
    EXPECT_EQ(2u, MenuCount(menu.get(), "Split"));
    EXPECT_EQ(0u, MenuCount(menu.get(), "Move"));

    Pane(2).Show();
    menu.reset(Book(1)->CreateTabMenu(0));
    ASSERT_EQ(5u, menu->GetMenuItemCount());
    EXPECT_EQ("Move This Tab To Other Notebook", menu->FindItemByPosition(4)->GetItemLabelText());
    // With two notebooks shown there is one possible target, and its item has the first id even
    // though the target is notebook 2.
    EXPECT_EQ(qvn::ID_MOVE_TAB_1, menu->FindItemByPosition(4)->GetId());

    for (int n = 3; n <= 5; ++n) {
        Pane(n).Show();
    }
    menu.reset(Book(3)->CreateTabMenu(0));
    // All five notebooks are in use, so none is left for a split to show.
    EXPECT_EQ(0u, MenuCount(menu.get(), "Split"));
    EXPECT_EQ(4u, MenuCount(menu.get(), "Move This Tab To Notebook"));
    // The ids count notebooks from 0, so + 2 is notebook 3 itself, which is not offered as its own
    // target, and + 4 is notebook 5.
    EXPECT_EQ(nullptr, menu->FindItem(qvn::ID_MOVE_TAB_1 + 2));
    EXPECT_NE(nullptr, menu->FindItem(qvn::ID_MOVE_TAB_1 + 4));
    EXPECT_EQ(qvn::ID_CLOSE_ALL_TABS + 8, qvn::ID_MOVE_TAB_5);
}

TEST_F(NotebookTest, MovingTakesTheSelectedPageWithItsMark) {
    Pane(2).Show();
    Aui.Update();
    const wxString path = Dir.Write("moved.php", "<?php\n");
    ASSERT_TRUE(Book(1)->AddNewPage(1));
    ASSERT_TRUE(Book(1)->LoadPage(path));
    ASSERT_TRUE(Book(2)->AddNewPage(1));
    qvn::CodeControlClass* page = Book(1)->GetCurrentCodeControl();
    Modify(page, "kept ");
    // The mark is the "*" on the tab. It belongs to the notebook and not to the page, so the move
    // has to carry it across.
    Book(1)->MarkPageAsModified(page->GetId());
    // The right-clicked tab is page 0; the move takes the selected one.
    delete Book(1)->CreateTabMenu(0);
    Recorder.Records.clear();
    // With two notebooks shown, this id means the other one.
    wxCommandEvent move(wxEVT_MENU, qvn::ID_MOVE_TAB_1);
    Book(1)->GetEventHandler()->ProcessEvent(move);
    EXPECT_EQ(1u, Book(1)->GetPageCount());
    ASSERT_EQ(2u, Book(2)->GetPageCount());
    // The very same control changes its notebook. Its unsaved text would be lost if the file were
    // opened anew instead.
    EXPECT_EQ(page, Book(2)->GetPage(1));
    EXPECT_EQ("moved.php*", Book(2)->GetPageText(1));
    EXPECT_EQ(0, Book(2)->GetPageImage(1));
    EXPECT_EQ("kept <?php\n", page->GetText());
    ASSERT_EQ(1, Recorder.Count(qvn::EVENT_APP_FILE_PAGE_MOVED));
    for (const auto& record : Recorder.Records) {
        if (record.Type == qvn::EVENT_APP_FILE_PAGE_MOVED) {
            // The event names the notebook that received the page, not the one that gave it up.
            EXPECT_EQ(Book(2), record.Object);
        }
    }
    // Adopting by itself does not select the page.
    Book(1)->AdoptPage(Book(2)->GetPage(0), Book(2));
    EXPECT_EQ(0, Book(1)->GetSelection());
    EXPECT_EQ(2u, Book(1)->GetPageCount());

    // "Close This Tab" after the right-clicked tab went closes nothing.
    delete Book(1)->CreateTabMenu(3);
    wxCommandEvent closeTab(wxEVT_MENU, qvn::ID_CLOSE_TAB);
    // The menu was made for index 3 and the notebook has two pages, so the command must check the
    // remembered index before it closes anything.
    Book(1)->GetEventHandler()->ProcessEvent(closeTab);
    EXPECT_EQ(2u, Book(1)->GetPageCount());
}

TEST_F(NotebookTest, SplitsPlaceTheNewNotebookAndReleaseTheSizes) {
    struct Step {
        int From;
        bool Horizontal;
        int Target;
        int Direction;
        int Row;
    };
    // Centre down, centre right, then the right one down and the bottom one right.
    const Step steps[] = {
        {1, true, 2, wxAUI_DOCK_BOTTOM, 2},
        {1, false, 3, wxAUI_DOCK_RIGHT, 0},
        {3, true, 4, wxAUI_DOCK_RIGHT, 0},
        {2, false, 5, wxAUI_DOCK_BOTTOM, 2},
    };
    // Three pages let the first two splits take one each, 3 to 2 and 2 to 1. Notebooks 2 and 3
    // hold a single page when they are split in turn, which tries the other case.
    ASSERT_TRUE(Book(1)->AddNewPage(1));
    ASSERT_TRUE(Book(1)->AddNewPage(1));
    ASSERT_TRUE(Book(1)->AddNewPage(1));
    // The copy keeps the original numbering, since splitting gives the panes new names.
    std::vector<NotebookClass*> byNumber = Notebooks;
    for (const Step& step : steps) {
        NotebookClass* from = byNumber[step.From - 1];
        NotebookClass* target = byNumber[step.Target - 1];
        size_t pagesBefore = from->GetPageCount();
        // Read before the split, because the new pane's place is compared with where the source
        // stood.
        int position = Aui.GetPane(from).dock_pos;
        if (step.Horizontal) {
            from->SplitHorizontally();
        } else {
            from->SplitVertically();
        }
        Pump(50);
        wxAuiPaneInfo& pane = Aui.GetPane(target);
        EXPECT_TRUE(pane.IsShown()) << step.Target;
        EXPECT_EQ(step.Direction, pane.dock_direction) << step.Target;
        EXPECT_EQ(step.Row, pane.dock_row) << step.Target;
        // Notebooks 4 and 5 come from splits inside a side dock and go next to their source in the
        // same row, one position on. Notebooks 2 and 3 open a dock beside the centre and keep the
        // source's position number.
        EXPECT_EQ(step.Target == 4 || step.Target == 5 ? position + 1 : position, pane.dock_pos) << step.Target;
        // A notebook with two pages or more gives one; one page stays and the
        // new notebook gets an untitled PHP page.
        EXPECT_EQ(pagesBefore >= 2 ? pagesBefore - 1 : pagesBefore, from->GetPageCount()) << step.Target;
        EXPECT_EQ(1u, target->GetPageCount()) << step.Target;
        for (NotebookClass* notebook : qvn::AuiVisibleCodeNotebooks(Aui)) {
            // (-1, -1) means no minimum. A size left over from the split would keep the user from
            // making the notebook smaller.
            EXPECT_EQ(wxSize(-1, -1), Aui.GetPane(notebook).min_size);
        }
    }
    // Three or more shown: captions on, names 1 to N, every notebook still found.
    EXPECT_EQ(5u, qvn::AuiVisibleCodeNotebooks(Aui).size());
    EXPECT_TRUE(Pane(1).HasCaption());
    EXPECT_EQ(5u, qvn::AuiAllCodeNotebooks(Aui).size());
    // All five shown: nothing happens.
    size_t pages = Book(1)->GetPageCount();
    Book(1)->SplitVertically();
    EXPECT_EQ(pages, Book(1)->GetPageCount());
}

TEST_F(NotebookTest, RenamingKeepsEveryNotebookFound) {
    // Notebooks 1 and 4 shown, 2 and 3 hidden: the split shows 2, and 4 is
    // renamed "Notebook 3" while the hidden notebook 3 takes its old name.
    Pane(4).Show();
    ASSERT_TRUE(Book(4)->AddNewPage(1));
    ASSERT_TRUE(Book(1)->AddNewPage(1));
    Aui.Update();
    Book(1)->SplitVertically();
    EXPECT_EQ(5u, qvn::AuiAllCodeNotebooks(Aui).size());
    // Looked up by window, since the names are what has just changed. Notebooks 3 and 4 have
    // exchanged names: if two panes shared one, a lookup by name could reach only one of them.
    EXPECT_EQ("Notebook 3", Aui.GetPane(Book(4)).name);
    EXPECT_EQ("Notebook 4", Aui.GetPane(Book(3)).name);
    EXPECT_EQ(std::vector<NotebookClass*>({Book(1), Book(2), Book(4)}), qvn::AuiVisibleCodeNotebooks(Aui));
}

}  // namespace qvn_test
