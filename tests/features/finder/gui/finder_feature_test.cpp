// The find and replace steps on a real editor control, the settings on a
// real configuration file, and the word search on a real task pool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <wx/fileconf.h>
#include <wx/filename.h>

#include "features/finder/finder_feature_class.h"
#include "support/notebook_fixture.h"
#include "project/code_control/code_control_class.h"
#include "project/code_control/editor_buffer_class.h"
#include "project/events.h"

namespace qvn_test {
namespace {

using qvn::FinderClass;
using Ranges = std::vector<std::pair<int, int>>;

// Put before every text, so that byte and unit positions differ: "é" is two
// bytes and one unit, the clef four bytes and two units.
const char* const kPrefix = "\xC3\xA9\xF0\x9D\x84\x9E";
// One unit for "é" and two for the clef. The same prefix is 6 bytes long, a number that Text() and
// the word search test use directly, so a change of prefix has to change all of them.
const int kPrefixUnits = 3;

class FinderFeatureTest : public NotebookTest {
protected:
    // A failure to make the link, for example because it already exists, is ignored. The page is
    // checked with EXPECT because the ASSERT macros return from the function, which a constructor
    // cannot do with them.
    FinderFeatureTest() : Feature(*Hub) {
        std::error_code ignored;
        std::filesystem::create_directory_symlink(QVN_SOURCE_DIR "/assets", Root + "assets", ignored);
        EXPECT_TRUE(Book(1)->AddNewPage(qvn::FileTypeClass::FILE_TYPE_PHP));
        Control = Book(1)->GetCurrentCodeControl();
        Pump(30);
    }

    // Sets the text (after the prefix), the caret and the finder.
    void Setup(const std::string& text, int caret, const char* expression, int mode) {
        Control->SetUnicodeText(icu::UnicodeString::fromUTF8(std::string(kPrefix) + text));
        // Rows give the caret relative to their own text, so the prefix is added here and taken
        // off again in Caret() and Marks().
        Control->SetSelectionByCharacterPosition(kPrefixUnits + caret, kPrefixUnits + caret, true);
        SetExpression(expression, mode);
        // One finder serves all rows of a test, so the found state of the row before has to be
        // cleared.
        Feature.Finder.IsFound = false;
    }
    // Leaves IsFound alone, unlike Setup, so a test can change the expression while the last match
    // still stands. The result of Prepare is dropped because some tests pass an empty expression
    // to get a finder that is not prepared.
    void SetExpression(const char* expression, int mode) {
        Feature.Finder.Expression = icu::UnicodeString::fromUTF8(expression);
        Feature.Finder.Mode = mode;
        Feature.Finder.Prepare();
    }

    // The caret in units after the prefix.
    int Caret() { return Control->ByteToCharacterPosition(Control->GetCurrentPos()) - kPrefixUnits; }

    // The runs of the search indicator, in units after the prefix.
    Ranges Marks() {
        Ranges ranges;
        const int length = Control->GetLength();
        int byte = 0;
        // Walks the text by bytes, since indicator positions are bytes, and jumps to the end of a
        // run once it meets one. Marks that touch or overlap come out as a single run.
        while (byte < length) {
            if (Control->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_FIND, byte) == 0) {
                ++byte;
                continue;
            }
            const int end = Control->IndicatorEnd(qvn::CODE_CONTROL_INDICATOR_FIND, byte);
            const int start = Control->ByteToCharacterPosition(byte);
            // The length is the difference of two unit positions, not of bytes, so a run over wide
            // characters is still measured in units.
            ranges.emplace_back(start - kPrefixUnits, Control->ByteToCharacterPosition(end) - start);
            byte = end;
        }
        return ranges;
    }

    // Skips the 6 bytes of the prefix; the rest is UTF-8. substr throws if the editor holds fewer
    // than 6 bytes, so this is for texts that still have their prefix.
    std::string Text() { return std::string(Control->GetTextRaw().data(), Control->GetLength()).substr(6); }

