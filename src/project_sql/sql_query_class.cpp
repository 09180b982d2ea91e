#include "project_sql/sql_query_class.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cstring>

#include "project/sqlite.h"
#include "project/string_conversions.h"

namespace qvn {

SqlResultClass::SqlResultClass()
    : QueryTime(0), LineNumber(0), AffectedRows(0), Success(false), HasRows(false) {}

SqlResultClass::~SqlResultClass() = default;

int SqlResultClass::CellKind(size_t row, size_t column) const {
    if (row < CellKindResults.size() && column < CellKindResults[row].size()) {
        return CellKindResults[row][column];
    }
    return CELL_VALUE;
}

namespace {

using sqlite_api::sqlite3;
using sqlite_api::sqlite3_stmt;

// Cells are written into their string in place: no temporary string per cell.
void SetAscii(UnicodeString& out, const char* text, size_t length) {
    UChar* buffer = out.getBuffer(static_cast<int32_t>(length));
    if (!buffer) {
        return;
    }
    for (size_t i = 0; i < length; ++i) {
        buffer[i] = static_cast<unsigned char>(text[i]);
    }
    out.releaseBuffer(static_cast<int32_t>(length));
}

// The shortest decimal form that reads back as the same double; a whole
// number keeps ".0" so that it reads as REAL. The text is printf's "%.Ng" for
// the least N of 15..17 that reads back; to_chars and from_chars give it
// without printf's arbitrary-precision arithmetic.
void SetReal(UnicodeString& out, double value) {
    char text[40];
    int length = 0;
    for (int digits = 15; digits <= 17; ++digits) {
        auto done = std::to_chars(text, text + sizeof text - 3, value, std::chars_format::general, digits);
        length = static_cast<int>(done.ptr - text);
        double back = 0;
        auto read = std::from_chars(text, done.ptr, back);
        if (read.ec == std::errc() && back == value) {
            break;
        }
    }
    text[length] = 0;
    if (!std::strpbrk(text, ".eEn")) {  // n: inf and nan
        std::memcpy(text + length, ".0", 3);
        length += 2;
    }
    SetAscii(out, text, static_cast<size_t>(length));
}

// UTF-8 text as UTF-16: ASCII widened in place, anything else through ICU.
void SetText(UnicodeString& out, const unsigned char* text, int length) {
    if (!text || length <= 0) {
        return;
    }
    UChar* buffer = out.getBuffer(length);
    if (!buffer) {
        return;
    }
    int i = 0;
    while (i < length && text[i] < 0x80) {
        buffer[i] = text[i];
        ++i;
    }
    out.releaseBuffer(i);
    if (i < length) {
        out = UnicodeString::fromUTF8(icu::StringPiece(reinterpret_cast<const char*>(text), length));
    }
}

void SetBlob(UnicodeString& out, const unsigned char* bytes, int length) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text("X'");
    text.reserve(static_cast<size_t>(length) * 2 + 3);
    for (int i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    text += '\'';
    SetAscii(out, text.data(), text.size());
}

// One cell as text into the empty `out`, and its kind. The value is the
// statement's own: the caller holds the connection's mutex, so that reading
// it takes no lock per call.
unsigned char SetCell(UnicodeString& out, sqlite_api::sqlite3_value* value) {
    switch (sqlite_api::sqlite3_value_type(value)) {
        case SQLITE_INTEGER: {
            char text[24];
            auto end = std::to_chars(text, text + sizeof text, sqlite_api::sqlite3_value_int64(value)).ptr;
            SetAscii(out, text, static_cast<size_t>(end - text));
            return SqlResultClass::CELL_VALUE;
        }
        case SQLITE_FLOAT:
            SetReal(out, sqlite_api::sqlite3_value_double(value));
            return SqlResultClass::CELL_VALUE;
        case SQLITE_BLOB:
            SetBlob(out, static_cast<const unsigned char*>(sqlite_api::sqlite3_value_blob(value)),
                    sqlite_api::sqlite3_value_bytes(value));
            return SqlResultClass::CELL_BLOB;
        case SQLITE_NULL:
            SetAscii(out, "<NULL>", 6);
            return SqlResultClass::CELL_NULL;
        default:
            SetText(out, sqlite_api::sqlite3_value_text(value), sqlite_api::sqlite3_value_bytes(value));
            return SqlResultClass::CELL_VALUE;
    }
}

UnicodeString Utf8(const char* text) {
    return text ? CharToIcu(text) : UnicodeString();
}

void ReadColumns(sqlite3_stmt* stmt, SqlResultClass& result) {
    int count = sqlite_api::sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i) {
        result.ColumnNames.push_back(Utf8(sqlite_api::sqlite3_column_name(stmt, i)));
        SqlColumnOriginClass origin{Utf8(sqlite_api::sqlite3_column_table_name(stmt, i)),
                                    Utf8(sqlite_api::sqlite3_column_origin_name(stmt, i))};
        bool known = origin.Table.isEmpty();
        for (const UnicodeString& table : result.TableNames) {
            known = known || table == origin.Table;
        }
        if (!known) {
            result.TableNames.push_back(origin.Table);
        }
        result.ColumnOrigins.push_back(origin);
    }
}

void ReadRow(sqlite3_stmt* stmt, int columns, SqlResultClass& result) {
    std::vector<UnicodeString>& values = result.StringResults.emplace_back(static_cast<size_t>(columns));
    std::vector<unsigned char>& kinds = result.CellKindResults.emplace_back(static_cast<size_t>(columns));
    // Every column call takes the connection's mutex: held once for the row,
    // the values are read without further locks.
    sqlite_api::sqlite3_mutex* mutex = sqlite_api::sqlite3_db_mutex(sqlite_api::sqlite3_db_handle(stmt));
    sqlite_api::sqlite3_mutex_enter(mutex);
    for (int i = 0; i < columns; ++i) {
        kinds[static_cast<size_t>(i)] = SetCell(values[static_cast<size_t>(i)], sqlite_api::sqlite3_column_value(stmt, i));
    }
    sqlite_api::sqlite3_mutex_leave(mutex);
}

// Skips blanks, comments and semicolons; the first character after them.
const char* SkipNothing(const char* p, const char* end) {
    while (p < end) {
        if (*p == ';' || std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
        } else if (p + 1 < end && p[0] == '-' && p[1] == '-') {
            p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            p = p ? p + 1 : end;
        } else if (p + 1 < end && p[0] == '/' && p[1] == '*') {
            const char* close = nullptr;
            for (const char* q = p + 2; q + 1 < end && !close; ++q) {
                close = q[0] == '*' && q[1] == '/' ? q : nullptr;
            }
            p = close ? close + 2 : end;
        } else {
            break;
        }
    }
    return p;
}

// Rows read between two looks at the clock for the next batch.
constexpr size_t kRowsPerClockLook = 32;

// Steps the prepared statement to its end, reading every row; the step's
// last return code.
int StepRows(sqlite3_stmt* stmt, SqlResultClass& result, const SqlRowBatchHandler& onRows) {
    using Clock = std::chrono::steady_clock;
    int columns = sqlite_api::sqlite3_column_count(stmt);
    bool firstSent = false;
    Clock::time_point lastSent;
    int rc;
    while ((rc = sqlite_api::sqlite3_step(stmt)) == SQLITE_ROW) {
        result.HasRows = true;
        ReadRow(stmt, columns, result);
        if (!onRows) {
            continue;
        }
        if (!firstSent && result.StringResults.size() >= SqlQueryClass::kFirstBatchRows) {
            firstSent = true;
            lastSent = Clock::now();
            onRows(result);
        } else if (firstSent && result.StringResults.size() % kRowsPerClockLook == 0 &&
                   Clock::now() - lastSent >= std::chrono::milliseconds(SqlQueryClass::kBatchIntervalMs)) {
            size_t sent = result.StringResults.size();
            lastSent = Clock::now();
            onRows(result);
            // The next batch is about as large: no regrowth while reading it.
            result.StringResults.reserve(sent);
            result.CellKindResults.reserve(sent);
        }
    }
    return rc;
}

}  // namespace

