/*
 * Looks up cached table and column names with prepared range or equality queries. Set stores the
 * bounds and the hash in members, DoPrepare binds those members to the SQL, DoBind names the row
 * buffers, and Next copies the buffers to the public fields. The finder makes one result per call,
 * runs it through Exec and reads it out with ReadNames. Set has to come before Exec, because the
 * bound values are taken from the members it fills.
 */
#include "project_sql/sql_resource_finder_class.h"

#include <wx/debug.h>

#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"

namespace qvn {

namespace {

// Prepares "SELECT columns FROM table WHERE condition", with
// " AND connection_label = ?" when connectionHash is given, ordered by the
// name column and limited to 100 rows when doLimit; the parameters are bound
// in order, the hash last. False (asserting in debug builds) on an SQL error.
bool PrepareNameQuery(soci::statement& stmt, const std::string& selectWhere, std::vector<std::string*> parameters,
                      std::string* connectionHash, const char* nameColumn, bool doLimit, const char* where) {
    // The caller's text already ends in a condition, so the next one can start with AND. An exact
    // table lookup with a hash and a limit ends as: WHERE table_name = ? AND connection_label = ?
    // ORDER BY table_name LIMIT 100.
    std::string sql = selectWhere + " ";
    if (connectionHash) {
        sql += "AND connection_label = ? ";
        // Placeholders are matched by position, and the hash's one follows those of the name
        // condition.
        parameters.push_back(connectionHash);
    }
    sql += std::string("ORDER BY ") + nameColumn + " ";
    if (doLimit) {
        sql += "LIMIT 100";
    }
    try {
        stmt.prepare(sql);
        for (std::string* parameter : parameters) {
            // The binding refers to the string itself, so the strings must stay in place while the
            // statement is used. They are members of the result classes; only the vector of
            // pointers is temporary.
            stmt.exchange(soci::use(*parameter));
        }
        return true;
    } catch (const std::exception& e) {
        wxFAIL_MSG(wxString(where) + " " + SqliteErrorText(e));
    }
    return false;
}

// The names of a prefix result, read to the end.
template <class Result, class Field>
std::vector<UnicodeString> ReadNames(SqliteFinderClass& finder, Result& result, Field field) {
    std::vector<UnicodeString> names;
    if (finder.Exec(result)) {
        while (result.More()) {
            // Next() fills the public field, so it must run before the field is read.
            result.Next();
            names.push_back(CharToIcu((result.*field).c_str()));
        }
    }
    return names;
}

}  // namespace

// ---- tables ---------------------------------------------------------------------

bool SqlTableRowResultClass::PrepareTables(soci::statement& stmt, const std::string& nameCondition,
                                           std::vector<std::string*> parameters, bool doLimit,
                                           const char* where) {
    // A null pointer leaves the connection condition out, so an empty hash searches the tables of
    // all connections.
    return PrepareNameQuery(stmt, "SELECT table_name, connection_label FROM db_tables WHERE " + nameCondition,
                            std::move(parameters), ConnectionHash.empty() ? nullptr : &ConnectionHash, "table_name",
                            doLimit, where);
}

void SqlTableRowResultClass::DoBind(soci::statement& stmt) {
    // SOCI fills the targets by position: this order must match the SELECT list in PrepareTables.
    stmt.exchange(soci::into(RowTableName));
    stmt.exchange(soci::into(RowConnectionLabel));
}

void SqlTableRowResultClass::Next() {
    // The current row is copied out before Fetch() reads the following one into the same buffers.
    // In the reverse order the caller would miss the first row.
    TableName = RowTableName;
    ConnectionLabel = RowConnectionLabel;
    Fetch();
}

void SqlResourceTableResultClass::Set(const wxString& tablePrefix, const std::string& connectionHash) {
    LowerBound = WxToChar(tablePrefix);
    // For the prefix us, the names us and users lie inside the range, while ut lies above it
    // because t sorts after s.
    UpperBound = PrefixRangeEnd(LowerBound);
    ConnectionHash = connectionHash;
    // The hash decides whether the statement has its condition.
    PrepareAgain();
}

bool SqlResourceTableResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    return PrepareTables(stmt, "table_name BETWEEN ? AND ?", {&LowerBound, &UpperBound}, doLimit,
                         "qvn::SqlResourceTableResultClass::DoPrepare");
}

void ExactSqlResourceTableResultClass::Set(const wxString& tableName, const std::string& connectionHash) {
    ExactName = WxToChar(tableName);
    ConnectionHash = connectionHash;
    PrepareAgain();
}

bool ExactSqlResourceTableResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    // Without a hash several connections may each have a row of this name; the query sets no order
    // among them.
    return PrepareTables(stmt, "table_name = ?", {&ExactName}, doLimit,
                         "qvn::ExactSqlResourceTableResultClass::DoPrepare");
}

// ---- columns by prefix --------------------------------------------------------

void SqlResourceColumnResultClass::Set(const wxString& columnPrefix, const std::string& connectionHash) {
    LowerBound = WxToChar(columnPrefix);
    UpperBound = PrefixRangeEnd(LowerBound);
    // The hash condition is part of this statement in every case, so the SQL text does not change
    // between calls and needs no PrepareAgain(), unlike for tables.
    ConnectionHash = connectionHash;
}

bool SqlResourceColumnResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    // The hash pointer is never null here: an empty hash matches only rows with an empty label,
    // not every connection.
    return PrepareNameQuery(stmt, "SELECT column_name FROM db_columns WHERE column_name BETWEEN ? AND ?",
                            {&LowerBound, &UpperBound}, &ConnectionHash, "column_name", doLimit,
                            "qvn::SqlResourceColumnResultClass::DoPrepare");
}

void SqlResourceColumnResultClass::DoBind(soci::statement& stmt) { stmt.exchange(soci::into(RowColumnName)); }

void SqlResourceColumnResultClass::Next() {
    ColumnName = RowColumnName;
    Fetch();
}

// ---- the finder -----------------------------------------------------------------

SqlResourceFinderClass::SqlResourceFinderClass(soci::session& resourceSession)
    : SqliteFinderClass(resourceSession) {}

std::vector<UnicodeString> SqlResourceFinderClass::FindTables(const DatabaseTagClass& connection,
                                                              const UnicodeString& prefix) {
    // A session that is not open has no backend; the lookup then ends before a statement is built
    // on it.
    if (!Session.get_backend()) {
        return {};
    }
    SqlResourceTableResultClass result;
    result.Set(IcuToWx(prefix), IcuToChar(connection.ConnectionHash()));
    return ReadNames(*this, result, &SqlResourceTableResultClass::TableName);
}

std::vector<UnicodeString> SqlResourceFinderClass::FindColumns(const DatabaseTagClass& connection,
                                                               const UnicodeString& prefix) {
    if (!Session.get_backend()) {
        return {};
    }
    SqlResourceColumnResultClass result;
    result.Set(IcuToWx(prefix), IcuToChar(connection.ConnectionHash()));
    return ReadNames(*this, result, &SqlResourceColumnResultClass::ColumnName);
}

}  // namespace qvn
