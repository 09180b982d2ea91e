/*
 * Shows a SQL result in a wxGrid through a table that reads cells from the shared result on
 * demand. FillGridWithSqlResult installs the table if needed, gives it the result and sizes the
 * columns; AppendRows later adds batches to that same result. The table caches column widths with
 * the number of rows measured, so repeated sizing measures just the rows not seen yet. Cell edits
 * go into the shared result, where its other holders see them. A custom renderer draws plain
 * one-line cells by a shorter path.
 */
#include "features/sql_browser/sql_result_grid_class.h"

#include <algorithm>

#include <wx/dcclient.h>

namespace qvn {

SqlResultGridTableClass::SqlResultGridTableClass() : RowCount(0), ErrorShown(false), SampledMargin(0) {}

// The two numbers depend on the message: deletions pass position and count, additions pass the
// count first. A zero count, or a table not yet attached to a grid, sends nothing.
void SqlResultGridTableClass::Notify(int message, int first, int second) {
    bool deleted = message == wxGRIDTABLE_NOTIFY_ROWS_DELETED || message == wxGRIDTABLE_NOTIFY_COLS_DELETED;
    if ((deleted ? second : first) <= 0 || !GetView()) {
        return;
    }
    wxGridTableMessage note(this, message, first, second);
    GetView()->ProcessTableMessage(note);
}

// The old sizes are taken before the reset because the deletion messages need them: from 100 rows
// and 3 columns, the grid is told that 100 rows and then 3 columns are gone. A null result leaves
// the grid empty.
void SqlResultGridTableClass::Show(std::shared_ptr<SqlResultClass> result) {
    int oldRows = static_cast<int>(RowCount);
    int oldColumns = static_cast<int>(Columns.size());
    Result = std::move(result);
    Columns.clear();
    RowCount = 0;
    ErrorShown = false;
    SampledRows.clear();
    SampledWidths.clear();
    Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, oldRows);
    Notify(wxGRIDTABLE_NOTIFY_COLS_DELETED, 0, oldColumns);
    if (!Result) {
        return;
    }
    // An error takes over the grid as a single cell only when there are no rows; otherwise the
    // rows are shown and the error text isn't.
    if (!Result->Error.isEmpty() && Result->Empty()) {
        ErrorShown = true;
        Columns.push_back(_("Error Message"));
        RowCount = 1;
    } else {
        for (const UnicodeString& name : Result->ColumnNames) {
            Columns.push_back(IcuToWx(name));
        }
        RowCount = Result->RowCount();
    }
    Notify(wxGRIDTABLE_NOTIFY_COLS_APPENDED, static_cast<int>(Columns.size()), 0);
    Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, static_cast<int>(RowCount), 0);
}

void SqlResultGridTableClass::AppendRows(SqlResultClass& batch) {
    if (!Result || ErrorShown || batch.Empty()) {
        return;
    }
    // The count before the move gives the size of the message: 200 rows plus a batch of 50 report
    // 50 appended.
    size_t from = Result->RowCount();
    Result->MoveRowsFrom(batch);
    Result->HasRows = true;
    RowCount = Result->RowCount();
    Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, static_cast<int>(RowCount - from), 0);
}

int32_t SqlResultGridTableClass::LongestValue(int column) const {
    if (!Result || column < 0 || column >= static_cast<int>(Columns.size())) {
        return 0;
    }
    if (ErrorShown) {
        return column == 0 ? Result->Error.length() : 0;
    }
    return Result->LongestValue(static_cast<size_t>(column));
}

// A sampled count of -1 means that not even the label is measured. With margin 10, a 40-pixel
// label gives 60, and a 55-pixel cell then gives max(60, 65) = 65. Asking for fewer rows than were
// already sampled returns the width of the larger sample.
int SqlResultGridTableClass::SampleWidth(int column, int rows, wxDC& dc, const wxFont& labelFont,
                                         const wxFont& cellFont, int margin) {
    if (column < 0 || column >= static_cast<int>(Columns.size())) {
        return 0;
    }
    if (SampledRows.size() != Columns.size() || SampledMargin != margin || SampledLabelFont != labelFont ||
        SampledCellFont != cellFont) {
        SampledRows.assign(Columns.size(), -1);
        SampledWidths.assign(Columns.size(), 0);
        SampledLabelFont = labelFont;
        SampledCellFont = cellFont;
        SampledMargin = margin;
    }
    int& done = SampledRows[column];
    int& width = SampledWidths[column];
    if (done < 0) {
        dc.SetFont(labelFont);
        width = dc.GetMultiLineTextExtent(GetColLabelValue(column)).GetWidth() + 2 * margin;
        done = 0;
    }
    rows = std::min(rows, GetNumberRows());
    if (done < rows) {
        dc.SetFont(cellFont);
        for (; done < rows; ++done) {
            width = std::max(width, dc.GetMultiLineTextExtent(GetValue(done, column)).GetWidth() + margin);
        }
    }
    return width;
}

int SqlResultGridTableClass::GetNumberRows() {
    return static_cast<int>(RowCount);
}

int SqlResultGridTableClass::GetNumberCols() {
    return static_cast<int>(Columns.size());
}

