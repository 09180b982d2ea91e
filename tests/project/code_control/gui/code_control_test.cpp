// The editor control's keys, marks, events and providers, on a real control
// with keys typed through the display.
#include "support/code_control_fixture.h"

#include <cstdint>

#include <dabrin/lint_results_class.h>
#include <wx/utils.h>

using qvn_test::CodeControlTest;
using qvn_test::Pump;
using qvn_test::PumpUntil;

namespace {

// Stands in for a completion source of one file type and keeps what it was asked. Several
// instances can share one Order list, where each adds its Name when served, so a test can read the
// sequence of calls across providers. Order may be null; otherwise the list must outlive the
// provider.
class RecordingProviderClass : public qvn::CodeCompletionProviderClass {
public:
    RecordingProviderClass(int supported, std::vector<int>* order, int name)
        : Supported(supported), Order(order), Name(name) {}
    bool DoesSupport(int fileType) override { return fileType == Supported; }
    void Provide(const qvn::CodeCompletionRequestClass& request,
                 std::vector<qvn::AutoCompletionSuggestionClass>& suggestions, wxString& status) override {
        Requests.push_back(request);
        // The request's text is the editor's, valid while it is served.
        Texts.push_back(request.TextUpToCaret());
        // The label carries Name, so an entry in the merged list can be traced to its provider.
        // The entry is appended, while the status below is assigned: with providers 2 and 3 the
        // list holds both entries but the status is that of 3.
        suggestions.emplace_back(wxString::Format("s%d", Name), wxT("x"));
        status = wxString::Format("provider %d", Name);
        if (Order) {
            Order->push_back(Name);
        }
    }
    int Supported;
    std::vector<int>* Order;
    int Name;
    std::vector<qvn::CodeCompletionRequestClass> Requests;
    std::vector<icu::UnicodeString> Texts;
};

// Counts the characters it is asked about, for PHP only, and gives a status text for "(" alone.
// For other characters status is left as it came in, which lets a test see the field being emptied
// by the next key.
class StatusTipProviderClass : public qvn::CallTipProviderClass {
public:
    bool DoesSupport(int fileType) override { return fileType == qvn::FileTypeClass::FILE_TYPE_PHP; }
    void ProvideTip(qvn::CodeControlClass*, wxChar ch, bool, wxString& status) override {
        if (ch == wxT('(')) {
            status = wxT("tip for (");
        }
        ++Calls;
    }
    int Calls = 0;
};

// Accepts every file type, so it is called in CSS as well as in PHP, unlike the call tip provider
// used beside it.
class CountingStylerClass : public qvn::BraceMatchStylerClass {
public:
    bool DoesSupport(int) override { return true; }
    void Style(qvn::CodeControlClass*, int pos) override { Positions.push_back(pos); }
    std::vector<int> Positions;
};

// Builds a lint result by hand. The line counts from 1, the offset counts UTF-16 units from the
// start of the whole text, and an offset of -1 means that no position is known.
dabrin::LintResultsClass LintError(const char* message, int line, int offset) {
    dabrin::LintResultsClass result;
    result.Error = icu::UnicodeString::fromUTF8(message);
    result.LineNumber = line;
    result.CharacterPosition = offset;
    return result;
}

}  // namespace

