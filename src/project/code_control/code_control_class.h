// The source editor: a Scintilla control that knows the file it holds (path,
// file type, charset, byte-order mark), converts between Scintilla's UTF-8
// byte positions and the UTF-16 offsets the rest of the program uses, shows
// the marks of lint, search, bookmarks and the debugger, serves the registered
// completion, call-tip and brace providers, and tells every feature about
// focus, modification, escape, hover and Ctrl+click through the event sink.
//
// Positions: "byte" arguments are Scintilla positions; "char" arguments and
// results are UTF-16 code-unit offsets (what dabrin and the finders give);
// lines are 1-based unless a comment says otherwise.
//
// Fixed numbers: markers 1 lint error, 2 search hit, 3 search hit no longer
// found, 4 bookmark, 5 execution line, 6 breakpoint; indicators 0 lint error,
// 1 search hits; annotation style 55; style 118 the only hot-spot style;
// margin 2 the fold margin.
//
// Threads: GUI thread only. The control owns nothing it is given: options,
// file types, event sink and providers outlive it.
#pragma once

#include <string>
#include <vector>

#include <unicode/unistr.h>
#include <wx/datetime.h>
#include <wx/stc/stc.h>
#include <wx/timer.h>

#include "project/code_control/code_completion_provider_class.h"
#include "project/code_control/code_control_auto_completion_class.h"
#include "project/code_control/text_change_log_class.h"
#include "project/text/string_conversions.h"

namespace dabrin {
class LintResultsClass;
}

namespace qvn {

class CodeControlOptionsClass;
class CodeControlSaveSystemClass;
class EventSinkClass;
class FileTypeClass;

// Marker, indicator and style numbers shared by the whole program.
enum CodeControlMarks {
    CODE_CONTROL_LINT_RESULT_MARKER = 1,
    CODE_CONTROL_SEARCH_HIT_GOOD_MARKER = 2,
    CODE_CONTROL_SEARCH_HIT_BAD_MARKER = 3,
    CODE_CONTROL_BOOKMARK_MARKER = 4,
    CODE_CONTROL_EXECUTION_MARKER = 5,
    CODE_CONTROL_BREAKPOINT_MARKER = 6,
    CODE_CONTROL_INDICATOR_PHP_LINT = 0,
    CODE_CONTROL_INDICATOR_FIND = 1,
    CODE_CONTROL_LINT_RESULT_ANNOTATION_STYLE = 55,
    CODE_CONTROL_HOTSPOT_STYLE = 118,
    CODE_CONTROL_FOLD_MARGIN = 2
};

// The modification events the control asks Scintilla for: text inserted,
// text deleted, marker changed.
constexpr int CODE_CONTROL_MOD_EVENT_MASK = wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT | wxSTC_MOD_CHANGEMARKER;

class CodeControlClass : public wxStyledTextCtrl {
public:
    // Code notebooks name their controls "code".
    CodeControlClass(wxWindow* parent, CodeControlOptionsClass& options, FileTypeClass* fileTypes,
                     EventSinkClass& eventSink, wxWindowID id = wxID_ANY,
                     const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = 0, const wxString& name = wxT("code"));
    ~CodeControlClass() override;

    // ---- file identity and state -------------------------------------------
    wxString GetFileName() const { return FileName; }
    bool IsNew() const { return FileName.empty(); }
    // FileType while untitled; else the file-type table's kind of FileName
    // (0 when no list matches or there is no table).
    int GetFileType() const;
    void SetFileType(int type) { FileType = type; }
    // "File_<process id>_<window id>": the name of this text in the tag caches.
    wxString GetIdString() const;
    // A hidden control cancels its call tip and Scintilla's own list.
    void SetAsHidden(bool hidden);
    bool IsHidden() const { return Hidden; }
    // Set on every insertion and deletion of text; the change ticker clears it.
    bool IsTouched() const { return Touched; }
    void SetTouched(bool touched) { Touched = touched; }
    wxDateTime GetFileOpenedDateTime() const { return FileOpenedDateTime; }
    void SetFileOpenedDateTime(const wxDateTime& dateTime) { FileOpenedDateTime = dateTime; }
    wxString GetCharset() const { return Charset; }
    // The end-of-line mode (wxSTC_EOL_*) of the loaded file's most frequent
    // ending, -1 for an untitled page or a file without line ends: Enter then
    // inserts what the preference says.
    int GetFileEolMode() const { return FileEolMode; }
    // Sets that mode and the control's end-of-line mode (after converting
    // the line ends).
    void SetFileEolMode(int mode);
    bool GetHadBom() const { return HadBom; }
    // Counts the insertions and deletions of text since construction; equal
    // counts mean an unchanged text.
    unsigned long GetModificationCount() const { return ModificationCount; }
    // Where the text changed lately (every insertion and deletion, loads too).
    const TextChangeLogClass& GetChangeLog() const { return ChangeLog; }

