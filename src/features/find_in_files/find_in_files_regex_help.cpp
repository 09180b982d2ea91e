/*
 * Builds the pop-up menus of regular-expression symbols and puts a chosen symbol into a text
 * field. A menu id is firstId plus an offset, and the insert calls take that offset without
 * firstId. Find symbols come from a table while replace symbols are computed from the offset, but
 * both end in Insert.
 */
#include "features/find_in_files/find_in_files_regex_help.h"

#include <algorithm>

#include <wx/menu.h>
#include <wx/textentry.h>
#include <wx/window.h>

namespace qvn {

namespace {

struct HelpItemClass {
    int Offset;
    const char* Symbol;
    const char* Label;
};

// The stand-in find items (see the header): offsets of the shared menu.
constexpr HelpItemClass FIND_ITEMS[] = {
    {1, "*", "*      Sequence of 0 or more"},
    {2, "+", "+      Sequence of 1 or more"},
    {3, "?", "?      Sequence of 0 or 1"},
    {20, "\\w+", "\\w+    Matches a word"},
    {21, "\\d+", "\\d+    Matches a number"},
    {23, "\\s+", "\\s+    Matches PHP whitespace"},
};

wxString ReplaceSymbol(int offset) {
    if (offset < FIND_IN_FILES_REGEX_FIRST_REPLACE || offset > FIND_IN_FILES_REGEX_LAST_REPLACE) {
        return wxString();
    }
    // Offset 24 gives "$1" and offset 28 gives "$5".
    return wxString::Format("$%d", offset - FIND_IN_FILES_REGEX_FIRST_REPLACE + 1);
}

void Insert(wxWindow* field, wxTextEntry& entry, const wxString& symbol, int insertionPoint) {
    // An offset outside the replace range arrives here as an empty symbol and leaves text and
    // focus alone.
    if (symbol.empty()) {
        return;
    }
    wxString value = entry.GetValue();
    // A negative position becomes 0 and one past the end becomes the length: 10 in a text of 3
    // characters inserts at 3.
    const size_t at = insertionPoint < 0 ? 0 : std::min<size_t>(insertionPoint, value.length());
    value.insert(at, symbol);
    // ChangeValue sends no text event, unlike SetValue.
    entry.ChangeValue(value);
    if (field) {
        field->SetFocus();
    }
    // Set last, because both the new value and the focus change can move the insertion point.
    entry.SetInsertionPoint(static_cast<long>(at + symbol.length()));
}

}  // namespace

void FindInFilesFillFindHelpMenu(wxMenu* menu, int firstId) {
    for (const HelpItemClass& item : FIND_ITEMS) {
        menu->Append(firstId + item.Offset, wxString::FromUTF8(item.Label));
    }
}

void FindInFilesFillReplaceHelpMenu(wxMenu* menu, int firstId) {
    for (int offset = FIND_IN_FILES_REGEX_FIRST_REPLACE; offset <= FIND_IN_FILES_REGEX_LAST_REPLACE; ++offset) {
        menu->Append(firstId + offset,
                     ReplaceSymbol(offset) + wxString::Format("      Match Group %d",
                                                              offset - FIND_IN_FILES_REGEX_FIRST_REPLACE + 1));
    }
}

void FindInFilesInsertFindSymbol(wxWindow* field, wxTextEntry& entry, int offset, int insertionPoint) {
    for (const HelpItemClass& item : FIND_ITEMS) {
        if (item.Offset == offset) {
            Insert(field, entry, wxString::FromUTF8(item.Symbol), insertionPoint);
        }
    }
}

void FindInFilesInsertReplaceSymbol(wxWindow* field, wxTextEntry& entry, int offset, int insertionPoint) {
    Insert(field, entry, ReplaceSymbol(offset), insertionPoint);
}

}  // namespace qvn