    qvn::FinderFeatureClass Feature;
    qvn::CodeControlClass* Control = nullptr;
};

// Caret and Found count units behind the prefix. A Found of 0 or more with Length 0 stands for an
// empty match, which is different from no match at all.
struct StepRow {
    const char* Text;
    int Caret;
    const char* Expression;
    int Mode;
    const char* Steps;  // N: Find Next, P: Find Previous
    bool Wrap;
    int Found;  // the match of the last step, -1 for none
    int Length;
};

TEST_F(FinderFeatureTest, FindStepsMoveBetweenMatchesAndMarkTheCurrentOne) {
    const int modes[] = {FinderClass::EXACT, FinderClass::CASE_INSENSITIVE, FinderClass::REGULAR_EXPRESSION};
    // In "ab ab" the second match spans 3 to 5. Find Previous from caret 4 therefore gives 0,
    // because that match ends behind the caret, while from caret 5 it gives 3. Find Next from 4
    // has no whole match left and succeeds only with Wrap, at 0.
    std::vector<StepRow> rows = {
        {"ab ab ab", 0, "ab", FinderClass::EXACT, "N", false, 0, 2},
        {"ab ab ab", 0, "ab", FinderClass::EXACT, "NN", false, 3, 2},
        {"AB ab", 0, "ab", FinderClass::CASE_INSENSITIVE, "N", false, 0, 2},
        {"AB ab", 0, "ab", FinderClass::EXACT, "N", false, 3, 2},
        {"ab ab", 4, "ab", FinderClass::EXACT, "N", false, -1, 0},
        {"ab ab", 4, "ab", FinderClass::EXACT, "N", true, 0, 2},
        {"ab ab", 4, "ab", FinderClass::EXACT, "P", false, 0, 2},
        {"ab ab", 5, "ab", FinderClass::EXACT, "P", false, 3, 2},
        {"f1 f22", 0, "f[0-9]+", FinderClass::REGULAR_EXPRESSION, "NN", false, 3, 3},
        // An empty match moves on by one unit instead of finding itself again.
        {"abc", 0, "x*", FinderClass::REGULAR_EXPRESSION, "NN", false, 1, 0},
        {"abc", 2, "x*", FinderClass::REGULAR_EXPRESSION, "NP", false, 1, 0},
    };
    // The backward rules have to hold in all three modes, so these rows are repeated for each of
    // them.
    for (int mode : modes) {
        // Backwards: the last match ending at or before the current one's start.
        rows.push_back({"ab ab ab", 0, "ab", mode, "NNP", false, 0, 2});
        // Matches that touch: the current one starts at 2 and the one before ends at 2, which
        // still counts as before it.
        rows.push_back({"abab", 0, "ab", mode, "NNP", false, 0, 2});
        // At the first match there is nothing before, and nothing wraps.
        rows.push_back({"ab ab ab", 0, "ab", mode, "NP", false, -1, 0});
        // Wrap helps Find Next in the rows above, but it does not carry Find Previous from the
        // first match to the last.
        rows.push_back({"ab ab ab", 0, "ab", mode, "NP", true, -1, 0});
        // After that, Find Next finds the first match again.
        rows.push_back({"ab ab ab", 0, "ab", mode, "NPN", false, 0, 2});
    }
    for (const StepRow& row : rows) {
        SCOPED_TRACE(std::string(row.Text) + " / " + row.Expression + " / " + row.Steps + " mode " +
                     std::to_string(row.Mode) + (row.Wrap ? " wrap" : ""));
        Setup(row.Text, row.Caret, row.Expression, row.Mode);
        Feature.Finder.Wrap = row.Wrap;
        qvn::GuiEditorBufferClass buffer(Control);
        bool found = false;
        for (const char* step = row.Steps; *step; ++step) {
            // Only the result of the last step is kept. In "NPN" the failing P shows up just
            // through where the final N lands.
            found = Feature.Find(buffer, *step == 'N');
        }
        EXPECT_EQ(row.Found >= 0, found);
        if (row.Found >= 0) {
            EXPECT_EQ(row.Found, Caret());
            // A find leaves the caret at the start of the match and selects nothing; the match is
            // shown by the indicator and the line marker.
            EXPECT_EQ(Control->GetSelectionStart(), Control->GetSelectionEnd());
            // An empty match covers no bytes, so there is no run to compare.
            if (row.Length > 0) {
                EXPECT_EQ((Ranges{{row.Found, row.Length}}), Marks());
            }
            // MarkerGet returns a bit mask of the markers on the line, so the marker number has to
            // be shifted into a bit.
            EXPECT_TRUE(Control->MarkerGet(Control->LineFromPosition(Control->GetCurrentPos())) &
                        (1 << qvn::CODE_CONTROL_SEARCH_HIT_GOOD_MARKER));
        } else {
            // A failed step also removes the mark of the match before it: in "NP" the N marks 0
            // and the P clears that.
            EXPECT_TRUE(Marks().empty());
        }
    }
    Feature.Finder.Wrap = false;
}

TEST_F(FinderFeatureTest, SearchAsYouTypeKeepsTheOccurrenceWhileItStillMatches) {
    // Matches of "ab" start at 0, 3, 6 and 10. After two steps the last match is at 3. "ab " still
    // fits there, so the caret stays, but "ab  " with two spaces first fits at 6. A search that
    // began behind the last match would have left 3 already for "ab ".
    Setup("ab ab ab  ab", 0, "ab", FinderClass::EXACT);
    qvn::GuiEditorBufferClass buffer(Control);
    ASSERT_TRUE(Feature.Find(buffer, true));
    ASSERT_TRUE(Feature.Find(buffer, true));
    ASSERT_EQ(3, Caret());
    SetExpression("ab ", FinderClass::EXACT);
    EXPECT_TRUE(Feature.FindFromLastMatch(buffer, true));
    EXPECT_EQ(3, Caret());
    SetExpression("ab  ", FinderClass::EXACT);
    EXPECT_TRUE(Feature.FindFromLastMatch(buffer, true));
    EXPECT_EQ(6, Caret());
    // An unprepared finder finds nothing.
    SetExpression("", FinderClass::EXACT);
    EXPECT_FALSE(Feature.FindFromLastMatch(buffer, true));
    EXPECT_FALSE(Feature.Find(buffer, true));
}

TEST_F(FinderFeatureTest, FindInSelectionCountsMatchesInsideTheHalfOpenSelection) {
    // Overlapping matches count one by one: "aa" in "aaaa" is found at 0, 1 and 2. A match has to
    // end at or before End: the "ab" of "xab" spans 1 to 3, so it is missed with End 2 and counted
    // with End 3.
    struct Row {
        const char* Text;
        const char* Expression;
        int Start;
        int End;
        int Count;
    } rows[] = {
        {"aaaa", "aa", 0, 4, 3},
        {"xab", "ab", 0, 2, 0},
        {"xab", "ab", 0, 3, 1},
        {"ab ab ab", "ab", 2, 8, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.Text) + " " + std::to_string(row.Start) + ".." + std::to_string(row.End));
        Setup(row.Text, 0, row.Expression, FinderClass::EXACT);
        Control->SetSelectionByCharacterPosition(kPrefixUnits + row.Start, kPrefixUnits + row.End, false);
        qvn::GuiEditorBufferClass buffer(Control);
        EXPECT_EQ(row.Count, Feature.FindInSelection(buffer));
        EXPECT_EQ(row.Count > 0, !Marks().empty());
        // The selection stays.
        EXPECT_EQ(kPrefixUnits + row.Start, buffer.GetSelectionStart());
        EXPECT_EQ(kPrefixUnits + row.End, buffer.GetSelectionEnd());
    }
    Setup("aaaa", 0, "aa", FinderClass::EXACT);
    Control->SetSelectionByCharacterPosition(kPrefixUnits, kPrefixUnits + 4, false);
    qvn::GuiEditorBufferClass buffer(Control);
    // The comma operator runs the search first, drops its count and then reads the marks. The
    // three overlapping matches fill one run from 0 to 4.
    EXPECT_EQ((Ranges{{0, 4}}), (Feature.FindInSelection(buffer), Marks()));
    // Counting the matches must leave the user's wrap setting as it was.
    EXPECT_FALSE(Feature.Finder.Wrap);
}

