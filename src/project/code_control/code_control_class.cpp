#include "project/code_control/code_control_class.h"

#include <algorithm>
#include <cctype>

#include <dabrin/lint_results_class.h>
#include <wx/utils.h>

#include "project/code_control/code_control_options_class.h"
#include "project/code_control/code_control_positions.h"
#include "project/code_control/code_control_save_system_class.h"
#include "project/code_control/editor_events.h"
#include "project/tasks/event_sink.h"
#include "project/files/file_types.h"
#include "project/text/string_conversions.h"

namespace qvn {

namespace {

// Scintilla's vertical caret policies: keep the caret line evenly placed, and
// the same jumping, for moves that should centre their target.
constexpr int CARET_POLICY_EVEN = wxSTC_CARET_EVEN;
constexpr int CARET_POLICY_JUMP_EVEN = wxSTC_CARET_JUMPS | wxSTC_CARET_EVEN;

// Scintilla's position cache (measured widths of short pieces of text): its
// own size for ordinary texts, and one that holds the pieces of several
// megabyte-long lines for a text with a line longer than LONG_LINE_BYTES.
constexpr int POSITION_CACHE_ENTRIES = 1024;
constexpr int LONG_LINE_BYTES = 64 * 1024;
constexpr int LONG_LINE_POSITION_CACHE_ENTRIES = 1 << 20;

// Keys whose typing removes the search-hit markers: printable characters
// without the blank, Backspace, and the numeric keypad (WXK_NUMPAD0 ...
// WXK_DECIMAL), all without Ctrl or Alt.
bool IsTextChangingKey(const wxKeyEvent& event) {
    if (event.ControlDown() || event.RawControlDown() || event.AltDown()) {
        return false;
    }
    const int code = event.GetKeyCode();
    return (code >= 33 && code <= 126) || code == WXK_BACK || (code >= WXK_NUMPAD0 && code <= WXK_DECIMAL);
}

}  // namespace

wxBEGIN_EVENT_TABLE(CodeControlClass, wxStyledTextCtrl)
    EVT_STC_MARGINCLICK(wxID_ANY, CodeControlClass::OnMarginClick)
    EVT_STC_DOUBLECLICK(wxID_ANY, CodeControlClass::OnDoubleClick)
    EVT_CONTEXT_MENU(CodeControlClass::OnContextMenu)
    EVT_STC_CHARADDED(wxID_ANY, CodeControlClass::OnCharAdded)
    EVT_STC_UPDATEUI(wxID_ANY, CodeControlClass::OnUpdateUi)
    EVT_STC_MODIFIED(wxID_ANY, CodeControlClass::OnModified)
    EVT_LEFT_DOWN(CodeControlClass::OnLeftDown)
    EVT_KEY_DOWN(CodeControlClass::OnKeyDown)
    EVT_MOTION(CodeControlClass::OnMotion)
    EVT_STC_HOTSPOT_CLICK(wxID_ANY, CodeControlClass::OnHotspotClick)
    EVT_STC_CALLTIP_CLICK(wxID_ANY, CodeControlClass::OnModified)
    EVT_STC_AUTOCOMP_SELECTION(wxID_ANY, CodeControlClass::OnModified)
    EVT_TIMER(wxID_ANY, CodeControlClass::OnTimer)
    EVT_SET_FOCUS(CodeControlClass::OnSetFocus)
wxEND_EVENT_TABLE()

CodeControlClass::CodeControlClass(wxWindow* parent, CodeControlOptionsClass& options, FileTypeClass* fileTypes,
                                   EventSinkClass& eventSink, wxWindowID id, const wxPoint& position,
                                   const wxSize& size, long style, const wxString& name)
    : wxStyledTextCtrl(parent, id, position, size, style, name),
      CodeControlOptions(&options),
      AutoCompletion(*this),
      HotspotTimer(),
      FileTypes(fileTypes),
      EventSink(&eventSink),
      SearchIndicatorShown(false),
      FileOpenedDateTime(),
      FileType(0),
      Hidden(false),
      Touched(false),
      SearchMarkersShown(false),
      HadBom(false),
      ModificationCount(0),
      HotspotShown(false),
      SaveSystem(&CodeControlSaveSystemClass::Default()) {
    HotspotTimer.SetOwner(this);
    UsePopUp(wxSTC_POPUP_NEVER);
    SetYCaretPolicy(CARET_POLICY_EVEN, 0);
    SetModEventMask(CODE_CONTROL_MOD_EVENT_MASK);
    // The layouts of every line on screen are kept, not only the caret
    // line's: a key on one line then lays out no long neighbour again.
    SetLayoutCache(wxSTC_CACHE_PAGE);
}

CodeControlClass::~CodeControlClass() {
    HotspotTimer.Stop();
}

// ---- file identity ----------------------------------------------------------

int CodeControlClass::GetFileType() const {
    if (FileName.empty()) {
        return FileType;
    }
    FileTypeClass::FileType type = FileTypeClass::FILE_TYPE_TEXT;
    if (FileTypes && FileTypes->GetFileTypeFromFullPath(FileName, type)) {
        return type;
    }
    return 0;
}

wxString CodeControlClass::GetIdString() const {
    return wxString::Format(wxT("File_%ld_%d"), static_cast<long>(wxGetProcessId()), GetId());
}

void CodeControlClass::SetAsHidden(bool hidden) {
    Hidden = hidden;
    if (hidden) {
        CallTipCancel();
        AutoCompCancel();
    }
}

void CodeControlClass::SetSaveSystem(CodeControlSaveSystemClass* system) {
    SaveSystem = system ? system : &CodeControlSaveSystemClass::Default();
}

// ---- text and positions -----------------------------------------------------

const char* CodeControlClass::TextPointer(int& length) {
    length = GetLength();
    return length > 0 ? GetCharacterPointer() : "";
}

UnicodeString CodeControlClass::GetSafeText() {
    int length = 0;
    const char* text = TextPointer(length);
    return UnicodeString::fromUTF8(icu::StringPiece(text, length));
}

wxString CodeControlClass::GetSafeWxText() {
    int length = 0;
    const char* text = TextPointer(length);
    wxString result = wxString::FromUTF8(text, length);
    if (result.empty() && length > 0) {
        // Bytes that are not UTF-8: take them with replacement characters
        // rather than as an empty text that would be written over the file.
        result = IcuToWx(UnicodeString::fromUTF8(icu::StringPiece(text, length)));
    }
    return result;
}

void CodeControlClass::CopyUtf8Text(std::string& bytes) {
    const int length = GetLength();
    const int gap = std::max(0, std::min(GetGapPosition(), length));
    bytes.clear();
    bytes.reserve(static_cast<size_t>(length));
    if (gap > 0) {
        bytes.append(GetRangePointer(0, gap), static_cast<size_t>(gap));
    }
    if (length > gap) {
        bytes.append(GetRangePointer(gap, length - gap), static_cast<size_t>(length - gap));
    }
}

bool CodeControlClass::SetUnicodeText(const UnicodeString& text) {
    const std::string utf8 = IcuToChar(text);
    if (utf8.empty() && !text.isEmpty()) {
        return false;
    }
    ReplaceAllRaw(utf8);
    return true;
}

void CodeControlClass::ReplaceAllRaw(const std::string& utf8) {
    // The target replacement takes a length, so NULs in the text survive.
    SetTargetStart(0);
    SetTargetEnd(GetLength());
    ReplaceTargetRaw(utf8.data(), static_cast<int>(utf8.size()));
    SetEmptySelection(0);
}

UnicodeString CodeControlClass::GetSafeTextRange(int byteStart, int byteEnd) {
    const int length = GetLength();
    byteStart = std::max(0, std::min(byteStart, length));
    byteEnd = std::max(byteStart, std::min(byteEnd, length));
    if (byteEnd == byteStart) {
        return UnicodeString();
    }
    // A copy, not a pointer: a range across Scintilla's gap (a word around
    // the caret after a key) would move the gap away from the typing, and
    // the next key would move it back over the text after the range.
    const wxCharBuffer text = GetTextRangeRaw(byteStart, byteEnd);
    return UnicodeString::fromUTF8(icu::StringPiece(text.data(), byteEnd - byteStart));
}

UnicodeString CodeControlClass::GetWordAtCurrentPos() {
    const int pos = GetCurrentPos();
    return GetSafeTextRange(WordStartPosition(pos, true), WordEndPosition(pos, true));
}

int CodeControlClass::CharacterToBytePosition(int charPos) {
    int length = 0;
    const char* text = TextPointer(length);
    return Utf16ToUtf8Pos(text, length, charPos);
}

int CodeControlClass::ByteToCharacterPosition(int bytePos) {
    int length = 0;
    const char* text = TextPointer(length);
    return Utf8PosToUtf16(text, length, bytePos);
}

void CodeControlClass::SetSelectionByCharacterPosition(int start, int end, bool moveCaret) {
    int length = 0;
    const char* text = TextPointer(length);
    const int byteStart = Utf16ToUtf8Pos(text, length, start);
    const int byteEnd = Utf16ToUtf8Pos(text, length, end);
    SetSelection(byteStart, byteEnd);
    if (moveCaret) {
        GotoPos(byteStart);
    }
}

bool CodeControlClass::GetSelectionByCharacterPosition(int& start, int& end) {
    if (GetSelections() != 1) {
        return false;
    }
    int length = 0;
    const char* text = TextPointer(length);
    start = Utf8PosToUtf16(text, length, GetSelectionStart());
    end = Utf8PosToUtf16(text, length, GetSelectionEnd());
    return true;
}

void CodeControlClass::SetSelectionAndEnsureVisible(int start, int end) {
    SetYCaretPolicy(CARET_POLICY_JUMP_EVEN, 0);
    // The range stays selected with the caret at its start (anchor at the end).
    int length = 0;
    const char* text = TextPointer(length);
    const int byteStart = Utf16ToUtf8Pos(text, length, start);
    SetSelection(byteStart, Utf16ToUtf8Pos(text, length, end));
    SetAnchor(Utf16ToUtf8Pos(text, length, end));
    SetCurrentPos(byteStart);
    EnsureCaretVisible();
    SetYCaretPolicy(CARET_POLICY_EVEN, 0);
}

void CodeControlClass::GotoLineAndEnsureVisible(int line) {
    SetYCaretPolicy(CARET_POLICY_JUMP_EVEN, 0);
    GotoLine(line - 1);
    EnsureCaretVisible();
    SetYCaretPolicy(CARET_POLICY_EVEN, 0);
}

int CodeControlClass::LineFromCharacter(int charPos) {
    return LineFromPosition(CharacterToBytePosition(charPos));
}

// ---- marks ------------------------------------------------------------------

void CodeControlClass::MarkSearchHit(int byteStart, int byteLength) {
    SetIndicatorCurrent(CODE_CONTROL_INDICATOR_FIND);
    SetIndicatorValue(CODE_CONTROL_INDICATOR_FIND);
    IndicatorFillRange(byteStart, byteLength);
    SearchIndicatorShown = true;
}

void CodeControlClass::MarkSearchHitByCharacterPosition(int start, int length) {
    int textLength = 0;
    const char* text = TextPointer(textLength);
    const int byteStart = Utf16ToUtf8Pos(text, textLength, start);
    const int byteEnd = Utf16ToUtf8Pos(text, textLength, start + length);
    MarkSearchHit(byteStart, byteEnd - byteStart);
}

void CodeControlClass::ClearSearchIndicator() {
    SetIndicatorCurrent(CODE_CONTROL_INDICATOR_FIND);
    IndicatorClearRange(0, GetLength());
}

void CodeControlClass::ClearSearchMarkers() {
    if (SearchIndicatorShown) {
        ClearSearchIndicator();
        SearchIndicatorShown = false;
    }
}

void CodeControlClass::MarkSearchHitLine(int line, bool found) {
    MarkerAdd(line - 1, found ? CODE_CONTROL_SEARCH_HIT_GOOD_MARKER : CODE_CONTROL_SEARCH_HIT_BAD_MARKER);
    SearchMarkersShown = true;
}

void CodeControlClass::MarkSearchHitAndGoto(int line, int start, int end, bool found) {
    MarkSearchHitLine(line, found);
    SetSelectionAndEnsureVisible(start, end);
}

void CodeControlClass::MarkLintError(const dabrin::LintResultsClass& result) {
    const int line = result.LineNumber;
    const int offset = result.CharacterPosition;
    if (offset >= 0) {
        MarkerAdd(line - 1, CODE_CONTROL_LINT_RESULT_MARKER);
        const int bytePos = CharacterToBytePosition(offset);
        const int wordEnd = WordEndPosition(bytePos, true);
        // An indicator value of 0 draws nothing, so the lint indicator is
        // filled with 1 like the search indicator.
        SetIndicatorCurrent(CODE_CONTROL_INDICATOR_PHP_LINT);
        SetIndicatorValue(1);
        IndicatorFillRange(bytePos, wordEnd - bytePos);
    }
    Colourise(0, -1);
    const wxString text = IcuToWx(result.Error) + wxString::Format(wxT(" on line %d, offset %d"), line, offset);
    AnnotationSetVisible(wxSTC_ANNOTATION_BOXED);
    AnnotationSetText(line - 1, text);
    AnnotationSetStyle(line - 1, CODE_CONTROL_LINT_RESULT_ANNOTATION_STYLE);
}

void CodeControlClass::MarkLintErrorAndGoto(const dabrin::LintResultsClass& result) {
    if (result.CharacterPosition < 0) {
        return;
    }
    MarkLintError(result);
    SetYCaretPolicy(CARET_POLICY_JUMP_EVEN, 0);
    GotoPos(CharacterToBytePosition(result.CharacterPosition));
    EnsureCaretVisible();
    SetYCaretPolicy(CARET_POLICY_EVEN, 0);
}

void CodeControlClass::ClearLintErrors() {
    MarkerDeleteAll(CODE_CONTROL_LINT_RESULT_MARKER);
    SetIndicatorCurrent(CODE_CONTROL_INDICATOR_PHP_LINT);
    IndicatorClearRange(0, GetLength());
    AnnotationClearAll();
}

bool CodeControlClass::BookmarkMarkCurrent(int& line, int& handle) {
    const int current = GetCurrentLine();
    const int added = MarkerAdd(current, CODE_CONTROL_BOOKMARK_MARKER);
    if (added == -1) {
        return false;
    }
    line = current + 1;
    handle = added;
    return true;
}

bool CodeControlClass::BookmarkMarkAt(int line, int& handle) {
    const int added = MarkerAdd(line - 1, CODE_CONTROL_BOOKMARK_MARKER);
    if (added == -1) {
        return false;
    }
    handle = added;
    return true;
}

void CodeControlClass::BookmarkClearAt(int line) {
    MarkerDelete(line - 1, CODE_CONTROL_BOOKMARK_MARKER);
}

void CodeControlClass::BookmarkClearAll() {
    MarkerDeleteAll(CODE_CONTROL_BOOKMARK_MARKER);
}

bool CodeControlClass::ExecutionMarkAt(int line) {
    // A step mostly moves the marker by a line or two: only the lines that
    // lose or get it change (deleting it everywhere redraws the whole margin).
    const int mask = 1 << CODE_CONTROL_EXECUTION_MARKER;
    bool isMarked = (MarkerGet(line - 1) & mask) != 0;
    for (int at = MarkerNext(0, mask); at != -1; at = MarkerNext(at + 1, mask)) {
        while (at != line - 1 && (MarkerGet(at) & mask)) {
            MarkerDelete(at, CODE_CONTROL_EXECUTION_MARKER);
        }
    }
    if (!isMarked) {
        isMarked = MarkerAdd(line - 1, CODE_CONTROL_EXECUTION_MARKER) != -1;
    }
    EnsureVisible(line - 1);
    return isMarked;
}

void CodeControlClass::ExecutionMarkRemove() {
    MarkerDeleteAll(CODE_CONTROL_EXECUTION_MARKER);
}

bool CodeControlClass::BreakpointMarkAt(int line, int& handle) {
    const int added = MarkerAdd(line - 1, CODE_CONTROL_BREAKPOINT_MARKER);
    if (added == -1) {
        return false;
    }
    handle = added;
    return true;
}

void CodeControlClass::BreakpointRemove(int line) {
    MarkerDelete(line - 1, CODE_CONTROL_BREAKPOINT_MARKER);
}

int CodeControlClass::GetLineFromMarkerHandle(int handle) {
    const int line = MarkerLineFromHandle(handle);
    return line < 0 ? -1 : line + 1;
}

// ---- providers --------------------------------------------------------------

void CodeControlClass::AddCodeCompletionProvider(CodeCompletionProviderClass* provider) {
    CodeCompletionProviders.push_back(provider);
}

void CodeControlClass::AddCallTipProvider(CallTipProviderClass* provider) {
    CallTipProviders.push_back(provider);
}

void CodeControlClass::AddBraceMatchStyler(BraceMatchStylerClass* styler) {
    BraceMatchStylers.push_back(styler);
}

void CodeControlClass::HandleCallTip(wxChar ch, bool force) {
    wxString status;
    const int type = GetFileType();
    for (CallTipProviderClass* provider : CallTipProviders) {
        if (provider->DoesSupport(type)) {
            provider->ProvideTip(this, ch, force, status);
        }
    }
    if (!status.empty()) {
        SetFirstStatusText(status);
    }
}

void CodeControlClass::SetFirstStatusText(const wxString& text) {
    // Goes up to the top-level window; the frame's status bar, if it has
    // one, shows it.
    wxCommandEvent event(EVENT_EDITOR_STATUS_TEXT, GetId());
    event.SetEventObject(this);
    event.SetString(text);
    ProcessWindowEvent(event);
}

// The lexer sets a line state and a fold level on nearly every line; for each
// change Scintilla asks the window for its client size and invalidates part
// of it, and under GTK each ask goes through the theme's border lookups: more
// time than the lexing itself on a large file. Nothing can resize the window
// while the lexer runs, so the size is read once and one repaint follows.
// For each fold level Scintilla also looks up the line's place on screen to
// repaint the margin below it, unless the fold block highlight is on: then
// the whole margin is repainted, which the one repaint does anyway. The
// control never shows that highlight, so it is on only meanwhile.
// The line states are stored for every line in one step first, so that the
// store does not grow line by line.
// Fold levels also count as marker changes: those events are off meanwhile
// (no marker changes otherwise), so that the features hear none per line.
void CodeControlClass::ColouriseAll() {
    FitPositionCacheToText();
    ColourisingClientSize = GetClientSize();
    Colourising = true;
    const int mask = GetModEventMask();
    SetModEventMask(mask & ~wxSTC_MOD_CHANGEMARKER);
    const int lastLine = GetLineCount() - 1;
    SetLineState(lastLine, GetLineState(lastLine));
    MarkerEnableHighlight(true);
    Colourise(0, -1);
    MarkerEnableHighlight(false);
    SetModEventMask(mask);
    Colourising = false;
    Refresh();
}

// A key on a line lays the whole line out again; with the widths of its
// pieces in the cache only the changed piece is measured (the toolkit's
// text measuring is the slow part of a layout).
void CodeControlClass::FitPositionCacheToText() {
    int longest = 0;
    const int lines = GetLineCount();
    for (int line = 0; line < lines && longest <= LONG_LINE_BYTES; ++line) {
        longest = std::max(longest, LineLength(line));
    }
    const int entries = longest > LONG_LINE_BYTES ? LONG_LINE_POSITION_CACHE_ENTRIES : POSITION_CACHE_ENTRIES;
    if (GetPositionCacheSize() != entries) {
        SetPositionCacheSize(entries);
    }
}

void CodeControlClass::DoGetClientSize(int* width, int* height) const {
    if (!Colourising) {
        wxStyledTextCtrl::DoGetClientSize(width, height);
        return;
    }
    if (width) {
        *width = ColourisingClientSize.x;
    }
    if (height) {
        *height = ColourisingClientSize.y;
    }
}

void CodeControlClass::Refresh(bool eraseBackground, const wxRect* rect) {
    if (!Colourising) {
        wxStyledTextCtrl::Refresh(eraseBackground, rect);
    }
}

void CodeControlClass::AutoIndent(wxChar ch) {
    const int line = GetCurrentLine();
    if (ch != wxT('\n') || line <= 0) {
        return;
    }
    int step = GetIndent();
    if (step <= 0) {
        step = GetTabWidth();
    }
    if (step <= 0) {
        return;
    }
    const int steps = GetLineIndentation(line - 1) / step;
    for (int i = 0; i < steps; ++i) {
        CmdKeyExecute(wxSTC_CMD_TAB);
    }
}

// ---- event handlers ---------------------------------------------------------

void CodeControlClass::OnMarginClick(wxStyledTextEvent& event) {
    if (event.GetId() != GetId()) {
        event.Skip();
        return;
    }
    if (event.GetMargin() == CODE_CONTROL_FOLD_MARGIN) {
        ToggleFold(LineFromPosition(event.GetPosition()));
    } else {
        EventSink->Publish(event);
    }
}

void CodeControlClass::OnDoubleClick(wxStyledTextEvent& event) {
    if (event.GetId() != GetId()) {
        event.Skip();
        return;
    }
    ClearSearchIndicator();
    EventSink->Publish(event);
    event.Skip();
}

void CodeControlClass::OnContextMenu(wxContextMenuEvent& event) {
    wxWindow* grandParent = GetGrandParent();
    if (!grandParent) {
        event.Skip();
        return;
    }
    grandParent->GetEventHandler()->ProcessEvent(event);
}

void CodeControlClass::OnCharAdded(wxStyledTextEvent& event) {
    if (event.GetId() != GetId()) {
        event.Skip();
        return;
    }
    const wxChar ch = static_cast<wxChar>(event.GetKey());
    SetFirstStatusText(wxEmptyString);
    if (CodeControlOptions->EnableAutomaticLineIndentation) {
        AutoIndent(ch);
    }
    if (CodeControlOptions->EnableAutoCompletion) {
        const int pos = GetCurrentPos();
        const int start = WordStartPosition(pos, true);
        // A shown list is asked again on every character, so that it holds
        // only what starts with the word typed so far (however short).
        if (AutoCompletion.IsPopupShown() || (ch != wxT('\n') && CountCharacters(start, pos) >= 3) ||
            EndsMemberOperator(ch, pos)) {
            AutoCompletion.Start();
        }
        HandleCallTip(ch, false);
    }
    EnsureVisible(GetCurrentLine() + 1);
    event.Skip();
}

bool CodeControlClass::EndsMemberOperator(wxChar ch, int pos) {
    // "->" or "::" just typed after a name (or a call's closing parenthesis),
    // so that the members are offered before any letter is typed.
    if (GetFileType() != FileTypeClass::FILE_TYPE_PHP || pos < 3) {
        return false;
    }
    const int first = GetCharAt(pos - 2);
    const bool isOperator = (ch == wxT('>') && first == '-') || (ch == wxT(':') && first == ':');
    if (!isOperator) {
        return false;
    }
    const int before = GetCharAt(pos - 3);
    // Bytes of UTF-8 sequences (Scintilla may give them negative) belong to names.
    return before == ')' || before < 0 || before >= 0x80 || isalnum(before) || before == '_';
}

void CodeControlClass::OnUpdateUi(wxStyledTextEvent& event) {
    if (event.GetId() != GetId()) {
        event.Skip();
        return;
    }
    const int type = GetFileType();
    const int pos = GetCurrentPos();
    for (BraceMatchStylerClass* styler : BraceMatchStylers) {
        if (styler->DoesSupport(type)) {
            styler->Style(this, pos);
        }
    }
    HandleCallTip(0, false);
    event.Skip();
}

void CodeControlClass::OnModified(wxStyledTextEvent& event) {
    // Every insertion and deletion counts, whatever caused it (keys, paste,
    // cut, undo, programs), so that the caches built from the text follow it.
    if (event.GetEventType() == wxEVT_STC_MODIFIED &&
        (event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT))) {
        Touched = true;
        ++ModificationCount;
        ChangeLog.Note(static_cast<size_t>(std::max(0, event.GetPosition())));
    }
    EventSink->Publish(event);
    event.Skip();
}

