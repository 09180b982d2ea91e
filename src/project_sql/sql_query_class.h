// Runs one SQL statement on an SQLite connection and turns what comes back
// into a SqlResultClass: success or SQLite's error, the affected rows, the
// column names and origins, and every row as text with a kind per cell.
//
// Values read as SQLite stores them: integers in full, REAL in its shortest
// form that reads back to the same double, text unchanged, a BLOB as the SQL
// literal X'..' (flagged), NULL as "<NULL>" (flagged, so that it is told apart
// from the text "<NULL>").
//
// Errors: no SQL error leaves these classes as an exception; each goes into
// the result's Error or the error text of Connect.
//
// Threads: a query object, its session and a result belong to one thread at a
// time. sqlite3_interrupt on the session's handle may come from another
// thread (the task's cancel).
#pragma once

#include <soci/soci.h>
#include <unicode/unistr.h>

#include "project/text/string_conversions.h"
#include <wx/longlong.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "project_sql/database_tag_class.h"

namespace qvn {

// Where a result column comes from; both empty for an expression.
struct SqlColumnOriginClass {
    UnicodeString Table;
    UnicodeString Column;
};

class SqlResultClass {
public:
    // What a cell holds.
    enum CellKinds : unsigned char {
        CELL_VALUE = 0,  // the value as text
        CELL_NULL = 1,   // NULL; the text is "<NULL>"
        CELL_BLOB = 2,   // a BLOB; the text is its X'..' literal
    };

    SqlResultClass();
    virtual ~SqlResultClass();

    // ---- the rows ------------------------------------------------------------
    // Every row has Width() cells, set before the first row (SetWidth, or the
    // query from its columns). The cells' texts are valid UTF-8, kept in
    // blocks of contiguous text with one end offset and one kind per cell: a
    // large result costs a few allocations instead of one string per value,
    // and a full block is followed by a larger one, never copied.

    // Cells per row; changing it drops the rows.
    void SetWidth(size_t width);
    size_t Width() const { return CellWidth; }
    size_t RowCount() const { return Rows; }
    bool Empty() const { return Rows == 0; }

    // Adds one cell to the row being built (a new row after Width() cells).
    // `utf8` must be valid UTF-8 (the query makes it so); `utf16Length` is its
    // length in UTF-16 units when the caller knows it, else -1.
    void AddCell(const char* utf8, size_t length, unsigned char kind = CELL_VALUE, int32_t utf16Length = -1);
    // Adds a whole row: Width() texts (missing ones empty, extra ones dropped),
    // all CELL_VALUE.
    void AddRow(const std::vector<UnicodeString>& cells);

    // The cell's UTF-8 text; empty outside the rows. Valid until the rows change.
    std::string_view Cell(size_t row, size_t column) const;
    UnicodeString CellText(size_t row, size_t column) const;
    // The kind of a cell; CELL_VALUE outside the rows.
    int CellKind(size_t row, size_t column) const;
    // The texts and kinds of one row; empty outside the rows.
    std::vector<UnicodeString> RowTexts(size_t row) const;
    std::vector<unsigned char> RowKinds(size_t row) const;
    // Replaces the text of one cell, keeping its kind.
    void SetCell(size_t row, size_t column, const std::string& utf8);
    // The longest text of the column in UTF-16 units, over every row.
    int32_t LongestValue(size_t column) const;

    // Moves the rows of `other` after these rows; `other` keeps its width and
    // is left without rows. Nothing moves when the widths differ or a row of
    // these is unfinished.
    void MoveRowsFrom(SqlResultClass& other);

    UnicodeString Error;
    // The column names, also for a statement that returned no row.
    std::vector<UnicodeString> ColumnNames;
    // The distinct source tables of the columns, in order of first appearance.
    std::vector<UnicodeString> TableNames;
    // Per column: its source table and column.
    std::vector<SqlColumnOriginClass> ColumnOrigins;
    UnicodeString Query;
    // Milliseconds the statement took with all its rows (set by the task).
    wxLongLong QueryTime;
    // The statement's 1-based line in the SQL text (set by the task).
    int LineNumber;
    // Rows the statement changed; 0 for statements that change nothing.
    int AffectedRows;
    // The statement was prepared and ran; a failure after its first rows
    // leaves it set, with the failure in Error and the rows read kept.
    bool Success;
    // The statement produced at least one row.
    bool HasRows;

private:
    // Consecutive rows: the texts one after another, Ends[i] the end of cell
    // i's text (its start the end of cell i - 1, or 0). Text and Ends are
    // reserved when the block opens and do not grow past that.
    struct BlockClass {
        size_t FirstRow = 0;
        size_t Cells = 0;
        std::string Text;
        std::vector<uint32_t> Ends;
        std::vector<unsigned char> Kinds;
    };

    // The block holding the row and the cell's index in it; null outside.
    const BlockClass* Find(size_t row, size_t column, size_t& index) const;
    // The block with room for one more cell of that length.
    BlockClass& OpenBlock(size_t length);

    std::vector<BlockClass> Blocks;
    std::vector<int32_t> Longest;
    size_t CellWidth;
    size_t Rows;
    // Cells of the row being built.
    size_t PendingCells;
};

// Receives the rows read so far while a statement runs; it may move them out
// of the result (they are then not in the final result).
using SqlRowBatchHandler = std::function<void(SqlResultClass& result)>;

class SqlQueryClass {
public:
    // Rows read before the first batch goes out: about a screenful.
    static constexpr size_t kFirstBatchRows = 100;
    // Milliseconds between later batches.
    static constexpr int kBatchIntervalMs = 50;

    // Opens `session` on the existing SQLite file of DatabaseTag, sets the
    // busy timeout and checks that the file is a database. False with `error`
    // set for another driver ("bad driver"), an empty or missing file, a file
    // that is not a database; the session is then closed. Never creates a file.
    bool Connect(soci::session& session, UnicodeString& error);

    // Runs exactly one statement of `query` on the open session. A text whose
    // tail holds more than blanks, comments and semicolons is not run at all:
    // Success false, Error names the tail. Returns the result's Success.
    // With a batch handler, it is called with the rows read so far after the
    // first kFirstBatchRows rows, then every kBatchIntervalMs while reading.
    bool Execute(soci::session& session, SqlResultClass& result, const UnicodeString& query,
                 const SqlRowBatchHandler& onRows = SqlRowBatchHandler());

    DatabaseTagClass DatabaseTag;
};

}  // namespace qvn