    // ---- text and positions -------------------------------------------------
    // The whole text, read in place from Scintilla's buffer (NULs kept).
    UnicodeString GetSafeText();
    // The same as a wxString, for writing.
    wxString GetSafeWxText();
    // Replaces bytes with the UTF-8 text (NULs kept; its room is reused),
    // read on both sides of Scintilla's gap: the gap stays at the typing,
    // where a contiguous buffer would move half the text.
    void CopyUtf8Text(std::string& bytes);
    // Replaces the whole text in one step (NULs kept) and puts the caret at
    // the start; a text that does not convert to UTF-8 changes nothing.
    // False (and nothing changed) when the text does not convert.
    bool SetUnicodeText(const UnicodeString& text);
    UnicodeString GetSafeTextRange(int byteStart, int byteEnd);
    // The word around the caret, word characters only.
    UnicodeString GetWordAtCurrentPos();
    // UTF-16 offset <-> Scintilla position over the current text.
    int CharacterToBytePosition(int charPos);
    int ByteToCharacterPosition(int bytePos);
    void SetSelectionByCharacterPosition(int start, int end, bool moveCaret);
    // False unless exactly one selection exists; a selection reaching the end
    // ends at the text's length.
    bool GetSelectionByCharacterPosition(int& start, int& end);
    void SetSelectionAndEnsureVisible(int start, int end);
    void GotoLineAndEnsureVisible(int line);
    // 0-based line of a UTF-16 offset.
    int LineFromCharacter(int charPos);

    // ---- marks --------------------------------------------------------------
    void MarkSearchHit(int byteStart, int byteLength);
    void MarkSearchHitByCharacterPosition(int start, int length);
    void ClearSearchMarkers();
    void MarkSearchHitLine(int line, bool found);
    void MarkSearchHitAndGoto(int line, int start, int end, bool found);
    void MarkLintError(const dabrin::LintResultsClass& result);
    void MarkLintErrorAndGoto(const dabrin::LintResultsClass& result);
    void ClearLintErrors();
    bool BookmarkMarkCurrent(int& line, int& handle);
    bool BookmarkMarkAt(int line, int& handle);
    void BookmarkClearAt(int line);
    void BookmarkClearAll();
    bool ExecutionMarkAt(int line);
    void ExecutionMarkRemove();
    bool BreakpointMarkAt(int line, int& handle);
    void BreakpointRemove(int line);
    // 1-based line of the marker, -1 when it is gone.
    int GetLineFromMarkerHandle(int handle);

    // ---- providers ----------------------------------------------------------
    void AddCodeCompletionProvider(CodeCompletionProviderClass* provider);
    void AddCallTipProvider(CallTipProviderClass* provider);
    void AddBraceMatchStyler(BraceMatchStylerClass* styler);
    std::vector<CodeCompletionProviderClass*> GetCodeCompletionProviders() const { return CodeCompletionProviders; }
    void HandleCallTip(wxChar ch, bool force);
    CodeControlAutoCompletionClass& GetAutoCompletion() { return AutoCompletion; }
    // The new line gets the previous line's indentation in whole indent steps.
    void AutoIndent(wxChar ch);
    // Shows the text in the first field of the frame's status bar (the
    // grandparent window, when it is a frame with a StatusBarWithGaugeClass).
    void SetFirstStatusText(const wxString& text);
    // The options the control reads (not owned).
    CodeControlOptionsClass& GetCodeControlOptions() const { return *CodeControlOptions; }
    // Styles the whole text with the current lexer, then repaints once; a
    // text with lines of more than 64 KB gets a position cache for them.
    void ColouriseAll();

