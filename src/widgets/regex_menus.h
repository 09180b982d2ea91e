// The pop-up menus of regular-expression building blocks that the find
// dialogs show beside their expression and replacement fields, and the
// functions that insert the chosen block into the field.
//
// Ids: a dialog picks a first id and keeps first + 1 to first + 29 for these
// menus; it passes offset = chosen menu id - first id back in. The find menu
// uses offsets 1 to 23, the replace menu 24 to 28 and the check item 29
// ("Replace Newlines", read back by the dialog, inserting nothing).
//
// The dialog keeps its field's caret from before the menu opened (the menu
// takes the focus) and passes it in as caret (a character index).
//
// Threads: GUI thread only.
#pragma once

#include <wx/string.h>

class wxMenu;
class wxTextEntry;
class wxWindow;

namespace qvn {

// Offsets of the menu items from the dialog's first id.
enum {
    ID_REGEX_MENU_FIRST_FIND = 1,
    ID_REGEX_MENU_LAST_FIND = 23,
    ID_REGEX_MENU_FIRST_REPLACE = 24,
    ID_REGEX_MENU_LAST_REPLACE = 28,
    ID_REGEX_MENU_REPLACE_NEWLINES = 29,
};

// Appends the items first + 1 to first + 23, with separators after offsets 8,
// 14 and 19.
void FillRegExFindMenu(wxMenu* menu, int firstId);

// Appends the items first + 24 to first + 28, and the check item first + 29
// when withNewlineItem.
void FillRegExReplaceMenu(wxMenu* menu, int firstId, bool withNewlineItem);

// Inserts the symbol of a find-menu item at caret (offsets 1 to 14 and 20 to
// 23), focuses the field and puts the caret after the symbol; offsets 15 to
// 19 add the flags i, x, s, m and w (AddRegExFlag); any other offset does
// nothing.
void InsertRegExFindSymbol(wxWindow* field, wxTextEntry& entry, int offset, int caret);

// Inserts "$1" to "$5" for offsets 24 to 28 as InsertRegExFindSymbol does;
// any other offset does nothing.
void InsertRegExReplaceSymbol(wxWindow* field, wxTextEntry& entry, int offset, int caret);

// Adds a one-letter match flag: a value that does not begin with "(?" gets
// "(?" + flag + ")" in front (focus and caret left alone); a value that
// begins with a flag group without that letter gets the letter in front of
// the group's last letter (focus, caret + 1); otherwise nothing changes.
void AddRegExFlag(wxWindow* field, const wxString& flag, wxTextEntry& entry, int caret);

// The text a find-menu offset inserts (empty for the flag items and offsets
// outside 1 to 23), and that of a replace-menu offset (24 to 28).
wxString RegExFindSymbol(int offset);
wxString RegExReplaceSymbol(int offset);

}  // namespace qvn