// One table of keys: what each does to Touched (which follows the text), to
// the search markers (removed by text-changing keys only) and to the search
// indicator (removed by any key).
TEST_F(CodeControlTest, KeysTouchTheTextAndClearTheSearchMarks) {
    struct Case {
        const char* Name;
        int Key;
        int Modifiers;
        bool Touched;
        bool MarkersKept;
    };
    // Letters, digits, "$" and backspace are expected to drop the line markers, whereas blank,
    // enter, tab and delete change the text and still keep them. The arrow and Ctrl+C leave both
    // text and markers alone. The search indicator has no column because it must be gone in every
    // row.
    const Case cases[] = {
        {"letter", 'x', wxMOD_NONE, true, false},     {"digit", '7', wxMOD_NONE, true, false},
        {"dollar", '$', wxMOD_SHIFT, true, false},     {"backspace", WXK_BACK, wxMOD_NONE, true, false},
        {"blank", ' ', wxMOD_NONE, true, true},       {"enter", WXK_RETURN, wxMOD_NONE, true, true},
        {"tab", WXK_TAB, wxMOD_NONE, true, true},     {"delete", WXK_DELETE, wxMOD_NONE, true, true},
        {"arrow", WXK_LEFT, wxMOD_NONE, false, true}, {"ctrl+c", 'C', wxMOD_CONTROL, false, true},
    };
    for (const Case& c : cases) {
        Control->SetText("first line\nsecond line\n");
        // Position 5 is just after "first", so backspace and delete both have a character to
        // remove. The hit marked below covers 0 to 4, and position 1, tested later, stays inside
        // "first" whichever key is pressed.
        Control->GotoPos(5);
        Control->MarkSearchHitLine(1, true);
        Control->MarkSearchHitLine(2, false);
        Control->MarkSearchHit(0, 5);
        // Comes last in the setup, so that only the key pressed next can set the flag again.
        Control->SetTouched(false);
        Press(c.Key, c.Modifiers);
        EXPECT_EQ(c.Touched, Control->IsTouched()) << c.Name;
        // Enter moves the second marker down a line: look anywhere.
        EXPECT_EQ(c.MarkersKept, Control->MarkerNext(0, 1 << qvn::CODE_CONTROL_SEARCH_HIT_GOOD_MARKER) >= 0) << c.Name;
        // MarkerNext takes a mask with one bit per marker number, hence the shift, and returns -1
        // when no line from the given one on carries the marker.
        EXPECT_EQ(c.MarkersKept, Control->MarkerNext(0, 1 << qvn::CODE_CONTROL_SEARCH_HIT_BAD_MARKER) >= 0) << c.Name;
        EXPECT_EQ(0, Control->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_FIND, 1)) << c.Name;
        // Rows that keep their markers would otherwise hand them on to the next row and spoil its
        // check.
        Control->MarkerDeleteAll(qvn::CODE_CONTROL_SEARCH_HIT_GOOD_MARKER);
        Control->MarkerDeleteAll(qvn::CODE_CONTROL_SEARCH_HIT_BAD_MARKER);
    }
    // The typed characters arrived as characters.
    Control->SetText("");
    Type("a7");
    Press('$', wxMOD_SHIFT);
    EXPECT_EQ("a7$", Control->GetText());
}

TEST_F(CodeControlTest, PasteCutAndUndoTouchTheText) {
    Control->SetText("abc def");
    Control->SetTouched(false);
    Control->SetSelection(0, 3);
    Press('C', wxMOD_CONTROL);
    EXPECT_FALSE(Control->IsTouched());
    Control->GotoPos(7);
    Press('V', wxMOD_CONTROL);
    EXPECT_EQ("abc defabc", Control->GetText());
    EXPECT_TRUE(Control->IsTouched());
    Control->SetTouched(false);
    // Undo gives back the text from before the paste but is itself a change, so the flag must be
    // set again rather than cleared.
    Press('Z', wxMOD_CONTROL);
    EXPECT_EQ("abc def", Control->GetText());
    EXPECT_TRUE(Control->IsTouched());
    Control->SetTouched(false);
    // The selection takes "abc" and the blank after it, which leaves exactly "def".
    Control->SetSelection(0, 4);
    Press('X', wxMOD_CONTROL);
    EXPECT_EQ("def", Control->GetText());
    EXPECT_TRUE(Control->IsTouched());
    // Each change was published for the bookmarks and the debugger.
    EXPECT_GE(Recorder.Count(wxEVT_STC_MODIFIED), 3);
}

