/*
 * Turns menu commands and editor events into changes to the feature's bookmark list and to the
 * markers in the editors. An entry ties a file and a 1-based line to a marker handle, and the
 * handle decides whether the entry follows text edits or waits for its file to be shown again.
 * Next and previous pick an index, GoToIndex copies that entry, and GoToBookmark finds or opens
 * the file, restores missing markers and then moves the caret. Closing a file only drops its
 * handles, while reverting it removes its entries.
 */
#include "features/bookmark/bookmark_view_class.h"

#include <algorithm>
#include <map>

#include <wx/menu.h>
#include <wx/stc/stc.h>

#include "project/code_control/code_control_class.h"
#include "project/code_control/editor_events.h"
#include "project/keys/shortcut_profiles.h"

namespace qvn {

namespace {

// Compares through wxFileName instead of as plain text, so two spellings of one path can match.
bool IsFileOf(const BookmarkClass& bookmark, const wxString& fullPath) {
    return bookmark.FileName.SameAs(wxFileName(fullPath));
}

}  // namespace

BookmarkViewClass::BookmarkViewClass(BookmarkFeatureClass& feature) : Feature(feature) {
    Bind(wxEVT_MENU, &BookmarkViewClass::OnToggleBookmark, this, ID_BOOKMARK_TOGGLE);
    Bind(wxEVT_MENU, &BookmarkViewClass::OnNextBookmark, this, ID_BOOKMARK_NEXT);
    Bind(wxEVT_MENU, &BookmarkViewClass::OnPreviousBookmark, this, ID_BOOKMARK_PREVIOUS);
    Bind(wxEVT_MENU, &BookmarkViewClass::OnClearAllBookmarks, this, ID_BOOKMARK_CLEAR_ALL);
    Bind(wxEVT_STC_MODIFIED, &BookmarkViewClass::OnStyledTextModified, this);
    Bind(EVENT_APP_FILE_REVERTED, &BookmarkViewClass::OnAppFileReverted, this);
    Bind(EVENT_APP_FILE_CLOSED, &BookmarkViewClass::OnAppFileClosed, this);
}

BookmarkViewClass::~BookmarkViewClass() = default;

void BookmarkViewClass::AddEditMenuItems(wxMenu* editMenu) {
    // The text after the tab in a label is the key wxWidgets binds to the item.
    editMenu->Append(ID_BOOKMARK_TOGGLE, _("Toggle Bookmark\tCTRL+B"),
                     _("Toggle Bookmark on or off in the current cursor location"));
    editMenu->Append(ID_BOOKMARK_NEXT, _("Go to next Bookmark\tF2"), _("Navigate the cursor to the next bookmark"));
    editMenu->Append(ID_BOOKMARK_PREVIOUS, _("Go to previous Bookmark\tSHIFT+F2"),
                     _("Navigate the cursor to the previous bookmark"));
    editMenu->Append(ID_BOOKMARK_CLEAR_ALL, _("Clear all Bookmarks"), _("Clears all of the bookmarks for all files"));
}

void BookmarkViewClass::AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) {
    std::map<int, wxString> ids = {
        {ID_BOOKMARK_TOGGLE, "Edit-Toggle Bookmark"},
        {ID_BOOKMARK_NEXT, "Edit-Go to next Bookmark"},
        {ID_BOOKMARK_PREVIOUS, "Edit-Go to previous Bookmark"},
    };
    AddDynamicCmd(ids, shortcuts);
}

// Adds a bookmark on the caret's line, or removes the one already there. A new file that has no
// saved path yet is ignored, since a bookmark is found again by its file name.
void BookmarkViewClass::OnToggleBookmark(wxCommandEvent&) {
    CodeControlClass* control = GetCurrentCodeControl();
    if (!control || control->IsNew()) {
        return;
    }
    const BookmarkClass here(wxFileName(control->GetFileName()), control->GetCurrentLine() + 1, -1);
    auto found = std::find(Feature.Bookmarks.begin(), Feature.Bookmarks.end(), here);
    if (found == Feature.Bookmarks.end()) {
        int line = 0;
        int handle = -1;
        // The entry is stored only once the marker exists, with the line and handle the editor
        // reports, so later edits can be followed through that handle.
        if (control->BookmarkMarkCurrent(line, handle)) {
            Feature.Bookmarks.emplace_back(here.FileName, line, handle);
        }
        return;
    }
    // The marker goes first, because the erase invalidates the iterator that supplies its line.
    control->BookmarkClearAt(found->LineNumber);
    Feature.Bookmarks.erase(found);
}

// The caller must pass an index inside the list, as there is no check before the element is read.
void BookmarkViewClass::GoToIndex(int index) {
    // The jump may drop bookmarks that can no longer be marked; the index is
    // kept within the list that is left.
    const BookmarkClass bookmark = Feature.Bookmarks[index];
    // The local copy is passed because RestoreBookmarks may erase list elements, which would leave
    // a reference into the vector pointing at another entry or at none.
    GoToBookmark(bookmark);
    // With three bookmarks and index 2, losing one during the jump leaves two, so the index
    // becomes 1.
    Feature.CurrentIndex = Feature.Bookmarks.empty() ? -1 : std::min<int>(index, Feature.Bookmarks.size() - 1);
}