void CodeControlClass::OnLeftDown(wxMouseEvent& event) {
    UpdateTextCursor(event);
    ClearSearchMarkers();
    AutoCompletion.HidePopup();
    event.Skip();
}

void CodeControlClass::OnKeyDown(wxKeyEvent& event) {
    ClearSearchMarkers();
    if (event.GetKeyCode() == WXK_ESCAPE) {
        CallTipCancel();
        wxCommandEvent escape(EVENT_CODE_CONTROL_ESCAPE, wxID_ANY);
        EventSink->Publish(escape);
    }
    if (SearchMarkersShown && IsTextChangingKey(event)) {
        MarkerDeleteAll(CODE_CONTROL_SEARCH_HIT_GOOD_MARKER);
        MarkerDeleteAll(CODE_CONTROL_SEARCH_HIT_BAD_MARKER);
        SearchMarkersShown = false;
    }
    event.Skip();
}

void CodeControlClass::UpdateTextCursor(const wxMouseEvent& event) {
    int margins = 0;
    for (int margin = 0; margin <= 4; ++margin) {
        margins += GetMarginWidth(margin);
    }
    if (event.GetX() > margins && !event.HasAnyModifiers() && CodeControlOptions->TextCursor.IsOk()) {
        SetCursor(CodeControlOptions->TextCursor);
    }
}

