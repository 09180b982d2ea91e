// The bookmark commands of the Edit menu (toggle, next, previous, clear all)
// and the upkeep of the bookmark list: lines follow the markers while the
// text changes, a reload drops the file's bookmarks, a closed file keeps its
// bookmarks without markers until a jump shows them again.
//
// Threads: GUI thread only.
#pragma once

#include "features/bookmark/bookmark_feature_class.h"
#include "project/view/feature_view_class.h"

class wxStyledTextEvent;

namespace qvn {

class CodeControlEventClass;

enum {
    ID_BOOKMARK_TOGGLE = 18199,
    ID_BOOKMARK_NEXT = 18200,
    ID_BOOKMARK_PREVIOUS = 18201,
    ID_BOOKMARK_CLEAR_ALL = 18202,
};

class BookmarkViewClass : public FeatureViewClass {
public:
    explicit BookmarkViewClass(BookmarkFeatureClass& feature);
    ~BookmarkViewClass() override;

    void AddEditMenuItems(wxMenu* editMenu) override;
    // Toggle, next and previous can be given other keys.
    void AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) override;

    // Shows the bookmark's file (opening it, with all its bookmarks, when no
    // editor has it) and moves the caret to its line.
    void GoToBookmark(const BookmarkClass& bookmark);
    // Marks every bookmark of the file in the editor; one that cannot be
    // marked is removed.
    void RestoreBookmarks(const wxFileName& fileName, CodeControlClass* control);

    BookmarkFeatureClass& Feature;

private:
    void OnToggleBookmark(wxCommandEvent& event);
    void OnNextBookmark(wxCommandEvent& event);
    void OnPreviousBookmark(wxCommandEvent& event);
    void OnClearAllBookmarks(wxCommandEvent& event);
    void OnStyledTextModified(wxStyledTextEvent& event);
    void OnAppFileReverted(CodeControlEventClass& event);
    void OnAppFileClosed(CodeControlEventClass& event);

    void GoToIndex(int index);
};

}  // namespace qvn
