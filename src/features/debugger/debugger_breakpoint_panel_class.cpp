/*
 * Lays out the breakpoint page and turns clicks in it into calls on the view. The generated base
 * builds the buttons and an empty list and binds the buttons to virtual handlers; the derived
 * panel adds pictures, columns and rows. Rows and breakpoints are matched by index alone, so a
 * change to one must be made in the other at the same position, or a click acts on another
 * breakpoint. Handlers that start from a row check it against both before using it.
 */
#include "features/debugger/debugger_breakpoint_panel_class.h"

#include <wx/filename.h>
#include <wx/sizer.h>

#include "features/debugger/debugger_feature_class.h"
#include "features/debugger/debugger_view_class.h"
#include "project/icons/image_assets.h"

namespace qvn {

DebuggerBreakpointPanelGeneratedClass::DebuggerBreakpointPanelGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                             const wxPoint& pos,
                                                                             const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style) {
    auto* sizer = new wxFlexGridSizer(2, 1, 0, 0);
    sizer->AddGrowableCol(0);
    // Row 1, the list, takes the spare height; row 0 keeps the height its buttons need.
    sizer->AddGrowableRow(1);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    // The buttons start without a picture. The derived constructor sets the bitmaps and lays the
    // page out again, as the buttons' sizes depend on them.
    DeleteButton = new wxBitmapButton(this, wxID_ANY, wxNullBitmap);
    DeleteButton->SetToolTip("Delete Selected Breakpoint");
    DeleteButton->SetHelpText("Delete seleted breakpoint");
    ToggleAllButton = new wxBitmapButton(this, wxID_ANY, wxNullBitmap);
    ToggleAllButton->SetToolTip("Toggle All Breakpoints");
    ToggleAllButton->SetHelpText("Enable or disable all breakpoints");
    TitleLabel = new wxStaticText(this, wxID_ANY, "Breakpoints");
    top->Add(DeleteButton, 0, wxALL, 5);
    top->Add(ToggleAllButton, 0, wxALL, 5);
    top->Add(TitleLabel, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    sizer->Add(top, 1, wxEXPAND, 5);
    BreakpointsList = new wxDataViewListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                             wxDV_ROW_LINES | wxDV_SINGLE);
    sizer->Add(BreakpointsList, 1, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    Layout();
    // The handlers are virtual, so binding the base's member still reaches the derived panel's
    // override.
    DeleteButton->Bind(wxEVT_BUTTON, &DebuggerBreakpointPanelGeneratedClass::OnDeleteButton, this);
    ToggleAllButton->Bind(wxEVT_BUTTON, &DebuggerBreakpointPanelGeneratedClass::OnToggleAllButton, this);
}

DebuggerBreakpointPanelGeneratedClass::~DebuggerBreakpointPanelGeneratedClass() {
    // The buttons are child windows, which wxWidgets deletes in the base window's destructor, so
    // they still exist here.
    DeleteButton->Unbind(wxEVT_BUTTON, &DebuggerBreakpointPanelGeneratedClass::OnDeleteButton, this);
    ToggleAllButton->Unbind(wxEVT_BUTTON, &DebuggerBreakpointPanelGeneratedClass::OnToggleAllButton, this);
}

// The list's events propagate up to this panel, so the table can catch them under any id.
wxBEGIN_EVENT_TABLE(DebuggerBreakpointPanelClass, DebuggerBreakpointPanelGeneratedClass)
    EVT_DATAVIEW_ITEM_ACTIVATED(wxID_ANY, DebuggerBreakpointPanelClass::OnItemActivated)
    EVT_DATAVIEW_ITEM_VALUE_CHANGED(wxID_ANY, DebuggerBreakpointPanelClass::OnItemValueChanged)
wxEND_EVENT_TABLE()

DebuggerBreakpointPanelClass::DebuggerBreakpointPanelClass(wxWindow* parent, int id, DebuggerFeatureClass& feature,
                                                           DebuggerViewClass& view)
    : DebuggerBreakpointPanelGeneratedClass(parent, id, wxDefaultPosition, wxSize(500, 300), wxTAB_TRAVERSAL),
      Feature(&feature),
      View(&view),
      AllEnabled(false),
      IsSettingToggles(false) {
    DeleteButton->SetBitmap(BitmapImageButtonPrepAsset("breakpoint-delete"));
    ToggleAllButton->SetBitmap(BitmapImageButtonPrepAsset("breakpoint-toggle"));
    // The box must stay the first column: the toggle calls and OnItemValueChanged address it as
    // column 0. RefreshList pushes its three values in this same order.
    BreakpointsList->AppendToggleColumn("Enabled", wxDATAVIEW_CELL_ACTIVATABLE, wxCOL_WIDTH_DEFAULT, wxALIGN_LEFT,
                                        wxDATAVIEW_COL_RESIZABLE);
    BreakpointsList->AppendTextColumn("File", wxDATAVIEW_CELL_INERT, wxCOL_WIDTH_DEFAULT, wxALIGN_LEFT,
                                      wxDATAVIEW_COL_RESIZABLE);
    BreakpointsList->AppendTextColumn("Line Number", wxDATAVIEW_CELL_INERT, wxCOL_WIDTH_DEFAULT, wxALIGN_LEFT,
                                      wxDATAVIEW_COL_RESIZABLE);
    Layout();
    // Needs the columns in place, since a row carries one value for each of them.
    RefreshList();
}

void DebuggerBreakpointPanelClass::RefreshList() {
    BreakpointsList->DeleteAllItems();
    // Stays true unless a disabled record is met, so an empty list counts as all enabled. With
    // three records of which the second is disabled it ends false, and the next press of the
    // toggle button enables all three.
    AllEnabled = true;
    for (const BreakpointWithHandleClass& record : Feature->Breakpoints) {
        wxVector<wxVariant> row;
        row.push_back(wxVariant(record.Breakpoint.IsEnabled));
        row.push_back(wxVariant(wxFileName(record.Breakpoint.Filename).GetFullName()));
        row.push_back(wxVariant(wxString::Format("%d", record.Breakpoint.LineNumber)));
        BreakpointsList->AppendItem(row);
        if (!record.Breakpoint.IsEnabled) {
            AllEnabled = false;
        }
    }
    if (!Feature->Breakpoints.empty()) {
        BreakpointsList->SelectRow(0);
    }
}

int DebuggerBreakpointPanelClass::RowOf(const wxDataViewItem& item) const {
    // An item that is not OK is not looked up. The row must also exist in the feature's list,
    // because callers index Breakpoints with the result.
    int row = item.IsOk() ? BreakpointsList->ItemToRow(item) : -1;
    int rows = BreakpointsList->GetItemCount();
    return row >= 0 && row < rows && static_cast<size_t>(row) < Feature->Breakpoints.size() ? row : -1;
}

void DebuggerBreakpointPanelClass::OnDeleteButton(wxCommandEvent&) {
    int row = BreakpointsList->GetSelectedRow();
    // Without a selection the row is negative and nothing happens.
    if (row < 0 || row >= BreakpointsList->GetItemCount() ||
        static_cast<size_t>(row) >= Feature->Breakpoints.size()) {
        return;
    }
    // A copy: the removal erases the record it names.
    BreakpointWithHandleClass copy = Feature->Breakpoints[row];
    View->BreakpointRemove(copy);
    // Taking out the same position keeps the later rows in step with the records, which have moved
    // up by one.
    BreakpointsList->DeleteItem(row);
}

void DebuggerBreakpointPanelClass::OnToggleAllButton(wxCommandEvent&) {
    // One press gives all breakpoints the same state: if at least one was found disabled they are
    // all enabled, otherwise all are disabled.
    bool enable = !AllEnabled;
    for (size_t i = 0; i < Feature->Breakpoints.size(); ++i) {
        if (enable) {
            View->BreakpointEnable(Feature->Breakpoints[i]);
        } else {
            View->BreakpointDisable(Feature->Breakpoints[i]);
        }
        if (static_cast<int>(i) < BreakpointsList->GetItemCount()) {
            // The toolkit reports this change as the user's; it was done already.
            IsSettingToggles = true;
            BreakpointsList->SetToggleValue(enable, static_cast<unsigned>(i), 0);
            IsSettingToggles = false;
        }
    }
    AllEnabled = enable;
}

void DebuggerBreakpointPanelClass::OnItemValueChanged(wxDataViewEvent& event) {
    // A change made by OnToggleAllButton must not come back here, or each breakpoint would be
    // switched a second time.
    if (event.GetColumn() != 0 || IsSettingToggles) {
        return;
    }
    int row = RowOf(event.GetItem());
    if (row < 0) {
        return;
    }
    // The box already holds its new state when this event arrives, so it tells what to do.
    if (BreakpointsList->GetToggleValue(row, 0)) {
        View->BreakpointEnable(Feature->Breakpoints[row]);
    } else {
        View->BreakpointDisable(Feature->Breakpoints[row]);
    }
}

void DebuggerBreakpointPanelClass::OnItemActivated(wxDataViewEvent& event) {
    int row = RowOf(event.GetItem());
    if (row >= 0) {
        Feature->OpenBreakpointFile(Feature->Breakpoints[row]);
    }
}

}  // namespace qvn