// The change log tells where keys, pastes, undo and a load changed the text;
// reading the word around the caret leaves Scintilla's gap at the typing.
TEST_F(CodeControlTest, ChangesGoToTheLogAndTheWordReadKeepsTheGap) {
    // A reference to the control's own log, so later edits show through it. A stamp names a
    // moment, and UnchangedSince gives the length of the leading text that no change since then
    // has reached.
    const qvn::TextChangeLogClass& log = Control->GetChangeLog();
    Control->SetText("abcdef ghijkl");
    std::uint64_t stamp = log.Stamp();
    Control->GotoPos(10);
    Type("x");
    // The "x" went in at 10, so the ten bytes before it are untouched. The gap sits at 11, right
    // behind the inserted byte.
    EXPECT_EQ(10u, log.UnchangedSince(stamp));
    EXPECT_EQ(11, Control->GetGapPosition());
    // The word "ghixjkl" lies across the gap.
    EXPECT_EQ(icu::UnicodeString("ghixjkl"), Control->GetWordAtCurrentPos());
    // Had the read asked Scintilla for one contiguous piece of text, the gap would have moved away
    // from the caret, and the next key would have to move it back.
    EXPECT_EQ(11, Control->GetGapPosition());
    stamp = log.Stamp();
    // SIZE_MAX is the answer when nothing has changed since the stamp, which keeps it distinct
    // from any real length.
    EXPECT_EQ(SIZE_MAX, log.UnchangedSince(stamp));
    // Cutting "bc" changes the text at 1 and the paste changes it at 5. The log answers with the
    // lowest position of all changes since the stamp, so 1 is expected; after a new stamp, undoing
    // only the paste gives 5.
    Control->SetSelection(1, 3);
    Press('X', wxMOD_CONTROL);
    Control->GotoPos(5);
    Press('V', wxMOD_CONTROL);
    EXPECT_EQ(1u, log.UnchangedSince(stamp));
    stamp = log.Stamp();
    Press('Z', wxMOD_CONTROL);
    EXPECT_EQ(5u, log.UnchangedSince(stamp));
    // A load is a new text, and a new modification count.
    stamp = log.Stamp();
    const unsigned long count = Control->GetModificationCount();
    Control->TrackFile(wxEmptyString, icu::UnicodeString("<?php\n"), "UTF-8", false);
    EXPECT_EQ(0u, log.UnchangedSince(stamp));
    EXPECT_NE(count, Control->GetModificationCount());
}

TEST_F(CodeControlTest, EscapeIsPublished) {
    Press(WXK_ESCAPE);
    EXPECT_EQ(1, Recorder.Count(qvn::EVENT_CODE_CONTROL_ESCAPE));
}

TEST_F(CodeControlTest, TheThirdWordCharacterStartsCompletion) {
    Options.EnableAutoCompletion = true;
    Control->SetFileType(qvn::FileTypeClass::FILE_TYPE_PHP);
    std::vector<int> order;
    // The CSS provider is registered first although the editor is PHP: it must be passed over
    // without keeping the two behind it from being asked.
    RecordingProviderClass css(qvn::FileTypeClass::FILE_TYPE_CSS, &order, 1);
    RecordingProviderClass first(qvn::FileTypeClass::FILE_TYPE_PHP, &order, 2);
    RecordingProviderClass second(qvn::FileTypeClass::FILE_TYPE_PHP, &order, 3);
    Control->AddCodeCompletionProvider(&css);
    Control->AddCodeCompletionProvider(&first);
    Control->AddCodeCompletionProvider(&second);
    Control->SetText("$x = ");
    Control->GotoPos(5);
    // Two word characters are not enough; the request comes with the third, and by then "c" is
    // already in the text, as the word "abc" shows.
    Type("ab");
    EXPECT_TRUE(first.Requests.empty());
    Type("c");
    ASSERT_EQ(1u, first.Requests.size());
    // Refers into the vector, so it must not be read once another request has been recorded, as
    // the call of Start below does.
    const qvn::CodeCompletionRequestClass& request = first.Requests[0];
    EXPECT_EQ(icu::UnicodeString("abc"), request.Word);
    EXPECT_EQ(icu::UnicodeString("$x = abc"), first.Texts[0]);
    EXPECT_EQ(Control->GetIdString(), request.FileIdentifier);
    EXPECT_TRUE(request.FileName.empty());
    EXPECT_TRUE(css.Requests.empty());
    EXPECT_EQ(std::vector<int>({2, 3}), order);

    // Started by hand, both serving providers fill one list and one status.
    std::vector<qvn::AutoCompletionSuggestionClass> suggestions;
    wxString status;
    // Runs the providers directly, without a key. This is the second request that the first
    // provider records, which is why the count at the end is 2 and not 1.
    Control->GetAutoCompletion().Start(suggestions, status);
    ASSERT_EQ(2u, suggestions.size());
    EXPECT_EQ("s2", suggestions[0].Label);
    EXPECT_EQ("provider 3", status);

    // Switched off, nothing is asked.
    Options.EnableAutoCompletion = false;
    // The word is now "abcd", long enough to ask for, so only the option can be what holds the
    // request back.
    Type("d");
    EXPECT_EQ(2u, first.Requests.size());
}

