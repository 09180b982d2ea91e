// Small helpers that many panels share: two-column report lists, fitting the
// columns of tree lists and data views, a tree-item payload of one string,
// and the icon of a dialog's help button.
//
// Threads: GUI thread only.
#pragma once

#include <wx/string.h>
#include <wx/treebase.h>

class wxButton;
class wxDataViewCtrl;
class wxListCtrl;
class wxTreeListCtrl;

namespace qvn {

// One string carried by a tree item; the tree deletes it with its item.
class TreeItemDataStringClass : public wxTreeItemData {
public:
    explicit TreeItemDataStringClass(const wxString& str) : Str(str) {}

    wxString Str;
};

// Appends a row with both texts.
void AppendTwoColumnRow(wxListCtrl* list, const wxString& column0, const wxString& column1);
void SetTwoColumnRow(wxListCtrl* list, const wxString& column0, const wxString& column1, int row);
// Both texts of the row; when either cannot be read both stay unchanged.
void GetTwoColumnRow(wxListCtrl* list, wxString& column0, wxString& column1, int row);
// The first selected row; -1 when none is.
int GetSelectedListRow(wxListCtrl* list);
// Every column fits its contents.
void AutoSizeTreeListColumns(wxTreeListCtrl* list);
void AutoSizeDataViewColumns(wxDataViewCtrl* view);
// The art provider's 16 x 16 help icon on the button.
void SetHelpButtonIcon(wxButton* button);

}  // namespace qvn