void CodeControlClass::OnMotion(wxMouseEvent& event) {
    UpdateTextCursor(event);
    const int pos = CharPositionFromPointClose(event.GetX(), event.GetY());
    if (pos != -1) {
        const bool php = GetStyleAt(pos) == CODE_CONTROL_HOTSPOT_STYLE;
        const bool ctrl = event.ControlDown() || event.RawControlDown();
        if (php && event.AltDown() && !ctrl) {
            wxCommandEvent hover(EVENT_CODE_CONTROL_HOVER, 0);
            hover.SetInt(pos);
            hover.SetEventObject(this);
            EventSink->Publish(hover);
        } else if (php && ctrl && !event.AltDown()) {
            SetHotspot(true);
        } else {
            SetHotspot(false);
        }
    }
    event.Skip();
}

void CodeControlClass::SetHotspot(bool on) {
    // Changing a style's hot-spot flag restyles the view: only on a change.
    if (on == HotspotShown) {
        return;
    }
    HotspotShown = on;
    if (on) {
        StyleSetHotSpot(CODE_CONTROL_HOTSPOT_STYLE, true);
        SetHotspotActiveForeground(true, *wxBLUE);
        SetHotspotActiveUnderline(true);
    } else {
        StyleSetHotSpot(CODE_CONTROL_HOTSPOT_STYLE, false);
    }
}

void CodeControlClass::OnHotspotClick(wxStyledTextEvent& event) {
    if (event.GetId() != GetId() || GetFileType() != FileTypeClass::FILE_TYPE_PHP || event.GetPosition() < 0) {
        event.Skip();
        return;
    }
    HotspotTimer.StartOnce(100);
}

void CodeControlClass::OnTimer(wxTimerEvent&) {
    wxStyledTextEvent click(wxEVT_STC_HOTSPOT_CLICK, GetId());
    click.SetEventObject(this);
    click.SetPosition(GetCurrentPos());
    EventSink->Publish(click);
}

void CodeControlClass::OnSetFocus(wxFocusEvent& event) {
    CodeControlEventClass focused(EVENT_APP_FILE_FOCUSED, this);
    EventSink->Publish(focused);
    event.Skip();
}

}  // namespace qvn