TEST_F(CodeControlTest, CallTipsAndBraceStylersServeTheirFileTypes) {
    Options.EnableAutoCompletion = true;
    StatusTipProviderClass tips;
    CountingStylerClass styler;
    Control->AddCallTipProvider(&tips);
    Control->AddBraceMatchStyler(&styler);
    Control->SetFileType(qvn::FileTypeClass::FILE_TYPE_CSS);
    // In CSS the tip provider must not be called, while the styler, which accepts every type, must
    // be.
    Type("(");
    EXPECT_EQ(0, tips.Calls);
    EXPECT_FALSE(styler.Positions.empty());
    Control->SetFileType(qvn::FileTypeClass::FILE_TYPE_PHP);
    Type("(");
    EXPECT_GT(tips.Calls, 0);
    EXPECT_EQ("tip for (", StatusBar->GetStatusText(0));
    // The next character clears the field.
    Type("x");
    EXPECT_EQ("", StatusBar->GetStatusText(0));
}

TEST_F(CodeControlTest, MarkersComeAndGoByLine) {
    Control->SetText("one\ntwo\nthree\n");
    int handle = -1;
    // The control's own marker methods count lines from 1, while Scintilla's calls such as
    // GotoLine, MarkerNext and MarkerDelete count from 0. A handle whose marker is gone gives line
    // -1.
    ASSERT_TRUE(Control->BookmarkMarkAt(1, handle));
    EXPECT_EQ(1, Control->GetLineFromMarkerHandle(handle));
    Control->BookmarkClearAt(1);
    EXPECT_EQ(-1, Control->GetLineFromMarkerHandle(handle));

    Control->GotoLine(2);
    int line = 0;
    ASSERT_TRUE(Control->BookmarkMarkCurrent(line, handle));
    EXPECT_EQ(3, line);
    EXPECT_EQ(3, Control->GetLineFromMarkerHandle(handle));
    Control->BookmarkClearAll();
    EXPECT_FALSE(HasMarker(3, qvn::CODE_CONTROL_BOOKMARK_MARKER));

    EXPECT_TRUE(Control->ExecutionMarkAt(1));
    EXPECT_TRUE(Control->ExecutionMarkAt(2));
    EXPECT_EQ(1, Control->MarkerNext(0, 1 << qvn::CODE_CONTROL_EXECUTION_MARKER));
    EXPECT_EQ(-1, Control->MarkerNext(2, 1 << qvn::CODE_CONTROL_EXECUTION_MARKER));
    // The same line again keeps one marker there.
    EXPECT_TRUE(Control->ExecutionMarkAt(2));
    Control->MarkerDelete(1, qvn::CODE_CONTROL_EXECUTION_MARKER);
    EXPECT_FALSE(HasMarker(2, qvn::CODE_CONTROL_EXECUTION_MARKER));
    EXPECT_TRUE(Control->ExecutionMarkAt(2));
    Control->ExecutionMarkRemove();
    EXPECT_FALSE(HasMarker(2, qvn::CODE_CONTROL_EXECUTION_MARKER));

    ASSERT_TRUE(Control->BreakpointMarkAt(3, handle));
    EXPECT_TRUE(HasMarker(3, qvn::CODE_CONTROL_BREAKPOINT_MARKER));
    Control->BreakpointRemove(3);
    EXPECT_FALSE(HasMarker(3, qvn::CODE_CONTROL_BREAKPOINT_MARKER));
}