wxString SqlResultGridTableClass::GetValue(int row, int col) {
    if (!Result || row < 0 || col < 0 || row >= static_cast<int>(RowCount)) {
        return wxString();
    }
    if (ErrorShown) {
        return col == 0 ? IcuToWx(Result->Error) : wxString();
    }
    std::string_view text = Result->Cell(static_cast<size_t>(row), static_cast<size_t>(col));
    return wxString::FromUTF8(text.data(), text.size());
}

void SqlResultGridTableClass::SetValue(int row, int col, const wxString& value) {
    if (!Result || row < 0 || col < 0 || row >= static_cast<int>(RowCount)) {
        return;
    }
    if (ErrorShown) {
        if (col == 0) {
            Result->Error = WxToIcu(value);
        }
        return;
    }
    Result->SetCell(static_cast<size_t>(row), static_cast<size_t>(col), WxToChar(value));
    // An edit within the sampled rows makes the cached width stale. With 50 rows sampled, editing
    // row 10 forces a new measurement, while row 80 has not been measured yet and needs none.
    if (col < static_cast<int>(SampledRows.size()) && row < SampledRows[col]) {
        SampledRows[col] = -1;
    }
}

bool SqlResultGridTableClass::IsEmptyCell(int row, int col) {
    return GetValue(row, col).empty();
}

wxString SqlResultGridTableClass::GetColLabelValue(int col) {
    return col >= 0 && col < static_cast<int>(Columns.size()) ? Columns[col] : wxString();
}

wxString SqlResultGridTableClass::GetRowLabelValue(int row) {
    return wxString::Format("%d", row + 1);
}

void SqlResultCellRendererClass::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row,
                                      int col, bool isSelected) {
    int hAlign = wxALIGN_INVALID;
    int vAlign = wxALIGN_INVALID;
    attr.GetAlignment(&hAlign, &vAlign);
    wxString text = grid.GetCellValue(row, col);
    // Other alignments, other fit modes and text with line breaks go to the stock renderer.
    // Turning off cell overflow in FillGridWithSqlResult sets the clip mode this test looks for.
    if (!attr.GetFitMode().IsClip() || hAlign != wxALIGN_LEFT || vAlign != wxALIGN_TOP ||
        text.find('\n') != wxString::npos) {
        wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
        return;
    }
    // The background, as the stock renderer draws it.
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    if (text.empty()) {
        return;
    }
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    // The text box is the cell less one pixel all round; the text starts one
    // pixel inside it.
    wxRect box = rect;
    box.Inflate(-1);
    wxDCClipper clip(dc, box);
    dc.DrawText(text, box.x + 1, box.y + 1);
}

SqlResultGridTableClass* SqlResultTable(wxGrid* grid) {
    if (auto* table = dynamic_cast<SqlResultGridTableClass*>(grid->GetTable())) {
        return table;
    }
    // The grid takes ownership of the table, the renderer and the editor. Later calls find the
    // table by its type and return it, so nothing is registered twice for it.
    auto* table = new SqlResultGridTableClass();
    grid->SetTable(table, true);
    grid->RegisterDataType(wxGRID_VALUE_STRING, new SqlResultCellRendererClass(), new wxGridCellTextEditor());
    return table;
}

namespace {

// The widths of SizeSqlResultColumns, set on the grid when `apply`.
void MeasureSqlResultColumns(wxGrid* grid, bool longRule, bool apply) {
    SqlResultGridTableClass* table = SqlResultTable(grid);
    wxClientDC dc(grid->GetGridWindow());
    const wxFont cellFont = grid->GetDefaultCellFont();
    const wxFont labelFont = grid->GetLabelFont();
    // The margins wxGrid leaves around a cell's and a label's text.
    const int margin = 10;
    for (int column = 0; column < grid->GetNumberCols(); ++column) {
        int width = kLongColumnWidth;
        // Under the long rule, a column whose longest value exceeds kLongValueLength gets the
        // fixed width unmeasured; a value of exactly that length is still measured.
        if (!longRule || table->LongestValue(column) <= kLongValueLength) {
            width = table->SampleWidth(column, kWidthSampleRows, dc, labelFont, cellFont, margin);
        }
        if (apply) {
            grid->SetColMinimalWidth(column, width);
            grid->SetColSize(column, width);
        }
    }
}

}  // namespace

void SizeSqlResultColumns(wxGrid* grid, bool longRule) {
    MeasureSqlResultColumns(grid, longRule, true);
}

// Fills the table's width cache without resizing the grid, so a later SizeSqlResultColumns with
// the same fonts finds these rows already measured.
void SampleSqlResultColumns(wxGrid* grid, bool longRule) {
    MeasureSqlResultColumns(grid, longRule, false);
}

// Show must come before the sizing, as it replaces the columns and drops the cached widths. The
// batch holds back repainting until both are done.
void FillGridWithSqlResult(wxGrid* grid, std::shared_ptr<SqlResultClass> result) {
    grid->BeginBatch();
    SqlResultGridTableClass* table = SqlResultTable(grid);
    grid->SetDefaultCellOverflow(false);
    table->Show(std::move(result));
    SizeSqlResultColumns(grid, true);
    grid->EndBatch();
}

void FillGridWithSqlResult(wxGrid* grid, const SqlResultClass& result) {
    FillGridWithSqlResult(grid, std::make_shared<SqlResultClass>(result));
}

}  // namespace qvn