TEST_F(FinderFeatureTest, ReplaceStepsChangeTheEditorText) {
    // Setup does not touch ReplaceExpression or ReplaceNewlines, so a value set in one step stays
    // in force for the later ones until it is set again.
    qvn::GuiEditorBufferClass buffer(Control);
    Setup("x foo foo", 0, "foo", FinderClass::EXACT);
    Feature.Finder.ReplaceExpression = "barbaz";
    // Without a find before it, Replace has no current match and changes nothing.
    EXPECT_FALSE(Feature.Replace(buffer));
    ASSERT_TRUE(Feature.Find(buffer, true));
    EXPECT_TRUE(Feature.Replace(buffer));
    EXPECT_EQ("x barbaz foo", Text());
    // The inserted "barbaz" is left selected, from unit 2 to unit 8. The editor reports its
    // selection in bytes, so the expected units are converted.
    EXPECT_EQ(Control->CharacterToBytePosition(kPrefixUnits + 2), Control->GetSelectionStart());
    EXPECT_EQ(Control->CharacterToBytePosition(kPrefixUnits + 8), Control->GetSelectionEnd());
    // The old match is no longer in the text.
    EXPECT_FALSE(Feature.Replace(buffer));
    // The next find starts behind the inserted text and skips no match.
    Setup("foo foo foo", 0, "foo", FinderClass::EXACT);
    Feature.Finder.ReplaceExpression = "b";
    ASSERT_TRUE(Feature.Find(buffer, true));
    ASSERT_TRUE(Feature.Replace(buffer));
    ASSERT_TRUE(Feature.Find(buffer, true));
    // The text is now "b foo foo" with the next match at 2. A search from the end of the old
    // match, at 3, would have skipped it and landed on 6.
    EXPECT_EQ(2, Caret());
    Setup("x foo foo", 0, "foo", FinderClass::EXACT);
    Feature.Finder.ReplaceExpression = "barbaz";
    ASSERT_TRUE(Feature.Find(buffer, true));
    ASSERT_TRUE(Feature.Replace(buffer));
    // One "foo" was replaced by the single step above, so one is left; the second call then finds
    // none.
    EXPECT_EQ(1, Feature.ReplaceAll(buffer));
    EXPECT_EQ("x barbaz barbaz", Text());
    EXPECT_EQ(0, Feature.ReplaceAll(buffer));

    // The selected text is a text of its own for anchors.
    Setup("ab ab ab", 0, "^ab", FinderClass::REGULAR_EXPRESSION);
    Feature.Finder.ReplaceExpression = "X";
    // Units 3 to 8 hold "ab ab". The anchor fits at the start of the selection, though that is in
    // the middle of a line, and does not fit the second "ab", so the count is 1.
    Control->SetSelectionByCharacterPosition(kPrefixUnits + 3, kPrefixUnits + 8, false);
    EXPECT_EQ(1, Feature.ReplaceAllInSelection(buffer));
    EXPECT_EQ("ab X ab", Text());
    Setup("ab ab ab", 0, "ab", FinderClass::EXACT);
    // An empty selection means nothing to replace, not the whole text.
    Control->SetSelectionByCharacterPosition(kPrefixUnits + 3, kPrefixUnits + 3, false);
    EXPECT_EQ(0, Feature.ReplaceAllInSelection(buffer));
    EXPECT_EQ("ab ab ab", Text());

    // With ReplaceNewlines, backslash n in the replacement is a line break.
    Setup("a;b", 0, ";", FinderClass::EXACT);
    // In the source this is two characters, a backslash and an n. The flag makes them one line
    // feed in the text.
    Feature.Finder.ReplaceExpression = "\\n";
    Feature.ReplaceNewlines = true;
    EXPECT_EQ(1, Feature.ReplaceAll(buffer));
    EXPECT_EQ("a\nb", Text());
    Feature.ReplaceNewlines = false;

    // An unprepared finder changes nothing.
    Setup("a;b", 0, "", FinderClass::EXACT);
    Modify(Control, "");
    EXPECT_EQ(0, Feature.ReplaceAll(buffer));
    EXPECT_EQ("a;b", Text());
}

