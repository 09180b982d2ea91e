// Find and replace in the editor the user works in: the one finder that the
// find panel and the Edit menu edit, the find and replace steps on an editor
// buffer, and the background word search that follows a double click.
//
// Positions are UTF-16 units of the editor text; only FinderHitEventClass
// carries byte offsets. Threads: GUI thread, except FinderActionClass's work.
#pragma once

#include <memory>

#include <wx/event.h>

#include "project/tasks/action_class.h"
#include "project/app/feature_class.h"
#include "project/text/finder_class.h"

namespace qvn {

class CodeControlClass;
class EditorBufferClass;

// One occurrence of a searched word (type EVENT_FINDER_HIT, id ID_FINDER_ACTION).
class FinderHitEventClass : public wxEvent {
public:
    FinderHitEventClass(int start, int length, CodeControlClass* editor);
    wxEvent* Clone() const override;

    // Byte position and byte length in the editor's UTF-8 text.
    int Start;
    int Length;
    // The editor that was searched; only compared, never used, since it may
    // have been closed by the time the event arrives.
    CodeControlClass* Editor;
};

// FinderHitEventClass: one occurrence of a double-clicked word (id = ID_FINDER_ACTION).
wxDECLARE_EVENT(EVENT_FINDER_HIT, FinderHitEventClass);

// The event id of the word searches that follow a double click.
extern const int ID_FINDER_ACTION;

// Searches a copy of an editor's text for every exact occurrence of a word.
class FinderActionClass : public ActionClass {
public:
    // Takes ownership of utf8Text (allocated with new[]).
    FinderActionClass(int eventId, const UnicodeString& word, char* utf8Text, int utf8Length,
                      CodeControlClass* editor = nullptr);

    void BackgroundWork() override;
    wxString GetLabel() const override;

    FinderClass Finder;
    std::unique_ptr<char[]> Utf8Text;
    int Utf8Length;
    UnicodeString SearchText;
    CodeControlClass* Editor;
};

class FinderFeatureClass : public FeatureClass {
public:
    explicit FinderFeatureClass(AppClass& app);

    // "/Finder/Wrap" and "/Finder/Mode"; an absent key leaves its field alone.
    void LoadPreferences(wxConfigBase* config) override;

    // The next match behind the current one (from the caret when there is
    // none or the caret left its start),
    // or the last match that ends at or before the caret. A found match is
    // marked and the caret goes to its start.
    bool Find(EditorBufferClass& buffer, bool findNext);
    // The search-as-you-type step: counts from the start of the last match.
    bool FindFromLastMatch(EditorBufferClass& buffer, bool findNext);
    // Marks every match inside the selection (overlapping ones too).
    int FindInSelection(EditorBufferClass& buffer);
    // Replaces the last match when it is still in the text as it was found.
    bool Replace(EditorBufferClass& buffer);
    int ReplaceAllInSelection(EditorBufferClass& buffer);
    int ReplaceAll(EditorBufferClass& buffer);
    // Takes ownership of utf8Text (new[]) and queues its search on the first pool.
    void QueueWordSearch(const UnicodeString& word, char* utf8Text, int utf8Length,
                         CodeControlClass* editor = nullptr);

    FinderClass Finder;
    bool ReplaceNewlines;

private:
    bool FindFrom(EditorBufferClass& buffer, const UnicodeString& text, int start, bool findNext,
                  bool skipEmptyMatch);
    void MarkMatch(EditorBufferClass& buffer, int position, int length);
};

}  // namespace qvn
