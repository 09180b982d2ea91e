/*
 * Drives two menus and their insertions from two constant tables, in which an item's place follows
 * from its menu offset. The fill functions turn offsets into menu ids, and the insert functions
 * turn an offset back into a table row. A find row either inserts text at the remembered caret or
 * merges a flag into the group at the front of the expression. The tables and the offset constants
 * must therefore change together.
 */
#include "widgets/regex_menus.h"

#include <wx/menu.h>
#include <wx/textentry.h>
#include <wx/window.h>

namespace qvn {

namespace {

// Exactly one of Symbol and Flag is set in a row; InsertRegExFindSymbol tests Flag and then uses
// Symbol without a null check.
struct RegExItemClass {
    const char* Label;
    const char* Symbol;  // null for the flag items
    const char* Flag;    // null for the symbol items
};

// Two alternatives, one per quote character, each running to the next quote of the same kind.
const char* const STRING_PATTERN = "('[^']*')|(\"[^\"]*\")";

// Offsets 1 to 23 in order.
const RegExItemClass FIND_ITEMS[] = {
    {"*      Sequence of 0 or more", "*", nullptr},
    {"+      Sequence of 1 or more", "+", nullptr},
    {"?      Sequence of 0 or 1", "?", nullptr},
    {"{m}    Sequence of m", "{m}", nullptr},
    {"{m,}   Sequence of at least m", "{m,}", nullptr},
    {"{m,n}  Sequence of m through n matches (inclusive)", "{m,n}", nullptr},
    {"^      Beginning of line", "^", nullptr},
    {"$      End of line", "$", nullptr},
    {"\\d    Decimal digit", "\\d", nullptr},
    {"\\s    White space character", "\\s", nullptr},
    {"\\w    Alphanumeric (letter or digit)", "\\w", nullptr},
    {"\\D    Not a decimal digit", "\\D", nullptr},
    {"\\S    Not a white space character", "\\S", nullptr},
    {"\\W    Not an Alphanumeric (letter or digit)", "\\W", nullptr},
    {"(?i)    Case insensitive matching", nullptr, "i"},
    {"(?x)    allow use of white space and #comments within patterns", nullptr, "x"},
    {"(?s)    A dot (.) will match line terminator. \r\n will be treated as one character.", nullptr, "s"},
    {"(?m)    (^) and ($) will also match at the start and end of each line", nullptr, "m"},
    {"(?w)    word boundaries are found according to the definitions of word found in Unicode UAX 29", nullptr,
     "w"},
    {"...    Matches a PHP single or double quoted string", STRING_PATTERN, nullptr},
    {"...    Matches a PHP variable", "\\$[a-zA-Z_\\x7f-\\xff][a-zA-Z0-9_\\x7f-\\xff]*", nullptr},
    {"...    Matches a PHP number", "(-)?([0-9]+)|([0-9]*\\.[0-9]+)|([0-9]+\\.[0-9]*)", nullptr},
    {"\\s+    Matches PHP whitespace", "\\s+", nullptr},
};

// Offsets 24 to 28.
const RegExItemClass REPLACE_ITEMS[] = {
    {"$1      Match Group 1", "$1", nullptr}, {"$2      Match Group 2", "$2", nullptr},
    {"$3      Match Group 3", "$3", nullptr}, {"$4      Match Group 4", "$4", nullptr},
    {"$5      Match Group 5", "$5", nullptr},
};

// Maps offset 1 to row 0 and offset 23 to row 22, the last one. A row added or removed without
// moving the limits would shift or overrun this lookup.
const RegExItemClass* FindItem(int offset) {
    if (offset < ID_REGEX_MENU_FIRST_FIND || offset > ID_REGEX_MENU_LAST_FIND) {
        return nullptr;
    }
    return &FIND_ITEMS[offset - ID_REGEX_MENU_FIRST_FIND];
}

void InsertSymbol(wxWindow* field, wxTextEntry& entry, const wxString& symbol, int caret) {
    wxString value = entry.GetValue();
    // A negative caret counts as 0 and one past the end as the length. Inserting "\d" at caret 1
    // of "ab" gives "a\db" with the caret at 3.
    size_t at = caret < 0 ? 0 : std::min(static_cast<size_t>(caret), value.length());
    entry.SetValue(value.Left(at) + symbol + value.Mid(at));
    field->SetFocus();
    // The caret is set last, since SetValue and the focus change can both move it.
    entry.SetInsertionPoint(static_cast<long>(at + symbol.length()));
}

}  // namespace

wxString RegExFindSymbol(int offset) {
    // A flag item gives the same empty result as an unknown offset, so callers cannot tell the two
    // apart.
    const RegExItemClass* item = FindItem(offset);
    return item && item->Symbol ? wxString::FromUTF8(item->Symbol) : wxString();
}

wxString RegExReplaceSymbol(int offset) {
    if (offset < ID_REGEX_MENU_FIRST_REPLACE || offset > ID_REGEX_MENU_LAST_REPLACE) {
        return wxString();
    }
    return wxString::FromUTF8(REPLACE_ITEMS[offset - ID_REGEX_MENU_FIRST_REPLACE].Symbol);
}

void FillRegExFindMenu(wxMenu* menu, int firstId) {
    for (int offset = ID_REGEX_MENU_FIRST_FIND; offset <= ID_REGEX_MENU_LAST_FIND; ++offset) {
        menu->Append(firstId + offset, wxGetTranslation(wxString::FromUTF8(FindItem(offset)->Label)), wxString(),
                     wxITEM_NORMAL);
        // These offsets end the groups: repetition and anchors, character classes, then flags. The
        // PHP patterns follow, so inserting a row means moving these numbers too.
        if (offset == 8 || offset == 14 || offset == 19) {
            menu->AppendSeparator();
        }
    }
}

void FillRegExReplaceMenu(wxMenu* menu, int firstId, bool withNewlineItem) {
    for (int offset = ID_REGEX_MENU_FIRST_REPLACE; offset <= ID_REGEX_MENU_LAST_REPLACE; ++offset) {
        menu->Append(firstId + offset,
                     wxGetTranslation(wxString::FromUTF8(REPLACE_ITEMS[offset - ID_REGEX_MENU_FIRST_REPLACE].Label)),
                     wxString(), wxITEM_NORMAL);
    }
    // The check item has no row in the replace table, so RegExReplaceSymbol returns nothing for
    // its offset.
    if (withNewlineItem) {
        menu->AppendCheckItem(firstId + ID_REGEX_MENU_REPLACE_NEWLINES, _("\\n      Replace Newlines"), wxString());
    }
}

void InsertRegExFindSymbol(wxWindow* field, wxTextEntry& entry, int offset, int caret) {
    const RegExItemClass* item = FindItem(offset);
    if (!item) {
        return;
    }
    if (item->Flag) {
        AddRegExFlag(field, item->Flag, entry, caret);
    } else {
        InsertSymbol(field, entry, wxString::FromUTF8(item->Symbol), caret);
    }
}

void InsertRegExReplaceSymbol(wxWindow* field, wxTextEntry& entry, int offset, int caret) {
    wxString symbol = RegExReplaceSymbol(offset);
    // An empty symbol marks an offset outside the replace range.
    if (!symbol.empty()) {
        InsertSymbol(field, entry, symbol, caret);
    }
}

void AddRegExFlag(wxWindow* field, const wxString& flag, wxTextEntry& entry, int caret) {
    wxString value = entry.GetValue();
    if (!value.StartsWith("(?")) {
        entry.SetValue("(?" + flag + ")" + value);
        return;
    }
    int close = value.Find(')');
    // A missing ")" gives -1 and leaves the value alone. The letter is searched for only up to the
    // first ")", so the same letter later in the expression does not count.
    if (close <= 0 || value.Left(close + 1).Find(flag) != wxNOT_FOUND) {
        return;
    }
    // For "(?i)ab" and flag "x", close is 3 and the letter goes in at 2, giving "(?xi)ab". The
    // text after it moves by one, hence the caret + 1 below.
    value.insert(close - 1, flag);
    entry.SetValue(value);
    field->SetFocus();
    entry.SetInsertionPoint(caret + 1);
}

}  // namespace qvn
