// The results panel on real windows and a real task pool: what it lists
// (editors and disk, each file once), its statuses and buttons, the starts it
// refuses, the hit cap, two panels side by side, the jumps into editors, the
// three replacements, the renderer and the clipboard.
#include "find_in_files_gui_fixture.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <wx/clipbrd.h>
#include <wx/dcmemory.h>

#include "features/editor_messages/editor_messages_feature_class.h"
#include "features/editor_messages/editor_messages_panel_class.h"
#include "features/editor_messages/editor_messages_view_class.h"
#include "features/find_in_files/find_in_files_text_hits.h"
#include "project/text/string_conversions.h"
#include "support/test_actions.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn_test {
namespace {

using qvn::FindInFilesHitClass;
using qvn::FindInFilesResultsPanelClass;
using qvn_test::LambdaActionClass;

// Gives the tests a suite name of their own and adds nothing to the fixture. GoogleTest builds a
// new fixture object for every test, so pool, Tools notebook and recorded message boxes start
// fresh, and the tests may index Answers.Messages from zero. Panels are not deleted by the tests:
// they are pages of Tools, which the fixture's destructor empties.
class ResultsPanelTest : public FindInFilesGuiTest {};

// Hits come from two sources that name files differently: the editor by its real path under tree,
// the disk by the path under linked. If open.php were also read from disk, its saved text holds no
// needle, so the counts below prove that the unsaved editor text was searched.
TEST_F(ResultsPanelTest, ListsEditorsAndDiskFilesOnceWithStatusesAndButtons) {
    const wxString disk = Dir.Write("tree/disk.php", "<?php\n$needle = 1;\n// needle again\n");
    const wxString opened = Dir.Write("tree/open.php", "<?php\n");
    Dir.Write("tree/skip.txt", "needle outside the filter\n");
    const wxString outside = Dir.Write("outside/out.php", "<?php needle;\n");
    // The search runs over a link to the tree; the editor holds the real path.
    std::filesystem::create_directory_symlink(Dir.Root / "tree", Dir.Root / "linked");
    qvn::CodeControlClass* openEditor = Open(opened);
    openEditor->AppendText("needle needle\n");  // unsaved
    // Open in an editor and holding a match, yet outside the searched directory: it must add no
    // hit to the four expected.
    Open(outside);

    FindInFilesResultsPanelClass* panel = NewPanel();
    panel->Find(Request("needle", Dir.Join("linked"), "*.php"), false);
    // No events are pumped between Find and WaitIdle, so these checks read what Find itself sets
    // before it returns. Any pumping added here would let the search finish and make them depend
    // on timing.
    EXPECT_TRUE(panel->IsRunning());
    EXPECT_TRUE(StatusBar->HasGauge(panel->GetPanelId()));
    EXPECT_TRUE(panel->StopButton->IsEnabled());
    EXPECT_FALSE(panel->ReplaceButton->IsEnabled());
    EXPECT_FALSE(panel->CopyButton->IsEnabled());
    EXPECT_TRUE(panel->NextHitButton->IsEnabled());
    EXPECT_EQ("Searching", panel->GetStatus());
    ASSERT_TRUE(WaitIdle(panel));

    EXPECT_EQ("Found Matches in 2 files", panel->GetStatus());
    EXPECT_EQ("Searched For: needle (exact)", panel->FindLabel->GetLabel());
    EXPECT_FALSE(StatusBar->HasGauge(panel->GetPanelId()));
    EXPECT_FALSE(panel->StopButton->IsEnabled());
    EXPECT_TRUE(panel->ReplaceAllInAllFilesButton->IsEnabled());
    EXPECT_TRUE(panel->CopyAllButton->IsEnabled());
    const std::vector<FindInFilesHitClass>& hits = panel->GetAllHits();
    ASSERT_EQ(4u, hits.size());
    int fromEditor = 0;
    int fromDisk = 0;
    for (const FindInFilesHitClass& hit : hits) {
        // Files may be listed in either order, so the loop sorts hits by name instead of by index.
        if (hit.FileName == opened) {
            ++fromEditor;
            EXPECT_EQ("needle needle", hit.Preview);  // the editor's line, without its end
            EXPECT_EQ(2, hit.LineNumber);
        } else {
            ++fromDisk;
            EXPECT_EQ(Dir.Join("linked/disk.php"), hit.FileName);
        }
    }
    EXPECT_EQ(2, fromEditor);  // every match of an editor line counts
    EXPECT_EQ(2, fromDisk);
    EXPECT_EQ(4u, panel->ResultsList->GetItemCount());
    // Column 1 shows the line number. It is compared with hits[0] because list rows and the hit
    // vector must keep the same order, whichever file came first.
    EXPECT_EQ(wxString::Format("%d", hits[0].LineNumber), Cell(panel, 0, 1));
}

// A start is refused in two ways, each with its own message: a bad path leaves the panel idle and
// without a gauge, a second start leaves the running search as it was.
TEST_F(ResultsPanelTest, RefusesBadAndSecondStartsAndStops) {
    Dir.Write("tree/a.php", "needle\n");
    FindInFilesResultsPanelClass* panel = NewPanel();
    panel->Find(Request("needle", Dir.Join("missing")), false);
    ASSERT_EQ(1u, Answers.Messages.size());
    EXPECT_EQ("Please enter a valid expression and path.", Answers.Messages[0].Message);
    EXPECT_FALSE(panel->IsRunning());
    EXPECT_FALSE(StatusBar->HasGauge(panel->GetPanelId()));

    panel->Find(Request("needle", Dir.Join("tree")), false);
    ASSERT_TRUE(panel->IsRunning());
    panel->Find(Request("needle", Dir.Join("tree")), false);
    ASSERT_EQ(2u, Answers.Messages.size());
    EXPECT_EQ("Find in files is already running. Please wait for it to finish.", Answers.Messages[1].Message);
    EXPECT_EQ("Find In Files", Answers.Messages[1].Caption);

    panel->StopSearch();
    EXPECT_EQ("Search stopped", panel->GetStatus());
    EXPECT_FALSE(panel->StopButton->IsEnabled());
    EXPECT_FALSE(StatusBar->HasGauge(panel->GetPanelId()));
    // StopSearch sets the status, button and gauge at once, but a task that has already begun
    // still has to complete before the panel counts as idle. Whether it had begun depends on
    // timing, so the test waits instead of checking IsRunning directly.
    ASSERT_TRUE(WaitIdle(panel));
}

TEST_F(ResultsPanelTest, StoppingASearchThatStillWaitsLeavesThePanelIdle) {
    Dir.Write("tree/a.php", "needle\n");
    // With one thread, taken by the action below until release is set, the search is certain to
    // stay in the queue. With a second thread it could start before StopSearch, and the test would
    // then check the other way of stopping.
    Pool.SetMaxThreads(1);
    std::atomic<bool> release{false};
    Pool.Queue(new LambdaActionClass(wxNewId(), [&](LambdaActionClass&) {
        while (!release.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }));
    FindInFilesResultsPanelClass* panel = NewPanel();
    panel->Find(Request("needle", Dir.Join("tree")), false);
    ASSERT_TRUE(panel->IsRunning());
    panel->StopSearch();
    EXPECT_FALSE(panel->IsRunning()) << "the waiting task was deleted: nothing will complete it";
    release.store(true);
    Pump(100);
    wxCommandEvent click;
    // A panel still thought to be running would refuse this start with a message box, so an empty
    // message list shows that stopping the queued search reset it.
    panel->OnReplaceAllInAllFilesButton(click);
    EXPECT_TRUE(Answers.Messages.empty()) << "a new task may start";
    EXPECT_TRUE(WaitIdle(panel));
}

// The second search runs while the first panel stays open with its results. The status, hits and
// buttons of the first are read again afterwards, since a panel that took the other's events would
// change one of them.
TEST_F(ResultsPanelTest, AnotherPanelsTaskAndEventsLeaveThisOneAlone) {
    Dir.Write("one/a.php", "needle\n");
    Dir.Write("two/b.php", "needle\n");
    Dir.Write("two/c.php", "needle\n");
    FindInFilesResultsPanelClass* first = Search(Request("needle", Dir.Join("one")));
    ASSERT_EQ("Found Matches in 1 files", first->GetStatus());
    FindInFilesResultsPanelClass* second = Search(Request("needle", Dir.Join("two")));
    EXPECT_EQ("Found Matches in 2 files", second->GetStatus());
    EXPECT_EQ("Found Matches in 1 files", first->GetStatus());
    EXPECT_EQ(1u, first->GetAllHits().size());
    EXPECT_FALSE(first->StopButton->IsEnabled());
    EXPECT_TRUE(first->ReplaceButton->IsEnabled());
}

// Hits are posted by hand in one large batch, so the limit has to cut inside a single event and a
// single file rather than between two.
TEST_F(ResultsPanelTest, TheListStopsAtTheCapEvenWithinOneFile) {
    Dir.Write("tree/a.php", "needle\n");
    FindInFilesResultsPanelClass* panel = Search(Request("needle", Dir.Join("tree")));
    std::vector<FindInFilesHitClass> many;
    for (int line = 1; line <= 1500; ++line) {
        // Each hit has its own line number, so no two are equal and the count cannot shrink by
        // merging duplicates.
        many.emplace_back(Dir.Join("tree/big.php"), "needle", line, 0, line * 7, 6);
    }
    wxPostEvent(panel, qvn::FindInFilesHitEventClass(panel->GetPanelId(), many));
    Pump(50);
    EXPECT_EQ(FindInFilesResultsPanelClass::MAX_HITS, static_cast<int>(panel->GetAllHits().size()));
    EXPECT_EQ(1000u, panel->ResultsList->GetItemCount());
    EXPECT_EQ("Too many hits, Search stopped", panel->GetStatus());
    // The same batch again, now against a full list: neither the row count nor the status may
    // change.
    wxPostEvent(panel, qvn::FindInFilesHitEventClass(panel->GetPanelId(), many));
    Pump(50);
    EXPECT_EQ(1000u, panel->ResultsList->GetItemCount());
    EXPECT_EQ("Too many hits, Search stopped", panel->GetStatus());
}

// UTF-8 with a mark, CR LF line ends and a character outside the BMP before
// every match: the jumps select exactly the match, from disk and from editors.
TEST_F(ResultsPanelTest, JumpsSelectExactlyTheMatch) {
    // The character outside the BMP takes four bytes in UTF-8 but two UTF-16 units, so the two
    // ways of counting drift apart before the match. On the second line needle starts after 3 + 4
    // + 3 = 10 bytes but 3 + 2 + 3 = 8 units; a jump that mixed them would select the wrong text.
    const std::string body = "<?php\r\n// \xF0\x9D\x84\x9E x needle\r\n$a = '\xF0\x9D\x84\x9E'; needle();\r\n";
    const wxString disk = Dir.Write("tree/disk.php", "\xEF\xBB\xBF" + body);
    const wxString opened = Dir.Write("tree/open.php", "\xEF\xBB\xBF" + body);
    qvn::CodeControlClass* openEditor = Open(opened);
    FindInFilesResultsPanelClass* panel = Search(Request("needle", Dir.Join("tree")));
    ASSERT_EQ(4u, panel->GetAllHits().size());
    for (size_t row = 0; row < 4; ++row) {
        // With no row selected yet, the first call goes to row 0, so the row index and the number
        // of calls stay in step. Two files with two matches give four rows.
        panel->ShowNextHit();
        Pump(30);
        EXPECT_EQ(static_cast<int>(row), panel->ResultsList->GetSelectedRow());
        const FindInFilesHitClass& hit = panel->GetAllHits()[row];
        // For disk.php no editor was opened by the test: the jump itself has to open one, and it
        // must be found under the file name of the hit.
        qvn::CodeControlClass* control = View.FindCodeControl(hit.FileName);
        ASSERT_NE(nullptr, control) << hit.FileName;
        EXPECT_EQ("needle", control->GetSelectedText()) << row;
        auto [start, end] = Selection(control);
        EXPECT_EQ(6, end - start);
        // The caret position is in bytes and Selection gives UTF-16 offsets, so it is converted
        // before the comparison. The caret has to be at the start because the replacement of a
        // single hit begins there.
        EXPECT_EQ(start, control->ByteToCharacterPosition(control->GetCurrentPos())) << "caret at the start";
        // Hit line numbers count from 1, editor lines from 0.
        EXPECT_NE(0, control->MarkerGet(hit.LineNumber - 1) & (1 << qvn::CODE_CONTROL_SEARCH_HIT_GOOD_MARKER));
    }
    panel->ShowNextHit();
    EXPECT_EQ(0, panel->ResultsList->GetSelectedRow()) << "next after the last is the first";
    panel->ShowPreviousHit();
    EXPECT_EQ(3, panel->ResultsList->GetSelectedRow()) << "previous before the first is the last";

    // The editor's text changed since the search: the line is marked as lost.
    openEditor->SetUnicodeText(qvn::WxToIcu("<?php\nnothing here\n"));
    for (size_t row = 0; row < 4; ++row) {
        if (panel->GetAllHits()[row].FileName == opened) {
            panel->ResultsList->SelectRow(row);
            // One step back and one forward ends on the same row, also across the wrap at row 0,
            // and so makes the jump to this hit anew against the changed text.
            panel->ShowPreviousHit();
            panel->ShowNextHit();
            const int line = panel->GetAllHits()[row].LineNumber;
            EXPECT_NE(0, openEditor->MarkerGet(line - 1) & (1 << qvn::CODE_CONTROL_SEARCH_HIT_BAD_MARKER));
            break;
        }
    }
}

// Replacing one hit works at the caret, so the test first moves the caret off the match, then lets
// the jumps place it. It goes on to the move to the next hit, the history of replacement texts and
// the replacement in the whole editor.
TEST_F(ResultsPanelTest, ReplacesTheSelectedHitOnlyAtItsStart) {
    const wxString file = Dir.Write("tree/a.php", "<?php\n$key=1;\n$other=2;\n");
    Open(file);
    qvn::CodeControlClass* control = View.FindCodeControl(file);
    wxCommandEvent click;
    // Exact: one character after the match's start no match starts, so
    // nothing changes.
    FindInFilesResultsPanelClass* exact = Search(Request("key", Dir.Join("tree")));
    ASSERT_EQ(1u, exact->GetAllHits().size());
    exact->ShowNextHit();
    // The caret now stands before "ey". The exact expression "key" does not match there, while
    // (\w+)= would still match "ey=", which is why this step uses the exact search.
    control->GotoPos(control->GetCurrentPos() + 1);
    exact->ReplaceWithText->SetValue("lock");
    exact->OnReplaceButton(click);
    EXPECT_EQ("<?php\n$key=1;\n$other=2;\n", control->GetText());

    FindInFilesResultsPanelClass* panel =
        Search(Request("(\\w+)=", Dir.Join("tree"), "*", qvn::FinderClass::REGULAR_EXPRESSION));
    // The dollar sign is not a word character, so the matches are "key=" and "other=". Group 1
    // leaves out the equals sign, and "$1:" turns "key=" into "key:".
    ASSERT_EQ(2u, panel->GetAllHits().size());
    EXPECT_TRUE(panel->RegExReplaceHelpButton->IsEnabled());
    EXPECT_FALSE(exact->RegExReplaceHelpButton->IsEnabled());
    panel->ShowNextHit();
    panel->ReplaceWithText->SetValue("$1:");
    panel->OnReplaceButton(click);
    EXPECT_EQ("<?php\n$key:1;\n$other=2;\n", control->GetText());
    EXPECT_EQ(1, panel->ResultsList->GetSelectedRow()) << "the next hit is shown";
    EXPECT_EQ("other=", control->GetSelectedText());
    panel->ReplaceWithText->SetValue("$1:");
    panel->OnReplaceButton(click);
    EXPECT_EQ("<?php\n$key:1;\n$other:2;\n", control->GetText());
    EXPECT_EQ(1u, panel->ReplaceWithText->GetCount()) << "the history holds a text once";

    panel->ReplaceWithText->SetValue("X");
    // The text is new since the search, so the listed hits no longer fit it. The three
    // replacements must come from matching the editor's present text: "a=", "b=" and "c=" each
    // become X.
    control->SetUnicodeText(qvn::WxToIcu("a= b= c=\n"));
    Focus(control);
    panel->OnReplaceInFileButton(click);
    EXPECT_EQ("X X X\n", control->GetText());
    EXPECT_EQ("Status: Replaced 3 matches", panel->GetStatus());
}

// Reports failure and leaves the file untouched. It is set as the request's Writer to make a
// replacement fail without depending on file permissions.
bool FailingWriter(const wxString&, const wxString&, const wxString&, bool) { return false; }

// One replacement over six files: two written on disk in their own encoding, one changed in its
// editor, and three left alone because the text no longer matches, the filter excludes them or
// they lie outside the directory.
TEST_F(ResultsPanelTest, ReplacesEverywhereInCharsetsEditorsAndCountsRealChanges) {
    // The lone byte \xE9 is not valid UTF-8. The file must be written back in the encoding it was
    // read in, or the byte comparison below fails.
    const std::string latin = "<?php echo 'caf\xE9 needle';\n";
    const wxString a = Dir.Write("tree/a.php", latin);
    const std::string wide = std::string("\xFF\xFE") + Utf16Le("needle and needle\n");
    const wxString b = Dir.Write("tree/b.txt", wide);
    const wxString opened = Dir.Write("tree/open.php", "needle\n");
    const wxString gone = Dir.Write("tree/gone.php", "needle\n");
    const wxString filtered = Dir.Write("tree/c.js", "needle\n");
    const wxString outside = Dir.Write("outside/out.php", "needle\n");
    qvn::CodeControlClass* openEditor = Open(opened);
    qvn::CodeControlClass* outsideEditor = Open(outside);
    FindInFilesResultsPanelClass* panel = Search(Request("needle", Dir.Join("tree"), "*.php;*.txt"));
    ASSERT_EQ("Found Matches in 4 files", panel->GetStatus());
    // Stopped matching after the search: not written.
    Dir.Write("tree/gone.php", "no more\n");
    // Taken after the rewrite above, so an equal time at the end shows that the replacement did
    // not write the file, not even with the same content.
    const auto goneTime = std::filesystem::last_write_time(Dir.Root / "tree/gone.php");

    panel->ReplaceWithText->SetValue("pin");
    wxCommandEvent click;
    panel->OnReplaceAllInAllFilesButton(click);
    EXPECT_EQ("Replacing", panel->GetStatus());
    ASSERT_TRUE(WaitIdle(panel));
    // Four files had hits, but gone.php changed nothing: the count is of files changed, here
    // a.php, b.txt and the editor of open.php. The two matches in b.txt count as one file.
    EXPECT_EQ("Replaced Matches in 3 files", panel->GetStatus());
    EXPECT_EQ("<?php echo 'caf\xE9 pin';\n", ReadBytes(a));
    EXPECT_EQ(std::string("\xFF\xFE") + Utf16Le("pin and pin\n"), ReadBytes(b));
    EXPECT_EQ("pin\n", openEditor->GetText());
    EXPECT_TRUE(openEditor->IsModified());
    EXPECT_EQ("needle\n", ReadBytes(opened)) << "an editor is changed, not saved";
    EXPECT_EQ("needle\n", outsideEditor->GetText());
    EXPECT_EQ("needle\n", ReadBytes(filtered));
    EXPECT_EQ("no more\n", ReadBytes(gone));
    EXPECT_EQ(goneTime, std::filesystem::last_write_time(Dir.Root / "tree/gone.php"));
}

TEST_F(ResultsPanelTest, AFailingWriteIsShownInTheMessagesPanelAndNotCounted) {
    // The Editor Messages feature and view as the application has them.
    qvn::EditorMessagesFeatureClass messages(*Hub);
    qvn::EditorMessagesViewClass messagesView;
    messagesView.InitWindow(StatusBar, Tools, nullptr, &Aui, nullptr, nullptr, nullptr, nullptr);
    Hub->EventSink.PushHandler(&messagesView);
    // Detaches the current log target and keeps it, since the test has to put it back at the end.
    // The level is saved for the same reason.
    wxLog* previous = wxLog::SetActiveTarget(nullptr);
    const wxLogLevel previousLevel = wxLog::GetLogLevel();
    wxCommandEvent ready(qvn::EVENT_APP_READY);
    messages.ProcessEventLocally(ready);

    const wxString a = Dir.Write("tree/a.php", "needle\n");
    qvn::FindInFilesClass request = Request("needle", Dir.Join("tree"));
    request.Writer = &FailingWriter;
    FindInFilesResultsPanelClass* panel = Search(request);
    ASSERT_EQ(1u, panel->GetAllHits().size());
    panel->ReplaceWithText->SetValue("pin");
    wxCommandEvent click;
    panel->OnReplaceAllInAllFilesButton(click);
    ASSERT_TRUE(WaitIdle(panel));
    // The panel can be idle while other events are still queued, so this gives the message time to
    // reach the grid.
    Pump(100);
    // The file had a match, but no write succeeded, so the status is the one for nothing replaced.
    EXPECT_EQ("Did not Replace. No Matches Were Found", panel->GetStatus());
    EXPECT_EQ("needle\n", ReadBytes(a));
    qvn::EditorMessagesPanelClass* shown = nullptr;
    for (size_t i = 0; i < Tools->GetPageCount(); ++i) {
        // Tools also holds the results page, so the messages page is told apart by its type, and
        // the first one found is kept.
        shown = shown ? shown : dynamic_cast<qvn::EditorMessagesPanelClass*>(Tools->GetPage(i));
    }
    ASSERT_NE(nullptr, shown);
    bool said = false;
    for (int row = 0; row < shown->GetGrid()->GetNumberRows(); ++row) {
        said = said || shown->GetGrid()->GetCellValue(row, 0).Contains(a);
    }
    EXPECT_TRUE(said) << "the failed write names the file";

    // Puts the saved target back and deletes the one that was active until now, which
    // SetActiveTarget returns and no longer owns.
    delete wxLog::SetActiveTarget(previous);
    wxLog::SetLogLevel(previousLevel);
    // The view is a local object and the sink outlives it, so it has to be removed before the test
    // returns.
    Hub->EventSink.RemoveHandler(&messagesView);
}

TEST_F(ResultsPanelTest, RendererDrawsThePiecesAroundTheMatch) {
    struct CaseClass {
        const char* Preview;
        int LineOffset;
        int MatchLength;
        const char* Before;
        const char* Match;
        const char* After;
    };
    // Offsets are UTF-16 units in the untrimmed line. In the first case needle starts at 7, after
    // two tabs and "if ($"; the tabs and the line end are not drawn. In the second, trimming stops
    // at the match, so one tab is dropped and the matched one stays. In the third the first
    // character counts as two units: 2 + 1 + 4 + 1 = 8. In the fourth the offset 40 lies past the
    // five characters, so the whole text comes before an empty match.
    const CaseClass cases[] = {
        {"\t\tif ($needle) {\n", 7, 6, "if ($", "needle", ") {"},
        {"\t\tx", 1, 1, "", "\t", "x"},  // the match inside the leading white space
        {"\xF0\x9D\x84\x9E caf\xC3\xA9 needle", 8, 6, "\xF0\x9D\x84\x9E caf\xC3\xA9 ", "needle", ""},
        {"short", 40, 3, "short", "", ""},  // a stale hit draws what there is
    };
    qvn::FindInFilesPreviewRendererClass* renderer = NewPanel()->GetPreviewRenderer();
    wxBitmap bitmap(400, 30);
    wxMemoryDC dc(bitmap);
    for (const CaseClass& c : cases) {
        FindInFilesHitClass hit("f.php", wxString::FromUTF8(c.Preview), 1, c.LineOffset, 0, c.MatchLength);
        wxVariant value;
        value << hit;
        ASSERT_TRUE(renderer->SetValue(value));
        ASSERT_TRUE(renderer->Render(wxRect(5, 2, 390, 20), &dc, 0));
        // Three pieces are recorded even when some are empty, so the indexes below hold for every
        // case.
        ASSERT_EQ(3u, renderer->Drawn.size());
        EXPECT_EQ(wxString::FromUTF8(c.Before), renderer->Drawn[0].Text) << c.Preview;
        EXPECT_EQ(wxString::FromUTF8(c.Match), renderer->Drawn[1].Text) << c.Preview;
        EXPECT_EQ(wxString::FromUTF8(c.After), renderer->Drawn[2].Text) << c.Preview;
        // Drawing starts at the left edge of the rectangle, x = 5.
        EXPECT_EQ(5, renderer->Drawn[0].X);
        EXPECT_TRUE(renderer->Drawn[1].Highlighted);
        EXPECT_LE(renderer->Drawn[0].X, renderer->Drawn[1].X);
        wxVariant back;
        ASSERT_TRUE(renderer->GetValue(back));
        FindInFilesHitClass read;
        read << back;
        // Trimming is for drawing: the value read back must equal the hit that was set, white
        // space and offset included.
        EXPECT_EQ(hit, read);
    }
    // The match offset 2 counts the leading blanks, while the bare hit starts at 0. Equal sizes
    // show that measuring trims the text just as drawing does.
    FindInFilesHitClass padded("f.php", "  needle  \n", 1, 2, 0, 6);
    wxVariant value;
    value << padded;
    renderer->SetValue(value);
    const wxSize paddedSize = renderer->GetSize();
    FindInFilesHitClass bare("f.php", "needle", 1, 0, 0, 6);
    value << bare;
    renderer->SetValue(value);
    EXPECT_EQ(renderer->GetSize(), paddedSize) << "white space at both ends does not count";
    EXPECT_GT(paddedSize.GetWidth(), 0);
}

TEST_F(ResultsPanelTest, CopiesHitsToTheClipboard) {
    const wxString a = Dir.Write("tree/a.php", "one needle\r\ntwo needle\n");
    FindInFilesResultsPanelClass* panel = Search(Request("needle", Dir.Join("tree")));
    ASSERT_EQ(2u, panel->GetAllHits().size());
    // Reads the clipboard as text, or gives an empty string if it cannot be opened. It is closed
    // again after reading, so that the next copy can open it.
    auto clipboard = [] {
        wxTextDataObject data;
        wxString text;
        if (wxTheClipboard->Open()) {
            if (wxTheClipboard->GetData(data)) {
                text = data.GetText();
            }
            wxTheClipboard->Close();
        }
        return text;
    };
    wxCommandEvent click;
    panel->ResultsList->SelectRow(1);
    panel->OnCopyButton(click);
    EXPECT_EQ(a + ",2,two needle\n", clipboard());
    panel->OnCopyAllButton(click);
    // A copied hit is the path, the line number and the preview, parted by commas and ended by a
    // line feed. The first line ends with CR LF in the file, but its carriage return must not
    // reach the clipboard. Copying all takes both rows in list order, though one row is still
    // selected.
    EXPECT_EQ(a + ",1,one needle\n" + a + ",2,two needle\n", clipboard());
}

}  // namespace
}  // namespace qvn_test
