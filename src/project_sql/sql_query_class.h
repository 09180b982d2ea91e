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

#include "project/string_conversions.h"
#include <wx/longlong.h>

#include <functional>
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
    // What a cell of StringResults holds.
    enum CellKinds : unsigned char {
        CELL_VALUE = 0,  // the value as text
        CELL_NULL = 1,   // NULL; the text is "<NULL>"
        CELL_BLOB = 2,   // a BLOB; the text is its X'..' literal
    };

    SqlResultClass();
    virtual ~SqlResultClass();

    // The kind of a cell; CELL_VALUE outside the rows.
    int CellKind(size_t row, size_t column) const;

    UnicodeString Error;
    // Every fetched row, one text per column, in fetch order.
    std::vector<std::vector<UnicodeString>> StringResults;
    // One kind per cell of StringResults (CellKinds).
    std::vector<std::vector<unsigned char>> CellKindResults;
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
