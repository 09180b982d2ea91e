/*
 * Holds the values of one SQL connection and reads detected connections from the detector
 * database. All builds one query with a placeholder per source directory, binds the directories,
 * and steps through the rows, letting DetectedConnection turn each SQLite row into a tag. A single
 * result code runs through prepare, bind and step, so a failure in any of them skips the remaining
 * work and reaches the same error log and cleanup.
 */
#include "project_sql/database_tag_class.h"

#include "project/state/errors.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"

namespace qvn {

DatabaseTagClass::DatabaseTagClass()
    : Driver(SQLITE), Port(0), IsDetected(false), IsEnabled(true) {}

DatabaseTagClass::DatabaseTagClass(const DatabaseTagClass& src) : DatabaseTagClass() {
    Copy(src);
}

DatabaseTagClass& DatabaseTagClass::operator=(const DatabaseTagClass& src) {
    if (this != &src) {
        Copy(src);
    }
    return *this;
}

void DatabaseTagClass::Copy(const DatabaseTagClass& src) {
    Label = src.Label;
    Host = src.Host;
    User = src.User;
    Password = src.Password;
    Schema = src.Schema;
    // The file name is rebuilt from its full path; an empty path clears the target, so an earlier
    // file does not survive the assignment.
    wxString path = src.FileName.GetFullPath();
    if (path.empty()) {
        FileName.Clear();
    } else {
        FileName.Assign(path);
    }
    Driver = src.Driver;
    Port = src.Port;
    IsDetected = src.IsDetected;
    IsEnabled = src.IsEnabled;
}

// With host "localhost", schema "shop" and no file the result is "localhost--shop---". Two
// connections that differ only in user or label therefore get the same hash.
UnicodeString DatabaseTagClass::ConnectionHash() const {
    UnicodeString hash(Host);
    hash.append(UNICODE_STRING_SIMPLE("--")).append(Schema).append(UNICODE_STRING_SIMPLE("---"));
    hash.append(WxToIcu(FileName.GetFullPath()));
    return hash;
}

DatabaseTagFinderClass::DatabaseTagFinderClass(soci::session& detectorSession)
    : SqliteFinderClass(detectorSession) {}

namespace {

UnicodeString ColumnText(sqlite_api::sqlite3_stmt* stmt, int column) {
    // SQLite returns a null pointer for a NULL column, which becomes an empty string here.
    const unsigned char* text = sqlite_api::sqlite3_column_text(stmt, column);
    return text ? CharToIcu(reinterpret_cast<const char*>(text)) : UnicodeString();
}

// The detected connection of one row (label, schema, driver, host, port,
// user, password, directory), or false when its driver is not SQLite.
bool DetectedConnection(sqlite_api::sqlite3_stmt* stmt, DatabaseTagClass& tag) {
    // The driver is tested before any field is set, so a rejected row leaves the tag unchanged.
    // The comparison is case-sensitive, and a NULL driver is rejected too.
    const unsigned char* driver = sqlite_api::sqlite3_column_text(stmt, 2);
    if (!driver || std::string(reinterpret_cast<const char*>(driver)) != "SQLITE") {
        return false;
    }
    tag.Label = ColumnText(stmt, 0);
    tag.Schema = ColumnText(stmt, 1);
    tag.Host = ColumnText(stmt, 3);
    tag.Port = sqlite_api::sqlite3_column_int(stmt, 4);
    tag.User = ColumnText(stmt, 5);
    tag.Password = ColumnText(stmt, 6);
    tag.Driver = DatabaseTagClass::SQLITE;
    tag.IsDetected = true;
    tag.IsEnabled = true;
    wxString schema = IcuToWx(tag.Schema);
    if (!schema.empty()) {
        // A schema "data/app.db" in the directory "/srv/site/" gives "/srv/site/data/app.db". An
        // empty schema leaves the file name empty.
        wxFileName file(schema);
        if (!file.IsAbsolute()) {
            file.MakeAbsolute(IcuToWx(ColumnText(stmt, 7)));
        }
        tag.FileName = file;
    }
    return true;
}

}  // namespace

std::vector<DatabaseTagClass> DatabaseTagFinderClass::All(const std::vector<wxFileName>& sourceDirs) {
    std::vector<DatabaseTagClass> tags;
    if (sourceDirs.empty()) {
        return tags;
    }
    sqlite_api::sqlite3* db = SqliteNativeHandle(Session);
    if (!db) {
        EditorLogError(ERR_TAG_CACHE_READ, "Session is not connected.");
        return tags;
    }
    std::string sql =
        "SELECT label, \"schema\", driver, host, port, \"user\", password, directory "
        "FROM database_tags JOIN sources ON(sources.source_id = database_tags.source_id) "
        "WHERE directory IN(";
    // Three directories give "IN(?,?,?)". Binding the values instead of pasting them in keeps
    // quotes in a path from breaking the statement.
    for (size_t i = 0; i < sourceDirs.size(); ++i) {
        sql += i ? ",?" : "?";
    }
    sql += ")";
    sqlite_api::sqlite3_stmt* stmt = nullptr;
    int rc = sqlite_api::sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    for (size_t i = 0; rc == SQLITE_OK && i < sourceDirs.size(); ++i) {
        // The path is bound with its trailing separator and compared for equality, so the
        // directory column has to hold the same form.
        std::string dir = WxToChar(sourceDirs[i].GetPathWithSep());
        // Parameters count from 1. The -1 is SQLite's SQLITE_TRANSIENT, which makes it copy the
        // text at once; this is needed because dir is destroyed at the end of each pass.
        rc = sqlite_api::sqlite3_bind_text(stmt, static_cast<int>(i) + 1, dir.c_str(), -1,
                                           reinterpret_cast<sqlite_api::sqlite3_destructor_type>(-1));
    }
    // SQLITE_OK from the binding lets the loop start and SQLITE_ROW keeps it going. SQLITE_DONE or
    // an error ends it, and after a failed prepare or bind it is not entered.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite_api::sqlite3_step(stmt);
        DatabaseTagClass tag;
        if (rc == SQLITE_ROW && DetectedConnection(stmt, tag)) {
            tags.push_back(tag);
        }
    }
    // The message is read before the statement is finalized, while it still describes the failed
    // call.
    if (rc != SQLITE_DONE) {
        EditorLogError(ERR_TAG_CACHE_READ, CharToWx(sqlite_api::sqlite3_errmsg(db)));
    }
    // Finalizing a null statement, as left by a failed prepare, does nothing.
    sqlite_api::sqlite3_finalize(stmt);
    return tags;
}

}  // namespace qvn