TEST_F(CodeControlTest, LintErrorsMarkTheWordAtTheirUtf16Offset) {
    // "𝄞" takes two UTF-16 units and four bytes: the word at unit 4 is "foo".
    Control->SetUnicodeText(icu::UnicodeString::fromUTF8("<?php\nx\xF0\x9D\x84\x9E foo bar\n"));
    Control->MarkLintError(LintError("syntax error", 2, 6 + 4));
    EXPECT_TRUE(HasMarker(2, qvn::CODE_CONTROL_LINT_RESULT_MARKER));
    // The same word in bytes, as Scintilla counts: 6 for the first line, 1 for "x", 4 for the clef
    // and 1 for the blank make 12, against 10 in UTF-16 units. The indicator must cover 12 to 14
    // and neither of the blanks around them.
    const int foo = 6 + 1 + 4 + 1;
    EXPECT_EQ(0, Control->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_PHP_LINT, foo - 1));
    EXPECT_NE(0, Control->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_PHP_LINT, foo));
    EXPECT_NE(0, Control->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_PHP_LINT, foo + 2));
    EXPECT_EQ(0, Control->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_PHP_LINT, foo + 3));
    EXPECT_EQ("syntax error on line 2, offset 10", Control->AnnotationGetText(1));
    EXPECT_EQ(qvn::CODE_CONTROL_LINT_RESULT_ANNOTATION_STYLE, Control->AnnotationGetStyle(1));
    EXPECT_EQ(wxSTC_ANNOTATION_BOXED, Control->AnnotationGetVisible());

    Control->ClearLintErrors();
    EXPECT_FALSE(HasMarker(2, qvn::CODE_CONTROL_LINT_RESULT_MARKER));
    EXPECT_EQ(0, Control->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_PHP_LINT, foo));
    EXPECT_EQ("", Control->AnnotationGetText(1));

    // Without an offset: no marker and no indicator, but the annotation.
    Control->MarkLintError(LintError("unexpected end", 3, -1));
    EXPECT_FALSE(HasMarker(3, qvn::CODE_CONTROL_LINT_RESULT_MARKER));
    for (int pos = 0; pos < Control->GetLength(); ++pos) {
        EXPECT_EQ(0, Control->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_PHP_LINT, pos)) << pos;
    }
    EXPECT_EQ("unexpected end on line 3, offset -1", Control->AnnotationGetText(2));
    // ... and going to it does nothing at all.
    Control->ClearLintErrors();
    Control->GotoPos(0);
    // The lack of an offset is noticed before anything is marked, so even the annotation that
    // MarkLintError would add stays away.
    Control->MarkLintErrorAndGoto(LintError("unexpected end", 3, -1));
    EXPECT_EQ("", Control->AnnotationGetText(2));
    Control->MarkLintErrorAndGoto(LintError("syntax error", 2, 10));
    // The caret lands on byte 12, so the jump converts the offset in the same way as the indicator
    // does.
    EXPECT_EQ(foo, Control->GetCurrentPos());
}