TEST_F(FinderFeatureTest, SettingsAreReadWhenPresentAndLeftAloneWhenAbsent) {
    const wxString path = wxFileName::CreateTempFileName("quorvin-finder");
    {
        wxFileConfig config(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        // The new file has no entries yet, so loading has to keep the finder's defaults.
        Feature.LoadPreferences(&config);
        EXPECT_FALSE(Feature.Finder.Wrap);
        EXPECT_EQ(FinderClass::EXACT, Feature.Finder.Mode);
        config.Write("/Finder/Wrap", true);
        config.Write("/Finder/Mode", 2);
        config.Flush();
    }
    // A second object on the same path reads the values back from disk; the first one has been
    // flushed and destroyed by then.
    wxFileConfig config(wxEmptyString, wxEmptyString, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    Feature.LoadPreferences(&config);
    EXPECT_TRUE(Feature.Finder.Wrap);
    EXPECT_EQ(FinderClass::REGULAR_EXPRESSION, Feature.Finder.Mode);
    wxRemoveFile(path);
}

// Collects the hits the pool delivers.
class HitRecorderClass : public wxEvtHandler {
public:
    HitRecorderClass() {
        Bind(qvn::EVENT_FINDER_HIT, [this](qvn::FinderHitEventClass& event) {
            EXPECT_EQ(qvn::ID_FINDER_ACTION, event.GetId());
            Hits.emplace_back(event.Start, event.Length);
            Editors.push_back(event.Editor);
        });
        // Completion is counted rather than kept as a flag. A test notes the count before it
        // queues a search and waits until it has grown, so the end of an earlier search is not
        // taken for that of the new one.
        Bind(qvn::EVENT_ACTION_COMPLETE, [this](wxEvent&) { ++Completed; });
    }
    // Start and length in bytes of the searched text, in the order of arrival.
    Ranges Hits;
    std::vector<qvn::CodeControlClass*> Editors;
    int Completed = 0;
};

// Makes the heap array that QueueWordSearch takes; the tests do not free it. The terminator is
// extra: the length passed along is text.size(), without it.
char* Copy(const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = '\0';
    return copy;
}

TEST_F(FinderFeatureTest, WordSearchReportsByteOffsetsOfEveryOccurrence) {
    // Unlike the count in a selection, the word search goes on behind each match, so "aa" in
    // "aaaa" gives 0 and 2 but not 1. Offsets and lengths are bytes: in the fourth row "x" is one
    // byte and the clef four, so "é" starts at 5 and is 2 long.
    struct Row {
        const char* Word;
        std::string Text;
        Ranges Hits;
    } rows[] = {
        {"aa", "aaaa", {{0, 2}, {2, 2}}},
        {"aa", "aa aa", {{0, 2}, {3, 2}}},
        {"a", "\xC3\xA9 a", {{3, 1}}},
        {"\xC3\xA9", "x\xF0\x9D\x84\x9E\xC3\xA9", {{5, 2}}},
        {"", "aaaa", {}},
        {"b", "aaaa", {}},
    };
    HitRecorderClass recorder;
    // The recorder lives on this test's stack, so it has to be removed from the pool again at the
    // end.
    Pool.AddEventHandler(&recorder);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.Word) + " in " + row.Text);
        recorder.Hits.clear();
        const int completed = recorder.Completed;
        Feature.QueueWordSearch(icu::UnicodeString::fromUTF8(row.Word), Copy(row.Text),
                                static_cast<int>(row.Text.size()), Control);
        // A search that finds nothing, or has an empty word, must still report completion, or this
        // wait runs into its timeout.
        ASSERT_TRUE(PumpUntil([&] { return recorder.Completed > completed; }, 10000));
        // Events still waiting after completion get a chance to arrive, so a surplus hit is
        // noticed too.
        Pump(20);
        EXPECT_EQ(row.Hits, recorder.Hits);
        for (qvn::CodeControlClass* editor : recorder.Editors) {
            EXPECT_EQ(Control, editor);
        }
    }

    // A 10 MB page with 100,000 occurrences, each behind wide characters.
    std::string line = std::string(kPrefix) + "foo";
    // Pads each line to exactly 100 bytes: 6 for the prefix, 3 for "foo", 90 times "x" and the
    // line feed. Occurrence i therefore starts at byte i * 100 + 6.
    line += std::string(100 - line.size() - 1, 'x') + "\n";
    std::string big;
    for (int i = 0; i < 100000; ++i) {
        big += line;
    }
    recorder.Hits.clear();
    const int completed = recorder.Completed;
    Feature.QueueWordSearch("foo", Copy(big), static_cast<int>(big.size()), Control);
    ASSERT_TRUE(PumpUntil([&] { return recorder.Completed > completed; }, 120000));
    Pump(50);
    ASSERT_EQ(100000u, recorder.Hits.size());
    // Checks a sample instead of all 100,000 hits: index 9973, for example, must be at byte
    // 997306. The total and the last hit are checked separately.
    for (size_t i = 0; i < recorder.Hits.size(); i += 9973) {
        EXPECT_EQ(static_cast<int>(i * 100 + 6), recorder.Hits[i].first);
        EXPECT_EQ(3, recorder.Hits[i].second);
    }
    EXPECT_EQ(99999 * 100 + 6, recorder.Hits.back().first);
    Pool.RemoveEventHandler(&recorder);
}

}  // namespace
}  // namespace qvn_test
