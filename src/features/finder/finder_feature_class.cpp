/*
 * Runs find and replace on an editor buffer with one shared finder, and searches for a word on a
 * background task. The finder remembers its last match, and Find, FindFromLastMatch and Replace
 * start from that memory, so their results depend on the call before. FindFrom is the common end
 * of both find steps: it searches, marks the hit and selects it. The background task has its own
 * finder and its own copy of the text, so it shares neither with the GUI thread, and it reports
 * each hit as an event.
 */
#include "features/finder/finder_feature_class.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <wx/config.h>
#include <wx/utils.h>

#include "project/app/app_class.h"
#include "project/code_control/editor_buffer_class.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_FINDER_HIT, FinderHitEventClass);

const int ID_FINDER_ACTION = wxNewId();

FinderHitEventClass::FinderHitEventClass(int start, int length, CodeControlClass* editor)
    : wxEvent(ID_FINDER_ACTION, EVENT_FINDER_HIT), Start(start), Length(length), Editor(editor) {}

// wxWidgets copies an event through Clone when it queues one, so a field added to the class must
// survive the copy constructor.
wxEvent* FinderHitEventClass::Clone() const {
    return new FinderHitEventClass(*this);
}

FinderActionClass::FinderActionClass(int eventId, const UnicodeString& word, char* utf8Text, int utf8Length,
                                     CodeControlClass* editor)
    : ActionClass(eventId),
      Finder(word, FinderClass::EXACT),
      Utf8Text(utf8Text),
      Utf8Length(utf8Length),
      Editor(editor) {
    // The loop in BackgroundWork ends when no match lies ahead. With wrapping on, the search would
    // return to the first hit and never finish.
    Finder.Wrap = false;
}

void FinderActionClass::BackgroundWork() {
    if (!Finder.Prepare() || !Utf8Text) {
        Utf8Text.reset();
        return;
    }
    SearchText = UnicodeString::fromUTF8(icu::StringPiece(Utf8Text.get(), Utf8Length));

    // The byte offsets advance with the hits in one pass over the copy:
    // (unit, byte) is the last position converted.
    const auto* bytes = reinterpret_cast<const uint8_t*>(Utf8Text.get());
    int32_t byte = 0;
    int unit = 0;
    // Converts a UTF-16 position to a byte offset and may only be called with rising positions. In
    // "é foo" the word starts at unit 2 but byte 3, as é is one unit and two bytes. An ill-formed
    // sequence gives a negative c and counts as one unit, matching the single U+FFFD that fromUTF8
    // put in its place.
    const auto advance = [&](int toUnit) {
        while (unit < toUnit && byte < Utf8Length) {
            UChar32 c = 0;
            U8_NEXT(bytes, byte, Utf8Length, c);
            unit += c >= 0 ? U16_LENGTH(c) : 1;
        }
        return static_cast<int>(byte);
    };
    int start = 0;
    int position = 0;
    int length = 0;
    while (start <= SearchText.length() && Finder.FindNext(SearchText, start) && Finder.GetLastMatch(position, length)) {
        const int byteStart = advance(position);
        const int byteEnd = advance(position + length);
        FinderHitEventClass event(byteStart, byteEnd - byteStart, Editor);
        PostEvent(event);
        // Occurrences that touch each other are all reported.
        start = position + (length > 0 ? length : 1);
    }
    Utf8Text.reset();
}

wxString FinderActionClass::GetLabel() const {
    return "Finder Search";
}

FinderFeatureClass::FinderFeatureClass(AppClass& app)
    : FeatureClass(app), Finder(UnicodeString(), FinderClass::EXACT), ReplaceNewlines(false) {
    // Wrapping is off until LoadPreferences finds a stored value.
    Finder.Wrap = false;
}

void FinderFeatureClass::LoadPreferences(wxConfigBase* config) {
    config->Read("/Finder/Wrap", &Finder.Wrap);
    config->Read("/Finder/Mode", &Finder.Mode);
}

void FinderFeatureClass::MarkMatch(EditorBufferClass& buffer, int position, int length) {
    // The line lookup takes a byte position, while the marker takes units with an inclusive end:
    // position 10 and length 3 mark 10 to 12. A match over several lines is marked by the line it
    // starts on.
    const int line = buffer.GetLineNumber(buffer.CharacterToBytePosition(position));
    buffer.MarkSearchHitOnLine(line, position, position + length - 1, true);
}

bool FinderFeatureClass::FindFrom(EditorBufferClass& buffer, const UnicodeString& text, int start, bool findNext,
                                  bool skipEmptyMatch) {
    if (!Finder.IsPrepared) {
        return false;
    }
    bool found = false;
    if (findNext) {
        // Stepping over an empty match at the end of the text gives a start of length + 1, which
        // must not reach the finder. The search then goes on from 0 if wrapping is on, and
        // otherwise fails.
        if (start <= text.length()) {
            found = Finder.FindNext(text, start);
        } else {
            found = Finder.Wrap && Finder.FindNext(text, 0);
        }
    } else if (Finder.Mode == FinderClass::REGULAR_EXPRESSION) {
        // The last match whose end is at or before start (before it, when the
        // current match is empty, so that it is not found again).
        const int limit = skipEmptyMatch ? start : start + 1;
        found = limit > 0 && Finder.FindPrevious(text, limit);
    } else {
        // The last occurrence whose last unit lies before start.
        found = start > 0 && Finder.FindPrevious(text, start - 1);
    }
    if (!found) {
        Finder.IsFound = false;
        return false;
    }
    int position = 0;
    int length = 0;
    Finder.GetLastMatch(position, length);
    MarkMatch(buffer, position, length);
    buffer.SetSelectionByCharacterPosition(position, position + length, true);
    return true;
}

