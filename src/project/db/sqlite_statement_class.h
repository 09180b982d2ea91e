// A prepared statement of SQLite itself on the connection of an open SOCI
// session, for the per-row inserts of the indexes: binding a text or an int
// and stepping costs no SOCI conversion layer, which matters for the hundreds
// of thousands of rows a project walk writes.
//
// Errors: Prepare and Run throw std::runtime_error carrying SQLite's message,
// so that an index catches them like the SOCI errors of its other statements.
//
// Threads: the thread that owns the session. The session must outlive the
// statement (or the statement is released first).
#pragma once

#include <soci/soci.h>

#include <string>

namespace sqlite_api {
struct sqlite3;
struct sqlite3_mutex;
struct sqlite3_stmt;
}  // namespace sqlite_api

namespace qvn {

// "head VALUES (?, ...), (?, ...), ..." with `rows` groups of `columns`
// parameters: one statement that inserts many rows keeps SQLite's cursors
// open from row to row.
std::string SqliteManyRowsSql(const std::string& head, int columns, int rows);

// Holds the mutex of the session's connection while it lives. SQLite takes
// that mutex in every bind and step; taken again by the thread that holds it,
// it costs no atomic operation: the many binds of a run of inserts go faster.
// Nothing if the session is not an open SQLite session. The thread that owns
// the session, which no other thread uses meanwhile anyway.
class SqliteConnectionHoldClass {
public:
    explicit SqliteConnectionHoldClass(soci::session& session);
    ~SqliteConnectionHoldClass();
    SqliteConnectionHoldClass(const SqliteConnectionHoldClass&) = delete;
    SqliteConnectionHoldClass& operator=(const SqliteConnectionHoldClass&) = delete;

private:
    sqlite_api::sqlite3_mutex* Mutex = nullptr;
};

class SqliteStatementClass {
public:
    SqliteStatementClass() = default;
    ~SqliteStatementClass();

    SqliteStatementClass(const SqliteStatementClass&) = delete;
    SqliteStatementClass& operator=(const SqliteStatementClass&) = delete;

    // Prepares `sql` on the session's connection, finalizing any earlier
    // statement. Throws when the session is not an open SQLite session or
    // SQLite refuses the text (a missing table, for instance).
    void Prepare(soci::session& session, const std::string& sql);
    bool IsPrepared() const { return Stmt != nullptr; }
    // Finalizes the statement; preparing again is allowed.
    void Release();

    // Parameters count from 1, as in SQLite. A text is copied by SQLite.
    void BindInt(int index, long long value);
    void BindText(int index, const std::string& value);
    // The same without a copy: the bytes of `value` must stay as they are
    // until the statement has been stepped and reset, or bound again.
    void BindStaticText(int index, const std::string& value);
    void BindStaticText(int index, const char* data, size_t size);

    // Steps once: true when a row is waiting (read it with the Column calls,
    // then call Step again or Reset), false when the statement is done (it is
    // reset then). Throws on an error, after resetting.
    bool Step();
    // Runs the statement to its end and resets it (an INSERT, UPDATE, DELETE).
    void Run();
    void Reset();

    long long ColumnInt(int index) const;
    bool ColumnIsNull(int index) const;
    std::string ColumnText(int index) const;
    // The column's value kind, for reading a row without converting it.
    enum ColumnTypes { COLUMN_INTEGER, COLUMN_NULL, COLUMN_OTHER };
    ColumnTypes ColumnType(int index) const;
    // The column as text without a copy, its length in size: valid until the
    // next Step, Reset or call on that column; nullptr for a NULL.
    const char* ColumnTextData(int index, int& size) const;
    // The same for the column's bytes as a blob; nullptr for a NULL or an
    // empty blob (size 0).
    const void* ColumnBlobData(int index, int& size) const;

    // The row id of the connection's last insert.
    long long LastInsertId() const;
    // The rows the connection's last finished INSERT, UPDATE or DELETE changed
    // (0 after an INSERT OR IGNORE that skipped its row).
    int Changes() const;

private:
    void Throw(const char* what);

    sqlite_api::sqlite3* Db = nullptr;
    sqlite_api::sqlite3_stmt* Stmt = nullptr;
};

}  // namespace qvn