TEST_F(CodeControlTest, AltOverPhpTextHoversAndCtrlMakesAHotSpot) {
    // With the container lexer Scintilla leaves styling to the application, so the styles set by
    // hand below are not replaced by a lexer's.
    Control->SetLexer(wxSTC_LEX_CONTAINER);
    Control->SetText("plain php_code");
    Control->StartStyling(0);
    Control->SetStyling(6, 0);
    // Bytes 6 to 13, "php_code", get the style that stands for PHP text here; position 2 is
    // outside it and position 9 inside.
    Control->SetStyling(8, qvn::CODE_CONTROL_HOTSPOT_STYLE);
    // Hands the control a made-up motion event, so the result does not depend on the real pointer
    // or keyboard. The small offset puts the point inside the character instead of on its edge.
    // Both control flags are set because wxWidgets tells them apart on macOS.
    auto move = [this](int pos, bool alt, bool ctrl) {
        const wxPoint point = Control->PointFromPosition(pos);
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(wxPoint(point.x + 1, point.y + 2));
        motion.SetAltDown(alt);
        motion.SetControlDown(ctrl);
        motion.SetRawControlDown(ctrl);
        motion.SetEventObject(Control);
        Control->GetEventHandler()->ProcessEvent(motion);
    };
    move(2, true, false);
    EXPECT_EQ(0, Recorder.Count(qvn::EVENT_CODE_CONTROL_HOVER));
    move(9, true, false);
    ASSERT_EQ(1, Recorder.Count(qvn::EVENT_CODE_CONTROL_HOVER));
    EXPECT_EQ(9, Recorder.Records.back().Int);
    EXPECT_EQ(Control, Recorder.Records.back().Object);
    move(9, false, false);
    EXPECT_EQ(1, Recorder.Count(qvn::EVENT_CODE_CONTROL_HOVER));

    EXPECT_FALSE(Control->StyleGetHotSpot(qvn::CODE_CONTROL_HOTSPOT_STYLE));
    move(9, false, true);
    EXPECT_TRUE(Control->StyleGetHotSpot(qvn::CODE_CONTROL_HOTSPOT_STYLE));
    // Leaving the PHP text with Ctrl still down must switch the hot spot off again.
    move(2, false, true);
    EXPECT_FALSE(Control->StyleGetHotSpot(qvn::CODE_CONTROL_HOTSPOT_STYLE));
}

TEST_F(CodeControlTest, HotSpotClicksJumpInPhpOnly) {
    Control->SetText("abc def");
    Control->GotoPos(5);
    auto click = [this]() {
        wxStyledTextEvent event(wxEVT_STC_HOTSPOT_CLICK, Control->GetId());
        event.SetEventObject(Control);
        event.SetPosition(4);
        Control->GetEventHandler()->ProcessEvent(event);
        // Lets the event loop run before anything is counted, so an event published late would be
        // seen in the CSS case too, where none may come.
        Pump(250);
    };
    Control->SetFileType(qvn::FileTypeClass::FILE_TYPE_CSS);
    click();
    EXPECT_EQ(0, Recorder.Count(wxEVT_STC_HOTSPOT_CLICK));
    Control->SetFileType(qvn::FileTypeClass::FILE_TYPE_PHP);
    click();
    ASSERT_EQ(1, Recorder.Count(wxEVT_STC_HOTSPOT_CLICK));
}

TEST_F(CodeControlTest, IdentityAndFileTypes) {
    qvn::CodeControlClass* other = MakeControl();
    // The process id keeps identifiers of two running instances apart, and the control id those of
    // two editors in one process.
    const wxString expected = wxString::Format("File_%ld_%d", static_cast<long>(wxGetProcessId()), Control->GetId());
    EXPECT_EQ(expected, Control->GetIdString());
    EXPECT_NE(Control->GetIdString(), other->GetIdString());
    EXPECT_TRUE(Control->IsNew());
    EXPECT_EQ(0, Control->GetFileType());
    Control->SetFileType(qvn::FileTypeClass::FILE_TYPE_CSS);
    EXPECT_EQ(qvn::FileTypeClass::FILE_TYPE_CSS, Control->GetFileType());
    Control->TrackFile("/nowhere/page.php", icu::UnicodeString("<?php"), "UTF-8", false);
    EXPECT_EQ(qvn::FileTypeClass::FILE_TYPE_PHP, Control->GetFileType());
    // An unknown extension resets the type to 0; the PHP type from the load before must not
    // linger.
    Control->TrackFile("/nowhere/file.unknownkind", icu::UnicodeString("x"), "UTF-8", false);
    EXPECT_EQ(0, Control->GetFileType());

    // Focus is published with the control.
    Recorder.Controls.clear();
    // The other editor takes the focus first, since focusing a control that already has it would
    // bring no event.
    other->SetFocus();
    Pump(50);
    Control->SetFocus();
    Pump(50);
    ASSERT_FALSE(Recorder.Controls.empty());
    EXPECT_EQ(Control, Recorder.Controls.back());
    EXPECT_GE(Recorder.Count(qvn::EVENT_APP_FILE_FOCUSED), 1);
}

