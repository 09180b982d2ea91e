// The result grids of the SQL browser: a grid table that reads its cells from
// one SqlResultClass (no grid cell per value: 100,000 rows stay in the
// result's text blocks, and only the cells drawn become wxStrings), and the
// routine that shows a result in a grid with the column widths of the browser.
//
// Threads: GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/grid.h>
#include <wx/generic/gridctrl.h>

#include "project_sql/sql_query_class.h"

namespace qvn {

class SqlResultGridTableClass : public wxGridTableBase {
public:
    SqlResultGridTableClass();

    // Shows the result (kept, not copied): one "Error Message" column and row
    // for a failed result without rows, else one column per column name
    // (also when there is no row) and its rows. The grid is told of the change.
    void Show(std::shared_ptr<SqlResultClass> result);

    // Moves the rows of `batch` (of the shown result's width) to the end of
    // the shown result's rows (the batch is left without rows) and tells the grid.
    void AppendRows(SqlResultClass& batch);

    // The shown result; null before the first Show.
    const std::shared_ptr<SqlResultClass>& ShownResult() const { return Result; }
    // Whether the shown result is drawn as its error text.
    bool ShowsError() const { return ErrorShown; }
    // The longest value of the column in UTF-16 units, over every row shown.
    int32_t LongestValue(int column) const;
    // The width in pixels of the column's title (label font, 2 * margin) and
    // of the first `rows` values (cell font, 1 * margin), whichever is widest.
    // Each text is measured once per shown result: a later call measures only
    // the rows not measured before (again all after a font or text change).
    int SampleWidth(int column, int rows, wxDC& dc, const wxFont& labelFont, const wxFont& cellFont, int margin);

    int GetNumberRows() override;
    int GetNumberCols() override;
    wxString GetValue(int row, int col) override;
    // Edits change the shown text only.
    void SetValue(int row, int col, const wxString& value) override;
    bool IsEmptyCell(int row, int col) override;
    wxString GetColLabelValue(int col) override;
    // The 1-based row number.
    wxString GetRowLabelValue(int row) override;

private:
    // Tells the grid; `first` and `second` as wxGridTableMessage takes them.
    void Notify(int message, int first, int second);

    std::shared_ptr<SqlResultClass> Result;
    std::vector<wxString> Columns;
    size_t RowCount;
    bool ErrorShown;
    // What SampleWidth measured: per column the rows measured and the width.
    std::vector<int> SampledRows;
    std::vector<int> SampledWidths;
    wxFont SampledLabelFont;
    wxFont SampledCellFont;
    int SampledMargin;
};

// Draws a cell as wxGridCellStringRenderer does, to the pixel. A one-line
// text aligned left and top, clipped, is drawn without measuring it first
// (the stock renderer measures every line twice before drawing it); any other
// cell goes to the stock renderer.
class SqlResultCellRendererClass : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxGridCellRenderer* Clone() const override { return new SqlResultCellRendererClass(); }
};

// Values longer than this (UTF-16 units) fix their column at kLongColumnWidth
// pixels instead of sizing it to its texts.
constexpr int32_t kLongValueLength = 50;
constexpr int kLongColumnWidth = 50;
// Rows measured for a column's width.
constexpr int kWidthSampleRows = 200;

// The grid's table as a result table: the grid's own when it is one, else a
// new one that the grid then owns, drawn by SqlResultCellRendererClass.
SqlResultGridTableClass* SqlResultTable(wxGrid* grid);

// Sizes every column to its title and the first kWidthSampleRows rows, each
// set as the column's minimum; with the long rule a column holding a value
// longer than kLongValueLength is fixed at kLongColumnWidth pixels instead.
void SizeSqlResultColumns(wxGrid* grid, bool longRule);
// Measures what SizeSqlResultColumns would, leaving the widths alone: done
// while rows stream in, it leaves the final sizing little to measure.
void SampleSqlResultColumns(wxGrid* grid, bool longRule);

// Shows the result in the grid, inside one batch: the columns and rows of
// SqlResultGridTableClass::Show, then the widths with the long rule.
void FillGridWithSqlResult(wxGrid* grid, std::shared_ptr<SqlResultClass> result);
// The same with a copy of the result.
void FillGridWithSqlResult(wxGrid* grid, const SqlResultClass& result);

}  // namespace qvn
