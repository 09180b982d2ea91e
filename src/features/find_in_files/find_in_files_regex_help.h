// The regular-expression help menus of the find-in-files dialog and results
// panel, behind one small set of calls so that both windows share them.
//
// HOOK: the shared help menus of the main window (the 23 find items and the
// group references) are not in src/widgets yet. Until they are, the find menu
// offers the group and class items below and the replace menu "$1" to "$5";
// the ids and offsets are already those of the shared menus (first + 1 to
// first + 23 for find, first + 24 to first + 28 for replace), so switching
// over changes only the bodies in find_in_files_regex_help.cpp.
//
// Threads: GUI thread only.
#pragma once

class wxMenu;
class wxTextEntry;
class wxWindow;

namespace qvn {

enum {
    FIND_IN_FILES_REGEX_FIRST_FIND = 1,
    FIND_IN_FILES_REGEX_LAST_FIND = 23,
    FIND_IN_FILES_REGEX_FIRST_REPLACE = 24,
    FIND_IN_FILES_REGEX_LAST_REPLACE = 28,
};

// Appends the find help items, ids firstId + offset.
void FindInFilesFillFindHelpMenu(wxMenu* menu, int firstId);
// Appends "$1" to "$5", ids firstId + 24 to firstId + 28.
void FindInFilesFillReplaceHelpMenu(wxMenu* menu, int firstId);
// Inserts the symbol of the item at the insertion point, focuses the field
// and puts the insertion point behind the symbol; other offsets do nothing.
void FindInFilesInsertFindSymbol(wxWindow* field, wxTextEntry& entry, int offset, int insertionPoint);
void FindInFilesInsertReplaceSymbol(wxWindow* field, wxTextEntry& entry, int offset, int insertionPoint);

}  // namespace qvn
