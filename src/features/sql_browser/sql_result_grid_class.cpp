#include "features/sql_browser/sql_result_grid_class.h"

#include <algorithm>

#include <wx/dcclient.h>

namespace qvn {

SqlResultGridTableClass::SqlResultGridTableClass() : RowCount(0), ErrorShown(false) {}

void SqlResultGridTableClass::Notify(int message, int first, int second) {
    bool deleted = message == wxGRIDTABLE_NOTIFY_ROWS_DELETED || message == wxGRIDTABLE_NOTIFY_COLS_DELETED;
    if ((deleted ? second : first) <= 0 || !GetView()) {
        return;
    }
    wxGridTableMessage note(this, message, first, second);
    GetView()->ProcessTableMessage(note);
}

void SqlResultGridTableClass::Show(std::shared_ptr<SqlResultClass> result) {
    int oldRows = static_cast<int>(RowCount);
    int oldColumns = static_cast<int>(Columns.size());
    Result = std::move(result);
    Columns.clear();
    Longest.clear();
    RowCount = 0;
    ErrorShown = false;
    Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, 0, oldRows);
    Notify(wxGRIDTABLE_NOTIFY_COLS_DELETED, 0, oldColumns);
    if (!Result) {
        return;
    }
    if (!Result->Error.isEmpty() && Result->StringResults.empty()) {
        ErrorShown = true;
        Columns.push_back(_("Error Message"));
        Longest.push_back(Result->Error.length());
        RowCount = 1;
    } else {
        for (const UnicodeString& name : Result->ColumnNames) {
            Columns.push_back(IcuToWx(name));
            Longest.push_back(0);
        }
        RowCount = Result->StringResults.size();
        MeasureRows(0);
    }
    Notify(wxGRIDTABLE_NOTIFY_COLS_APPENDED, static_cast<int>(Columns.size()), 0);
    Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, static_cast<int>(RowCount), 0);
}

void SqlResultGridTableClass::MeasureRows(size_t from) {
    const auto& rows = Result->StringResults;
    for (size_t row = from; row < rows.size(); ++row) {
        size_t n = std::min(rows[row].size(), Longest.size());
        for (size_t column = 0; column < n; ++column) {
            Longest[column] = std::max(Longest[column], rows[row][column].length());
        }
    }
}

void SqlResultGridTableClass::AppendRows(SqlResultClass& batch) {
    if (!Result || ErrorShown || batch.StringResults.empty()) {
        return;
    }
    size_t from = Result->StringResults.size();
    auto& rows = Result->StringResults;
    rows.insert(rows.end(), std::make_move_iterator(batch.StringResults.begin()),
                std::make_move_iterator(batch.StringResults.end()));
    auto& kinds = Result->CellKindResults;
    kinds.insert(kinds.end(), std::make_move_iterator(batch.CellKindResults.begin()),
                 std::make_move_iterator(batch.CellKindResults.end()));
    batch.StringResults.clear();
    batch.CellKindResults.clear();
    Result->HasRows = true;
    MeasureRows(from);
    RowCount = rows.size();
    Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, static_cast<int>(RowCount - from), 0);
}

int32_t SqlResultGridTableClass::LongestValue(int column) const {
    return column >= 0 && column < static_cast<int>(Longest.size()) ? Longest[column] : 0;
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
    const std::vector<UnicodeString>& values = Result->StringResults[row];
    return col < static_cast<int>(values.size()) ? IcuToWx(values[col]) : wxString();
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
    std::vector<UnicodeString>& values = Result->StringResults[row];
    if (col < static_cast<int>(values.size())) {
        values[col] = WxToIcu(value);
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

SqlResultGridTableClass* SqlResultTable(wxGrid* grid) {
    if (auto* table = dynamic_cast<SqlResultGridTableClass*>(grid->GetTable())) {
        return table;
    }
    auto* table = new SqlResultGridTableClass();
    grid->SetTable(table, true);
    return table;
}

void SizeSqlResultColumns(wxGrid* grid, bool longRule) {
    SqlResultGridTableClass* table = SqlResultTable(grid);
    wxClientDC dc(grid->GetGridWindow());
    const wxFont cellFont = grid->GetDefaultCellFont();
    const wxFont labelFont = grid->GetLabelFont();
    const int rows = std::min(grid->GetNumberRows(), kWidthSampleRows);
    // The margins wxGrid leaves around a cell's and a label's text.
    const int margin = 10;
    for (int column = 0; column < grid->GetNumberCols(); ++column) {
        int width = kLongColumnWidth;
        if (!longRule || table->LongestValue(column) <= kLongValueLength) {
            dc.SetFont(labelFont);
            width = dc.GetMultiLineTextExtent(table->GetColLabelValue(column)).GetWidth() + 2 * margin;
            dc.SetFont(cellFont);
            for (int row = 0; row < rows; ++row) {
                width = std::max(width, dc.GetMultiLineTextExtent(table->GetValue(row, column)).GetWidth() + margin);
            }
        }
        grid->SetColMinimalWidth(column, width);
        grid->SetColSize(column, width);
    }
}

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
