/*
 * Wraps a native SQLite statement whose lifetime follows its object, next to a builder for
 * multi-row VALUES text and a scoped hold on the connection's mutex. A statement is prepared,
 * bound and stepped; columns are readable only while Step has returned true. Step resets the
 * statement when the rows end, so it can be bound and run again without a new Prepare. SQLite
 * failures in preparing, binding and stepping are thrown as std::runtime_error.
 */
#include "project/db/sqlite_statement_class.h"

#include "project/db/sqlite.h"

#include <stdexcept>

namespace qvn {

// SQLite's own macros (SQLITE_TRANSIENT) name its types unqualified.
using namespace sqlite_api;

// With 2 columns and 3 rows, the head is followed by " VALUES (?, ?), (?, ?), (?, ?)". Counting
// from 0, the value for a row and column binds at row * columns + column + 1, so row 2, column 1
// is parameter 6. Both counts must be at least 1 to give valid SQL.
std::string SqliteManyRowsSql(const std::string& head, int columns, int rows) {
    std::string group = "(";
    for (int column = 0; column < columns; ++column) {
        group += column == 0 ? "?" : ", ?";
    }
    group += ")";
    std::string sql = head + " VALUES ";
    for (int row = 0; row < rows; ++row) {
        if (row > 0) {
            sql += ", ";
        }
        sql += group;
    }
    return sql;
}

SqliteConnectionHoldClass::SqliteConnectionHoldClass(soci::session& session) {
    if (sqlite_api::sqlite3* db = SqliteNativeHandle(session)) {
        // Null when SQLite runs without mutexes.
        Mutex = sqlite_api::sqlite3_db_mutex(db);
        // The mutex is recursive: this thread's own SQLite calls still pass while other threads
        // wait. Entering or leaving a null mutex does nothing.
        sqlite_api::sqlite3_mutex_enter(Mutex);
    }
}

SqliteConnectionHoldClass::~SqliteConnectionHoldClass() {
    sqlite_api::sqlite3_mutex_leave(Mutex);
}

SqliteStatementClass::~SqliteStatementClass() {
    Release();
}

// Any earlier statement is finalized first, so one object can serve several queries in turn. Only
// the first statement in the text is compiled.
void SqliteStatementClass::Prepare(soci::session& session, const std::string& sql) {
    Release();
    Db = SqliteNativeHandle(session);
    if (!Db) {
        throw std::runtime_error("Session is not connected.");
    }
    if (sqlite_api::sqlite3_prepare_v2(Db, sql.c_str(), static_cast<int>(sql.size()), &Stmt, nullptr) !=
        SQLITE_OK) {
        Stmt = nullptr;
        Throw(sql.c_str());
    }
}

void SqliteStatementClass::Release() {
    if (Stmt) {
        sqlite_api::sqlite3_finalize(Stmt);
        Stmt = nullptr;
    }
}

// The message is the connection's latest error, so this must run before another call on that
// connection replaces it.
void SqliteStatementClass::Throw(const char* what) {
    std::string message = Db ? sqlite_api::sqlite3_errmsg(Db) : "no connection";
    throw std::runtime_error(message + " while executing \"" + what + "\"");
}

// Parameter indexes start at 1, column indexes at 0. Bound values survive a reset, so only those
// that change need binding again.
void SqliteStatementClass::BindInt(int index, long long value) {
    if (sqlite_api::sqlite3_bind_int64(Stmt, index, value) != SQLITE_OK) {
        Throw("bind");
    }
}

void SqliteStatementClass::BindText(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may change or go away
    // at once.
    if (sqlite_api::sqlite3_bind_text(Stmt, index, value.data(), static_cast<int>(value.size()),
                                      SQLITE_TRANSIENT) != SQLITE_OK) {
        Throw("bind");
    }
}

void SqliteStatementClass::BindStaticText(int index, const std::string& value) {
    BindStaticText(index, value.data(), value.size());
}

// SQLite keeps only the pointer: the bytes must stay unchanged until the parameter is bound again
// or the statement is finalized. A null pointer binds NULL.
void SqliteStatementClass::BindStaticText(int index, const char* data, size_t size) {
    if (sqlite_api::sqlite3_bind_text(Stmt, index, data, static_cast<int>(size), SQLITE_STATIC) != SQLITE_OK) {
        Throw("bind");
    }
}

bool SqliteStatementClass::Step() {
    if (!Stmt) {
        throw std::runtime_error("statement is not prepared");
    }
    int rc = sqlite_api::sqlite3_step(Stmt);
    if (rc == SQLITE_ROW) {
        return true;
    }
    // Resetting ends the statement's hold on its read transaction and permits new bindings. After
    // a failed step it reports the same error again, so Throw still finds the right message.
    sqlite_api::sqlite3_reset(Stmt);
    if (rc != SQLITE_DONE) {
        Throw(sqlite_api::sqlite3_sql(Stmt));
    }
    return false;
}

void SqliteStatementClass::Run() {
    while (Step()) {
    }
}

// Needed when a caller stops before Step returns false, as the statement would otherwise stay
// active and refuse new bindings.
void SqliteStatementClass::Reset() {
    if (Stmt) {
        sqlite_api::sqlite3_reset(Stmt);
    }
}

long long SqliteStatementClass::ColumnInt(int index) const {
    return sqlite_api::sqlite3_column_int64(Stmt, index);
}

// Ask for the type before reading the value, since a converting read leaves the reported type
// undefined.
bool SqliteStatementClass::ColumnIsNull(int index) const {
    return sqlite_api::sqlite3_column_type(Stmt, index) == SQLITE_NULL;
}

std::string SqliteStatementClass::ColumnText(int index) const {
    const unsigned char* text = sqlite_api::sqlite3_column_text(Stmt, index);
    // The length is taken after the text call, which may convert the value to UTF-8 and so change
    // its size.
    int length = sqlite_api::sqlite3_column_bytes(Stmt, index);
    return text ? std::string(reinterpret_cast<const char*>(text), length) : std::string();
}

SqliteStatementClass::ColumnTypes SqliteStatementClass::ColumnType(int index) const {
    switch (sqlite_api::sqlite3_column_type(Stmt, index)) {
        case SQLITE_INTEGER:
            return COLUMN_INTEGER;
        case SQLITE_NULL:
            return COLUMN_NULL;
        default:
            return COLUMN_OTHER;
    }
}

// The pointer belongs to SQLite and lasts until the next step, reset or finalize, or a converting
// read of the same column. NULL gives a null pointer and size 0.
const char* SqliteStatementClass::ColumnTextData(int index, int& size) const {
    const unsigned char* text = sqlite_api::sqlite3_column_text(Stmt, index);
    size = text ? sqlite_api::sqlite3_column_bytes(Stmt, index) : 0;
    return reinterpret_cast<const char*>(text);
}

const void* SqliteStatementClass::ColumnBlobData(int index, int& size) const {
    const void* data = sqlite_api::sqlite3_column_blob(Stmt, index);
    size = data ? sqlite_api::sqlite3_column_bytes(Stmt, index) : 0;
    return data;
}

long long SqliteStatementClass::LastInsertId() const {
    return Db ? sqlite_api::sqlite3_last_insert_rowid(Db) : 0;
}

// Counts rows of the connection's most recent INSERT, UPDATE or DELETE, whichever statement ran
// it.
int SqliteStatementClass::Changes() const {
    return Db ? sqlite_api::sqlite3_changes(Db) : 0;
}

}  // namespace qvn