// Enter under an indented line gives the new line that indentation in whole
// indent steps.
TEST_F(CodeControlTest, EnterIndentsByWholeSteps) {
    Options.EnableAutomaticLineIndentation = true;
    Control->SetUseTabs(false);
    Control->SetIndent(4);
    struct Case {
        int Spaces;
        int Expected;
    };
    // The indentation is rounded down to a multiple of 4: 3 blanks give 0, 6 give 4 and 9 give 8.
    for (const Case& c : {Case{0, 0}, Case{3, 0}, Case{4, 4}, Case{6, 4}, Case{9, 8}}) {
        Control->SetText(std::string(c.Spaces, ' ') + "x");
        Control->GotoPos(Control->GetLength());
        Press(WXK_RETURN);
        EXPECT_EQ(1, Control->GetCurrentLine()) << c.Spaces;
        EXPECT_EQ(c.Expected, Control->GetLineIndentation(1)) << c.Spaces;
    }
    Options.EnableAutomaticLineIndentation = false;
    // With the option on, these eight blanks would be carried over as 8, so the 0 below shows that
    // it is off.
    Control->SetText("        x");
    Control->GotoPos(Control->GetLength());
    Press(WXK_RETURN);
    EXPECT_EQ(0, Control->GetLineIndentation(1));
}

TEST_F(CodeControlTest, DoubleClickAndLeftClickClearSearchHits) {
    Control->SetText("one two three");
    // The hit covers 4 to 6, "two". The click goes to position 9, inside "three", so clearing does
    // not depend on clicking the hit itself.
    Control->MarkSearchHit(4, 3);
    EXPECT_NE(0, Control->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_FIND, 5));
    wxUIActionSimulator simulator;
    // The simulator moves the real pointer and wants screen coordinates, whereas PointFromPosition
    // gives client ones.
    const wxPoint point = Control->ClientToScreen(Control->PointFromPosition(9));
    simulator.MouseMove(point.x + 2, point.y + 4);
    Pump(50);
    simulator.MouseClick();
    Pump(100);
    EXPECT_EQ(0, Control->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_FIND, 5));
    // The single click removed the hit, so it is set again for the double click, which uses the
    // pointer where it already is.
    Control->MarkSearchHit(4, 3);
    simulator.MouseDblClick();
    Pump(150);
    EXPECT_EQ(0, Control->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_FIND, 5));
    EXPECT_GE(Recorder.Count(wxEVT_STC_DOUBLECLICK), 1);
}

// A text with a line of megabytes keeps the layouts of the lines on screen
// and a position cache for the pieces of its long lines, so that a key lays
// out only the changed piece again; an ordinary text has Scintilla's own
// cache size back. Keys still arrive on the long line.
TEST_F(CodeControlTest, LongLinesGetTheCachesForTheirLayout) {
    EXPECT_EQ(wxSTC_CACHE_PAGE, Control->GetLayoutCache());
    std::string longLine = "<?php $a = array(";
    while (longLine.size() < 200 * 1024) longLine += "'k' => 1, ";
    Control->SetTextRaw((longLine + ");\necho 1;\n").c_str());
    Control->ColouriseAll();
    EXPECT_EQ(1 << 20, Control->GetPositionCacheSize());
    // Position 102400 is in the middle of the long line, far from both its ends.
    Control->GotoPos(100 * 1024);
    Type("zq");
    EXPECT_EQ("zq", Control->GetTextRange(100 * 1024, 100 * 1024 + 2));
    // Replacing the text with short lines must bring the cache down again; the larger size may not
    // stay with the control.
    Control->SetText("<?php\necho 1;\n");
    Control->ColouriseAll();
    EXPECT_EQ(1024, Control->GetPositionCacheSize());
}
