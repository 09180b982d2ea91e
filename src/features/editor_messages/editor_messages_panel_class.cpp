/*
 * Builds the message grid and keeps it bounded and readable as records arrive. The base class lays
 * out the controls, and the derived class replaces the grid's starting shape with four columns.
 * AddMessage then drops an old row if needed, splits the text, appends the row and fits its height
 * and the columns. Clearing removes the rows but keeps the columns and their headings.
 */
#include "features/editor_messages/editor_messages_panel_class.h"

#include <wx/datetime.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>

#include "project/state/errors.h"

namespace qvn {

EditorMessagesGeneratedPanelClass::EditorMessagesGeneratedPanelClass(wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(760, 401), wxTAB_TRAVERSAL) {
    auto* sizer = new wxFlexGridSizer(1, 0, 0);
    sizer->AddGrowableCol(0);
    // Rows count from 0 in this one-column sizer: title, button, grid. Row 2 is therefore the
    // grid, which takes the spare height.
    sizer->AddGrowableRow(2);
    Label = new wxStaticText(this, wxID_ANY, _("Editor Messages"));
    sizer->Add(Label, 0, wxALL, 5);
    ClearButton = new wxButton(this, wxID_ANY, _("Clear"));
    sizer->Add(ClearButton, 0, wxALL, 5);
    Grid = new wxGrid(this, wxID_ANY);
    Grid->CreateGrid(5, 5);
    Grid->EnableEditing(true);
    Grid->EnableGridLines(true);
    Grid->EnableDragGridSize(false);
    Grid->SetColLabelSize(30);
    Grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    Grid->EnableDragColMove(true);
    Grid->EnableDragColSize(true);
    Grid->SetRowLabelSize(80);
    Grid->SetRowLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    Grid->EnableDragRowSize(true);
    Grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_TOP);
    sizer->Add(Grid, 1, wxALL | wxEXPAND, 5);
    SetSizer(sizer);
    Layout();
    // The pointer names a virtual method, so a click runs the derived class's override.
    ClearButton->Bind(wxEVT_BUTTON, &EditorMessagesGeneratedPanelClass::OnClearButton, this);
}

EditorMessagesPanelClass::EditorMessagesPanelClass(wxWindow* parent, int id)
    : EditorMessagesGeneratedPanelClass(parent, id) {
    // CreateGrid has already run in the base constructor, so the 5 by 5 grid is emptied and
    // reshaped instead of being created again.
    Grid->DeleteRows(0, Grid->GetNumberRows());
    Grid->DeleteCols(0, Grid->GetNumberCols());
    Grid->AppendCols(4);
    Grid->SetColLabelValue(0, _("Message"));
    Grid->SetColLabelValue(1, _("Fix"));
    Grid->SetColLabelValue(2, _("Severity"));
    Grid->SetColLabelValue(3, _("Time"));
}

wxString EditorMessagesSeverity(int level) {
    switch (level) {
    case wxLOG_FatalError:
        return _("Fatal Error");
    case wxLOG_Error:
        return _("Error");
    case wxLOG_Warning:
        return _("Warning");
    case wxLOG_Message:
        return _("Message");
    case wxLOG_Info:
        return _("Info");
    case wxLOG_Debug:
        return _("Debug");
    case wxLOG_Trace:
        return _("Trace");
    default:
        return wxString();
    }
}

void EditorMessagesPanelClass::AddMessage(int level, const wxString& message, time_t time) {
    // The test runs before the append: 1000 rows grow to 1001, and from then on each new row
    // pushes out row 0.
    if (Grid->GetNumberRows() > EDITOR_MESSAGES_MAX_ROWS) {
        Grid->DeleteRows(0, 1);
    }
    wxString error;
    wxString fix;
    SplitErrorAndFix(message, error, fix);
    wxString timeText;
    if (time != static_cast<time_t>(-1)) {
        timeText = wxDateTime(time).FormatISOTime();
    }
    if (!Grid->AppendRows(1)) {
        return;
    }
    int row = Grid->GetNumberRows() - 1;
    // Without this a long message would be drawn across an empty fix cell beside it.
    Grid->SetCellOverflow(row, 0, false);
    Grid->SetCellValue(row, 0, error);
    Grid->SetCellValue(row, 1, fix);
    Grid->SetCellValue(row, 2, EditorMessagesSeverity(level));
    Grid->SetCellValue(row, 3, timeText);
    // Only the new row's height can change; the columns fit every row.
    Grid->AutoSizeRow(row, false);
    FitColumnsTo(row);
    Layout();
}

// The first row, also after a clear, fits all columns afresh; later rows only trigger a new fit
// where they need more room. With a column 100 wide, a text of 84 gives exactly 100 and changes
// nothing, while 85 gives 101 and has the column measured again.
void EditorMessagesPanelClass::FitColumnsTo(int row) {
    if (Grid->GetNumberRows() == 1) {
        Grid->AutoSizeColumns(false);
        return;
    }
    // Measuring every row on each append would make a full log slow to add
    // to (a burst of a thousand messages took minutes); a column is measured
    // again only when the new cell, with the grid's margin, is wider than it.
    const int margin = 16;
    wxClientDC dc(Grid->GetGridWindow());
    for (int column = 0; column < Grid->GetNumberCols(); ++column) {
        dc.SetFont(Grid->GetCellFont(row, column));
        wxCoord width = 0;
        wxCoord height = 0;
        dc.GetMultiLineTextExtent(Grid->GetCellValue(row, column), &width, &height);
        if (width + margin > Grid->GetColSize(column)) {
            Grid->AutoSizeColumn(column, false);
        }
    }
}

void EditorMessagesPanelClass::OnClearButton(wxCommandEvent&) {
    // An empty grid has no row 0 to delete from.
    if (Grid->GetNumberRows() > 0) {
        Grid->DeleteRows(0, Grid->GetNumberRows());
    }
}

}  // namespace qvn