bool FinderFeatureClass::Find(EditorBufferClass& buffer, bool findNext) {
    buffer.ClearSearchMarkers();
    const int caret = buffer.ByteToCharacterPosition(buffer.GetCurrentPos());
    int position = 0;
    int length = 0;
    // Read before FindFrom, whose search replaces the remembered match. With a match at 10 of
    // length 3 and the caret still at 10, the next search starts at 13; with the caret moved to 20
    // it starts at 20.
    const bool hasLast = Finder.GetLastMatch(position, length);
    const UnicodeString text = buffer.GetSafeText();
    if (findNext) {
        // Behind the current match when the caret is still at its start (an
        // empty match moves on by one unit instead of finding itself again);
        // from the caret when it moved, as after a replace, which leaves it
        // behind the inserted text.
        const int step = hasLast && position == caret ? (length > 0 ? length : 1) : 0;
        return FindFrom(buffer, text, caret + step, true, false);
    }
    return FindFrom(buffer, text, caret, false, hasLast && length == 0);
}

bool FinderFeatureClass::FindFromLastMatch(EditorBufferClass& buffer, bool findNext) {
    buffer.ClearSearchMarkers();
    int position = 0;
    int length = 0;
    // Starting at the match itself, not behind it, lets a growing word stay in place: after "fo"
    // was found at 4, "foo" is tried at 4 again.
    if (!Finder.GetLastMatch(position, length)) {
        position = buffer.ByteToCharacterPosition(buffer.GetCurrentPos());
    }
    return FindFrom(buffer, buffer.GetSafeText(), position, findNext, false);
}

int FinderFeatureClass::FindInSelection(EditorBufferClass& buffer) {
    const UnicodeString text = buffer.GetSafeText();
    const int selectionStart = buffer.GetSelectionStart();
    const int selectionEnd = buffer.GetSelectionEnd();
    if (selectionStart < 0 || selectionEnd < 0) {
        return 0;
    }
    buffer.ClearSearchMarkers();
    const bool wrap = Finder.Wrap;
    // Wrapping would bring the loop back to the first match, so it is off while counting and the
    // user's setting is restored afterwards.
    Finder.Wrap = false;
    int count = 0;
    int start = selectionStart;
    int position = 0;
    int length = 0;
    // The selection is half-open: its last unit is selectionEnd - 1.
    while (start <= selectionEnd && Finder.FindNextInRange(text, selectionStart, selectionEnd - 1, start) &&
           Finder.GetLastMatch(position, length)) {
        ++count;
        MarkMatch(buffer, position, length);
        // One unit on, not one match length, so that overlapping matches count: "aa" in "aaa" is
        // found at 0 and 1.
        start = position + 1;
    }
    Finder.Wrap = wrap;
    return count;
}

bool FinderFeatureClass::Replace(EditorBufferClass& buffer) {
    int position = 0;
    int length = 0;
    if (!Finder.GetLastMatch(position, length)) {
        return false;
    }
    UnicodeString replacement;
    // Fetched before the buffer changes, because the replacement is worked out from the text that
    // still holds the match. A failure here leaves the buffer and its selection untouched.
    if (!Finder.GetLastReplacementText(buffer.GetSafeText(), replacement, ReplaceNewlines)) {
        return false;
    }
    buffer.SetSelectionByCharacterPosition(position, position + length, false);
    buffer.ReplaceSelection(replacement);
    // Selects the inserted text by its own length: "foo" at 10 replaced by "quux" selects 10 to
    // 14.
    buffer.SetSelectionByCharacterPosition(position, position + replacement.length(), false);
    return true;
}

int FinderFeatureClass::ReplaceAllInSelection(EditorBufferClass& buffer) {
    // The selected text is searched as a string of its own, so a regular expression sees its edges
    // as the start and end of the text and cannot look at what surrounds it.
    UnicodeString text = buffer.GetSelectedText();
    const int count = Finder.ReplaceAllMatches(text, ReplaceNewlines);
    if (count > 0) {
        buffer.ReplaceSelection(text);
    }
    return count;
}

int FinderFeatureClass::ReplaceAll(EditorBufferClass& buffer) {
    if (!Finder.IsPrepared) {
        return 0;
    }
    UnicodeString text = buffer.GetSafeText();
    const int count = Finder.ReplaceAllMatches(text, ReplaceNewlines);
    buffer.SetText(text);
    return count;
}

void FinderFeatureClass::QueueWordSearch(const UnicodeString& word, char* utf8Text, int utf8Length,
                                         CodeControlClass* editor) {
    // The action owns utf8Text from its construction on, so the caller must not free or reuse the
    // buffer after this call.
    App.RunningThreads.Queue(new FinderActionClass(ID_FINDER_ACTION, word, utf8Text, utf8Length, editor));
}

}  // namespace qvn
