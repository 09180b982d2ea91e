/*
 * Wraps a few list, tree and button operations in free functions that keep no state and work on
 * the control passed in. The list functions address a row by its index and treat columns 0 and 1
 * as a pair. The column fitters bracket their loop with Freeze and Thaw, so the control repaints
 * once rather than after every column.
 */
#include "widgets/control_utilities.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/listctrl.h>
#include <wx/treelist.h>

namespace qvn {

void AppendTwoColumnRow(wxListCtrl* list, const wxString& column0, const wxString& column1) {
    // A sorting list may place the row elsewhere, so column 1 uses the returned index.
    long row = list->InsertItem(list->GetItemCount(), column0);
    list->SetItem(row, 1, column1);
}

void SetTwoColumnRow(wxListCtrl* list, const wxString& column0, const wxString& column1, int row) {
    list->SetItem(row, 0, column0);
    list->SetItem(row, 1, column1);
}

void GetTwoColumnRow(wxListCtrl* list, wxString& column0, wxString& column1, int row) {
    wxListItem item0;
    item0.SetId(row);
    item0.SetColumn(0);
    item0.SetMask(wxLIST_MASK_TEXT);
    wxListItem item1 = item0;
    item1.SetColumn(1);
    // Both reads must succeed before either output is written, so the caller never gets half a
    // row.
    if (row >= 0 && row < list->GetItemCount() && list->GetItem(item0) && list->GetItem(item1)) {
        column0 = item0.GetText();
        column1 = item1.GetText();
    }
}

int GetSelectedListRow(wxListCtrl* list) {
    long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row >= 0 && row < list->GetItemCount() ? static_cast<int>(row) : -1;
}

void AutoSizeTreeListColumns(wxTreeListCtrl* list) {
    list->Freeze();
    for (unsigned int i = 0; i < list->GetColumnCount(); ++i) {
        list->SetColumnWidth(i, wxCOL_WIDTH_AUTOSIZE);
    }
    list->Thaw();
}

void AutoSizeDataViewColumns(wxDataViewCtrl* view) {
    view->Freeze();
    for (unsigned int i = 0; i < view->GetColumnCount(); ++i) {
        view->GetColumn(i)->SetWidth(wxCOL_WIDTH_AUTOSIZE);
    }
    view->Thaw();
}

void SetHelpButtonIcon(wxButton* button) {
#ifdef __WXOSX__
    button->SetMinSize(wxSize(32, 32));
#else
    button->SetBitmap(wxArtProvider::GetBitmap(wxART_HELP, wxART_BUTTON, wxSize(16, 16)));
#endif
}

}  // namespace qvn