bool SqlQueryClass::Connect(soci::session& session, UnicodeString& error) {
    if (DatabaseTag.Driver != DatabaseTagClass::SQLITE) {
        error = UNICODE_STRING_SIMPLE("bad driver");
        return false;
    }
    wxString path = DatabaseTag.FileName.GetFullPath();
    if (path.empty()) {
        error = UNICODE_STRING_SIMPLE("No database file is given.");
        return false;
    }
    if (!wxFileName::FileExists(path)) {
        error = WxToIcu("The database file does not exist: " + path);
        return false;
    }
    std::string connectString = SqliteConnectString(path);
    if (connectString.empty()) {
        error = WxToIcu("A database path cannot hold a double quote: " + path);
        return false;
    }
    try {
        session.open(soci::sqlite3, connectString);
    } catch (const std::exception& e) {
        error = WxToIcu(SqliteErrorText(e));
        return false;
    }
    sqlite3* db = SqliteNativeHandle(session);
    sqlite_api::sqlite3_busy_timeout(db, kSqliteBusyTimeoutMs);
    // SQLite reads a file only at the first statement: probe it now, so that
    // a file that is not a database fails here and not in the user's query.
    int rc = sqlite_api::sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = Utf8(sqlite_api::sqlite3_errmsg(db));
        session.close();
        return false;
    }
    return true;
}

bool SqlQueryClass::Execute(soci::session& session, SqlResultClass& result, const UnicodeString& query,
                            const SqlRowBatchHandler& onRows) {
    result.Success = false;
    result.Query = query;
    sqlite3* db = SqliteNativeHandle(session);
    if (!db) {
        result.Error = UNICODE_STRING_SIMPLE("Session is not connected.");
        return false;
    }
    std::string text = IcuToChar(query);
    const char* end = text.data() + text.size();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite_api::sqlite3_prepare_v2(db, text.data(), static_cast<int>(text.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        result.Error = Utf8(sqlite_api::sqlite3_errmsg(db));
        return false;
    }
    const char* rest = SkipNothing(tail ? tail : end, end);
    if (!stmt || rest != end) {
        result.Error = !stmt ? UNICODE_STRING_SIMPLE("The text holds no statement.")
                             : "Only one statement runs at a time; not run: " + CharToIcu(std::string(rest, end).c_str());
        sqlite_api::sqlite3_finalize(stmt);
        return false;
    }
    ReadColumns(stmt, result);
    int changesBefore = sqlite_api::sqlite3_total_changes(db);
    rc = StepRows(stmt, result, onRows);
    bool changed = !sqlite_api::sqlite3_stmt_readonly(stmt) && sqlite_api::sqlite3_total_changes(db) != changesBefore;
    result.AffectedRows = changed ? sqlite_api::sqlite3_changes(db) : 0;
    // A failure after rows came keeps them, and the statement counts as run.
    result.Success = rc == SQLITE_DONE || result.HasRows;
    if (rc != SQLITE_DONE) {
        result.Error = Utf8(sqlite_api::sqlite3_errmsg(db));
    }
    sqlite_api::sqlite3_finalize(stmt);
    return result.Success;
}

}  // namespace qvn
