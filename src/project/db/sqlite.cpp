/*
 * Opens SOCI sessions on SQLite files, rebuilds a database from a script, and supplies error
 * reports and SQL fragments. SqliteOpen goes through SqliteConnectString and then sets the busy
 * timeout on the raw handle from SqliteNativeHandle, which SqliteSqlScript uses too.
 * SqliteSqlScript lists the tables, drops them, and runs the script as ReadScriptUtf8 decoded it.
 * SqliteOpen, SqliteTables and SqliteSqlScript catch exceptions and return false with an error
 * text, while SqliteEnsureIndex lets them reach its caller.
 */
#include "project/db/sqlite.h"

#include "project/state/errors.h"
#include "project/db/sqlite_statement_class.h"
#include "project/text/string_conversions.h"

#include <wx/debug.h>
#include <wx/ffile.h>
#include <wx/strconv.h>

#include <algorithm>
#include <memory>

namespace qvn {

namespace {

// Reads the whole script and gives it as UTF-8: a byte-order mark decides the
// encoding when there is one, else valid UTF-8 is kept as it is, else the bytes
// are taken in the local charset.
bool ReadScriptUtf8(const wxFileName& fileName, std::string& text, wxString& error) {
    wxFFile file;
    if (!fileName.FileExists() || !file.Open(fileName.GetFullPath(), "rb")) {
        error = wxString::Format("Could not open the SQL script file %s", fileName.GetFullPath());
        return false;
    }
    wxFileOffset length = file.Length();
    std::string bytes(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0 && file.Read(&bytes[0], bytes.size()) != bytes.size()) {
        error = wxString::Format("Could not read the SQL script file %s", fileName.GetFullPath());
        return false;
    }
    auto startsWith = [&bytes](const char* mark, size_t n) { return bytes.size() >= n && bytes.compare(0, n, mark, n) == 0; };
    if (startsWith("\xEF\xBB\xBF", 3)) {
        text = bytes.substr(3);
        return true;
    }
    wxString decoded;
    if (startsWith("\xFF\xFE", 2)) {
        decoded = wxString(bytes.data() + 2, wxMBConvUTF16LE(), bytes.size() - 2);
    } else if (startsWith("\xFE\xFF", 2)) {
        // ToWChar with no output buffer only measures, so this tests whether the bytes are valid
        // UTF-8 without storing the result. Plain ASCII passes here too.
        decoded = wxString(bytes.data() + 2, wxMBConvUTF16BE(), bytes.size() - 2);
    } else if (wxConvUTF8.ToWChar(nullptr, 0, bytes.data(), bytes.size()) != wxCONV_FAILED) {
        text = bytes;
        return true;
    } else {
        decoded = wxString(bytes.data(), *wxConvCurrent, bytes.size());
    }
    // A failed conversion leaves an empty string. Two bytes may decode to nothing, since a file
    // can hold a UTF-16 mark alone.
    if (decoded.empty() && bytes.size() > 2) {
        error = wxString::Format("Could not decode the SQL script file %s", fileName.GetFullPath());
        return false;
    }
    text = decoded.utf8_string();
    return true;
}

}  // namespace

wxString SqliteErrorText(const std::exception& e) {
    if (auto sociError = dynamic_cast<const soci::soci_error*>(&e)) {
        return wxString::FromUTF8(sociError->get_error_message());
    }
    return wxString::FromUTF8(e.what());
}

// The assertion and the error log of a failed statement.
static void LogSqlError(const wxString& where, const wxString& errorText) {
    const wxString text = where.empty() ? errorText : where + " " + errorText;
    wxFAIL_MSG(text);
    EditorLogError(ERR_TAG_CACHE_READ, text);
}

void SqliteLookupFailed(const wxString& where, const std::exception& e) {
    LogSqlError(where, SqliteErrorText(e));
}

void SqliteErrorReportClass::Failed(const char* operation, const std::exception& e) {
    Failed(operation, SqliteErrorText(e));
}

void SqliteErrorReportClass::Failed(const char* operation, const wxString& errorText) {
    {
        // The lock covers the search and the insertion together, so that two threads failing in
        // the same operation cannot both log it.
        std::lock_guard<std::mutex> lock(Mutex);
        if (std::find(Logged.begin(), Logged.end(), operation) != Logged.end()) {
            wxFAIL_MSG(wxString(operation) + " " + errorText);
            return;
        }
        Logged.push_back(operation);
    }
    LogSqlError(operation, errorText);
}

void SqliteReportFailed(SqliteErrorReportClass* report, const char* operation, const std::exception& e) {
    SqliteReportFailed(report, operation, SqliteErrorText(e));
}

void SqliteReportFailed(SqliteErrorReportClass* report, const char* operation, const wxString& errorText) {
    if (report) {
        report->Failed(operation, errorText);
    } else {
        LogSqlError(operation, errorText);
    }
}

std::string SqliteConnectString(const wxString& fileName) {
    // The path goes between double quotes in the connect string, so a quote inside it would end
    // the value early. The empty result tells SqliteOpen to give up.
    if (fileName.Find('"') != wxNOT_FOUND) {
        return std::string();
    }
    // Paths go to SQLite, like every path of the cache databases, as UTF-8.
    std::string path = WxToChar(fileName);
    if (path.empty() && !fileName.empty()) {
        return std::string();
    }
    // SOCI's parser breaks on a quoted value that begins with a blank; the same
    // relative path with "./" in front names the same file.
    if (!path.empty() && path[0] == ' ') {
        path = "./" + path;
    }
    return "db=\"" + path + "\"";
}

sqlite_api::sqlite3* SqliteNativeHandle(soci::session& session) {
    // The cast below is unchecked and holds only for SOCI's sqlite3 backend, hence the test of the
    // backend's name.
    if (!session.is_connected() || session.get_backend_name() != "sqlite3") {
        return nullptr;
    }
    auto backend = static_cast<soci::sqlite3_session_backend*>(session.get_backend());
    return backend ? backend->conn_ : nullptr;
}

bool SqliteSetBusyTimeout(soci::session& session, int milliseconds) {
    sqlite_api::sqlite3* handle = SqliteNativeHandle(session);
    return handle && sqlite_api::sqlite3_busy_timeout(handle, milliseconds) == SQLITE_OK;
}

bool SqliteOpen(soci::session& session, const wxString& fileName, wxString& error) {
    std::string connectString = SqliteConnectString(fileName);
    if (connectString.empty()) {
        error = "A database path cannot hold a double quote: " + fileName;
        session.close();
        wxFAIL_MSG(error);
        return false;
    }
    try {
        session.open(soci::sqlite3, connectString);
        // Without a timeout SQLite returns busy at once when another connection holds a lock. A
        // session that cannot get one is closed, so a true result means the timeout is set as
        // well.
        if (!SqliteSetBusyTimeout(session, kSqliteBusyTimeoutMs)) {
            error = "Could not set the busy timeout of " + fileName;
            session.close();
            wxFAIL_MSG(error);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        error = SqliteErrorText(e);
        session.close();
        wxFAIL_MSG(error);
    }
    return false;
}

bool SqliteOpen(soci::session& session, const wxString& fileName) {
    wxString error;
    return SqliteOpen(session, fileName, error);
}

bool SqliteSetWalMode(soci::session& session, wxString& error) {
    try {
        std::string mode;
        soci::indicator indicator = soci::i_null;
        session << "PRAGMA journal_mode=WAL", soci::into(mode, indicator);
        if (indicator == soci::i_ok && mode == "wal") {
            return true;
        }
        error = "The database did not switch to write-ahead logging: " + wxString::FromUTF8(mode);
    } catch (const std::exception& e) {
        error = SqliteErrorText(e);
    }
    wxFAIL_MSG(error);
    return false;
}

int SqliteSchemaVersion(soci::session& session) {
    try {
        std::string name;
        soci::indicator nameIndicator = soci::i_null;
        soci::statement tableStmt = (session.prepare
            << "SELECT name FROM sqlite_master WHERE type='table' AND name='schema_version'",
            soci::into(name, nameIndicator));
        // Looking for the table first lets a new, empty file give 0 without the exception and
        // assertion that a query on a missing table would cause.
        if (!tableStmt.execute(true) || nameIndicator != soci::i_ok || name.empty()) {
            return 0;
        }
        int version = 0;
        soci::indicator versionIndicator = soci::i_null;
        soci::statement versionStmt = (session.prepare << "SELECT version_number FROM schema_version",
            soci::into(version, versionIndicator));
        if (!versionStmt.execute(true) || versionIndicator != soci::i_ok) {
            return 0;
        }
        return version;
    } catch (const std::exception& e) {
        wxFAIL_MSG(SqliteErrorText(e));
    }
    // Neither -1 nor 0 equals the positive versions in cache_db.h, so CheckOpenSession runs the
    // schema script for both.
    return -1;
}

bool SqliteTables(soci::session& session, std::vector<std::string>& tables, wxString& error, bool withViews) {
    try {
        std::string name;
        // sqlite_sequence is SQLite's own table for AUTOINCREMENT and cannot be dropped, so
        // SqliteSqlScript must not get it in the list.
        soci::statement stmt = (session.prepare
            << (withViews ? "SELECT name from sqlite_master WHERE type IN ('table', 'view') AND NOT name = 'sqlite_sequence'"
                          : "SELECT tbl_name from sqlite_master WHERE type='table' AND NOT name = 'sqlite_sequence'"),
            soci::into(name));
        if (stmt.execute(true)) {
            do {
                tables.push_back(name);
            } while (stmt.fetch());
        }
        return true;
    } catch (const std::exception& e) {
        error = SqliteErrorText(e);
        wxFAIL_MSG(error);
    }
    return false;
}

bool SqliteSqlScript(const wxFileName& sqlScriptFileName, soci::session& session, wxString& error) {
    wxASSERT_MSG(sqlScriptFileName.FileExists(), "SQL script file must exist");
    std::vector<std::string> tables;
    // The names are collected before the first drop because SQLite refuses to drop a table while a
    // SELECT is still running on the connection.
    if (!SqliteTables(session, tables, error)) {
        return false;
    }
    try {
        for (const std::string& table : tables) {
            // Names come from sqlite_master, so they may hold anything: quote them.
            session << "DROP TABLE " + SqliteQuoteIdentifier(table);
        }
        std::string script;
        if (!ReadScriptUtf8(sqlScriptFileName, script, error)) {
            return false;
        }
        sqlite_api::sqlite3* handle = SqliteNativeHandle(session);
        wxASSERT_MSG(handle, "session is not connected, cannot execute sql script file");
        if (!handle) {
            error = "Session is not connected.";
            return false;
        }
        char* message = nullptr;
        // sqlite3_exec runs the statements of the script in turn and stops at the first error,
        // while a SOCI statement would run just one.
        int rc = sqlite_api::sqlite3_exec(handle, script.c_str(), nullptr, nullptr, &message);
        if (message) {
            error = wxString::FromUTF8(message);
            sqlite_api::sqlite3_free(message);
            return false;
        }
        if (rc != SQLITE_OK) {
            error = wxString::FromUTF8(sqlite_api::sqlite3_errstr(rc));
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        error = SqliteErrorText(e);
        wxFAIL_MSG(error);
    }
    return false;
}

void SqliteEnsureIndex(soci::session& session, const std::string& name, const std::string& createSql) {
    int present = 0;
    session << "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?", soci::use(name),
        soci::into(present);
    // Only the name is compared: an index of this name built from other SQL is kept as it is.
    if (present != 0) {
        return;
    }
    // SQLite takes a positive cache_size as pages and a negative one as kibibytes, so the build
    // size gets a minus sign and the saved value goes back with its own sign.
    int cacheSize = 0;
    session << "PRAGMA cache_size", soci::into(cacheSize);
    session << "PRAGMA cache_size = -" + std::to_string(kIndexBuildCacheKibibytes);
    session << "PRAGMA threads = " + std::to_string(kIndexBuildThreads);
    try {
        session << createSql;
    } catch (...) {
        // The session outlives a failed build, so the old cache size is restored here too.
        session << "PRAGMA cache_size = " + std::to_string(cacheSize);
        throw;
    }
    session << "PRAGMA cache_size = " + std::to_string(cacheSize);
}

std::unordered_set<int> SqliteIntSet(soci::session& session, const std::string& sql) {
    std::unordered_set<int> values;
    SqliteStatementClass select;
    select.Prepare(session, sql);
    while (select.Step()) {
        values.insert(static_cast<int>(select.ColumnInt(0)));
    }
    return values;
}

// The ids 3 and 5 give (3,5). An empty vector gives (), which SQLite accepts after IN as a list
// that matches nothing.
std::string SqliteSqlInList(const std::vector<int>& ids) {
    std::string list = "(";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) {
            list += ',';
        }
        list += std::to_string(ids[i]);
    }
    list += ')';
    return list;
}

std::string SqliteSqlLikeEscape(const std::string& value, char escapeChar) {
    std::string escaped;
    escaped.reserve(value.size() * 2);
    for (char c : value) {
        // With ^ as escapeChar, 50%_a becomes 50^%^_a. The escape character is escaped as well, or
        // one in the value would swallow the character after it. The query must name the same
        // character in its ESCAPE clause.
        if (c == '%' || c == '_' || c == '\'' || c == escapeChar) {
            escaped += escapeChar;
        }
        escaped += c;
    }
    return escaped;
}

// The byte FF occurs in no UTF-8 text, so in byte order a UTF-8 string that begins with prefix
// sorts below this end. For ab, the strings ab and abz lie below it and ac above.
std::string PrefixRangeEnd(const std::string& prefix) { return prefix + '\xFF'; }

std::string SqliteQuoteIdentifier(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        // A quote is doubled, the SQL way to write it inside a quoted identifier: a"b becomes
        // "a""b".
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

long long SqliteLastInsertId(soci::statement& stmt) {
    auto backend = static_cast<soci::sqlite3_statement_backend*>(stmt.get_backend());
    if (!backend || !backend->session_.conn_) {
        return 0;
    }
    // SQLite keeps this id per connection, not per statement, so it must be read before another
    // insert runs on the same session.
    return sqlite_api::sqlite3_last_insert_rowid(backend->session_.conn_);
}

}  // namespace qvn