void BookmarkViewClass::OnNextBookmark(wxCommandEvent&) {
    const int count = static_cast<int>(Feature.Bookmarks.size());
    if (count == 0) {
        return;
    }
    // The start value -1 leads to index 0, the first bookmark. With three entries, a current index
    // of 2 gives 3, which wraps to 0.
    int index = Feature.CurrentIndex + 1;
    if (index >= count) {
        index = 0;
    }
    GoToIndex(index);
}

void BookmarkViewClass::OnPreviousBookmark(wxCommandEvent&) {
    const int count = static_cast<int>(Feature.Bookmarks.size());
    if (count == 0) {
        return;
    }
    int index = Feature.CurrentIndex - 1;
    // Both ends lead to the last entry: 0 gives -1 and the start value -1 gives -2. The upper test
    // covers a list that has shrunk since the last jump, such as a current index of 4 with two
    // entries left, which gives 3 and then becomes 1.
    if (index < 0 || index >= count) {
        index = count - 1;
    }
    GoToIndex(index);
}

// The argument should not refer to an element of Feature.Bookmarks, since its line is read again
// after RestoreBookmarks may have erased entries.
void BookmarkViewClass::GoToBookmark(const BookmarkClass& bookmark) {
    const wxString fullPath = bookmark.FileName.GetFullPath();
    CodeControlClass* control = FindCodeControlAndSelect(fullPath);
    // Loading is tried only when no open editor was found, and a failed load ends the jump with
    // the list unchanged.
    if (!control && !LoadCodeControl(fullPath, control)) {
        return;
    }
    if (!control) {
        return;
    }
    // A newly opened editor, or one opened another way after the file was
    // closed, shows the file's unmarked bookmarks now.
    RestoreBookmarks(bookmark.FileName, control);
    control->GotoLineAndEnsureVisible(bookmark.LineNumber);
}

void BookmarkViewClass::RestoreBookmarks(const wxFileName& fileName, CodeControlClass* control) {
    auto& bookmarks = Feature.Bookmarks;
    for (auto it = bookmarks.begin(); it != bookmarks.end();) {
        // Entries that already have a handle are skipped, so repeated jumps to an open file do not
        // add a second marker to the same line.
        if (!it->FileName.SameAs(fileName) || it->Handle >= 0) {
            ++it;
            continue;
        }
        int handle = -1;
        if (control->BookmarkMarkAt(it->LineNumber, handle)) {
            it->Handle = handle;
            ++it;
        } else {
            // The erase returns the entry after the removed one, so the iterator must not be
            // advanced as well.
            it = bookmarks.erase(it);
        }
    }
}

void BookmarkViewClass::OnStyledTextModified(wxStyledTextEvent& event) {
    auto* control = dynamic_cast<CodeControlClass*>(event.GetEventObject());
    // The modification type is a set of bits, and the event also fires for style or marker
    // changes. Only inserted or deleted text can move a line, so other changes skip the loop.
    if (control && !control->IsNew() && (event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT))) {
        for (BookmarkClass& bookmark : Feature.Bookmarks) {
            // A handle of -1 belongs to no editor: handles restart in every
            // editor, so it would name an unrelated marker.
            if (bookmark.Handle >= 0 && IsFileOf(bookmark, control->GetFileName())) {
                bookmark.LineNumber = control->GetLineFromMarkerHandle(bookmark.Handle);
            }
        }
    }
    // Skipping the event lets other handlers of the same editor change receive it too.
    event.Skip();
}

// The entries go without any attempt to remap their lines, because the reloaded text may no longer
// match them.
void BookmarkViewClass::OnAppFileReverted(CodeControlEventClass& event) {
    if (CodeControlClass* control = event.GetCodeControl()) {
        const wxString fullPath = control->GetFileName();
        auto& bookmarks = Feature.Bookmarks;
        bookmarks.erase(std::remove_if(bookmarks.begin(), bookmarks.end(),
                                       [&](const BookmarkClass& bookmark) { return IsFileOf(bookmark, fullPath); }),
                        bookmarks.end());
    }
    event.Skip();
}

// The line number stays, so RestoreBookmarks can mark it again later. The handle must go, since it
// was valid only in the editor being closed.
void BookmarkViewClass::OnAppFileClosed(CodeControlEventClass& event) {
    CodeControlClass* control = event.GetCodeControl();
    if (control && !control->IsNew()) {
        for (BookmarkClass& bookmark : Feature.Bookmarks) {
            if (IsFileOf(bookmark, control->GetFileName())) {
                bookmark.Handle = -1;
            }
        }
    }
    event.Skip();
}

void BookmarkViewClass::OnClearAllBookmarks(wxCommandEvent&) {
    Feature.Bookmarks.clear();
    // With the index back at -1, the next jump after new bookmarks are set starts at the first
    // one.
    Feature.CurrentIndex = -1;
    for (CodeControlClass* control : AllCodeControls()) {
        control->BookmarkClearAll();
    }
}

}  // namespace qvn