    // ---- files (code_control_file.cpp) ---------------------------------------
    // Takes over a file read elsewhere: the text, charset and mark; empties
    // the undo history, sets the save point, leaves Touched false.
    void TrackFile(const wxString& fullPath, const UnicodeString& contents, const wxString& charset, bool hadBom);
    // Reads and tracks the file; on an error logs it and changes nothing.
    bool LoadAndTrackFile(const wxString& fullPath);
    // Reloads FileName; an untitled control is left alone (true). False when
    // the file could not be read (logged; the text stays).
    bool Revert();
    // Whether the file on disk now differs in size or modification time from
    // what the last load or save of this page left there; false when the file
    // is gone, is no regular file or was never read by this page.
    bool IsChangedOnDisk() const;
    void TreatAsNew();
    // Sets the save point and re-reads the file's modification time (now when
    // the file cannot be examined).
    void MarkAsSaved();
    // The same after an elevated copy of the text as it was at
    // modificationCount: the save point only when nothing changed since.
    void MarkAsSavedAfterCopy(unsigned long modificationCount);
    // Trims as the options say, then writes the text to its own file (or to
    // fullPath when untitled) in its charset and mark, or through an elevated
    // copy when the file is not writable. A name that is not valid UTF-8 is
    // never written (its UTF-8 form names another file). False when nothing
    // was written or started; the page stays modified and an untitled page
    // stays untitled.
    bool SaveAndTrackFile(const wxString& fullPath, bool willDestroy);
    // Why the last SaveAndTrackFile wrote nothing (WriteFailureMessage);
    // empty after a save that worked or was started.
    const wxString& GetLastSaveError() const { return LastSaveError; }
    // The last SaveAndTrackFile was refused by the system (permission
    // denied) for a file that exists: the privileged save may still write it.
    bool CanSavePrivileged() const { return LastSaveRefused; }
    // Starts the elevated copy of the text over the page's own file (the
    // one of the refused save). False when nothing could be started.
    bool SavePrivileged(bool willDestroy);
    // Blanks and tabs at the ends of lines, removed in one pass.
    void TrimTrailingSpace();
    // PHP only: whitespace after a final "?>" is removed.
    void RemoveTrailingBlankLines();
    // The writable check, the elevated command and the failure report
    // (tests put their own in; the default is the real one).
    void SetSaveSystem(CodeControlSaveSystemClass* system);
    CodeControlSaveSystemClass& GetSaveSystem() const { return *SaveSystem; }

    // No repaint while ColouriseAll runs.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

protected:
    // While ColouriseAll runs: the size read when it began.
    void DoGetClientSize(int* width, int* height) const override;

private:
    void OnMarginClick(wxStyledTextEvent& event);
    void OnDoubleClick(wxStyledTextEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCharAdded(wxStyledTextEvent& event);
    void OnUpdateUi(wxStyledTextEvent& event);
    void OnModified(wxStyledTextEvent& event);
    void OnPublish(wxStyledTextEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnHotspotClick(wxStyledTextEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnSetFocus(wxFocusEvent& event);

    // Whether the character ch, just added before the byte position pos,
    // ends "->" or "::" after a name in a PHP text.
    bool EndsMemberOperator(wxChar ch, int pos);
    void UpdateTextCursor(const wxMouseEvent& event);
    void ClearSearchIndicator();
    void SetHotspot(bool on);
    void RefreshFileOpenedDateTime();
    // Notes the file's size and modification time for IsChangedOnDisk.
    void RecordDiskStamp();
    // Replaces the whole text with UTF-8 bytes, caret at the start.
    void ReplaceAllRaw(const std::string& utf8);
    // Replaces the whole text with a loaded one, caret at the start, and
    // records nothing in the undo history.
    void LoadText(const UnicodeString& contents);
    // Scintilla's text length and its contiguous buffer.
    const char* TextPointer(int& length);
    // Sizes Scintilla's position cache for the longest line of the text.
    void FitPositionCacheToText();

    CodeControlOptionsClass* CodeControlOptions;
    wxString FileName;
    std::vector<CodeCompletionProviderClass*> CodeCompletionProviders;
    std::vector<CallTipProviderClass*> CallTipProviders;
    std::vector<BraceMatchStylerClass*> BraceMatchStylers;
    CodeControlAutoCompletionClass AutoCompletion;
    wxTimer HotspotTimer;
    FileTypeClass* FileTypes;
    EventSinkClass* EventSink;
    bool SearchIndicatorShown;
    wxDateTime FileOpenedDateTime;
    // The file's size (-1: not known) and modification time in nanoseconds
    // after the last load or save.
    long long DiskSize = -1;
    long long DiskTimeNs = 0;
    int FileEolMode = -1;
    wxString LastSaveError;
    bool LastSaveRefused = false;
    wxString LastSaveTarget;
    int FileType;
    bool Hidden;
    bool Touched;
    bool SearchMarkersShown;
    bool HadBom;
    wxString Charset;
    unsigned long ModificationCount;
    TextChangeLogClass ChangeLog;
    // Whether style 118 is a hot spot now (Ctrl over PHP text).
    bool HotspotShown;
    CodeControlSaveSystemClass* SaveSystem;
    // Set while ColouriseAll runs, with the client size of its start.
    bool Colourising = false;
    wxSize ColourisingClientSize;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qvn
