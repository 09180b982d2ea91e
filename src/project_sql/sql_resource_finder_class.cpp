#include "project_sql/sql_resource_finder_class.h"

#include <wx/debug.h>

#include "project/sqlite.h"
#include "project/string_conversions.h"

namespace qvn {

namespace {

// Prepares sql on stmt with the given parameters; false (asserting in debug
// builds) on an SQL error.
bool PrepareWith(soci::statement& stmt, const std::string& sql, std::vector<std::string*> parameters,
                 const char* where) {
    try {
        stmt.prepare(sql);
        for (std::string* parameter : parameters) {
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
            result.Next();
            names.push_back(CharToIcu((result.*field).c_str()));
        }
    }
    return names;
}

}  // namespace

// ---- tables by prefix ---------------------------------------------------------

void SqlResourceTableResultClass::Set(const wxString& tablePrefix, const std::string& connectionHash) {
    LowerBound = WxToChar(tablePrefix);
    UpperBound = PrefixRangeEnd(LowerBound);
    ConnectionHash = connectionHash;
    // The hash decides whether the statement has its condition.
    PrepareAgain();
}

bool SqlResourceTableResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    std::string sql = "SELECT table_name, connection_label FROM db_tables WHERE table_name BETWEEN ? AND ? ";
    std::vector<std::string*> parameters = {&LowerBound, &UpperBound};
    if (!ConnectionHash.empty()) {
        sql += "AND connection_label = ? ";
        parameters.push_back(&ConnectionHash);
    }
    sql += "ORDER BY table_name ";
    if (doLimit) {
        sql += "LIMIT 100";
    }
    return PrepareWith(stmt, sql, parameters, "qvn::SqlResourceTableResultClass::DoPrepare");
}

void SqlResourceTableResultClass::DoBind(soci::statement& stmt) {
    stmt.exchange(soci::into(RowTableName));
    stmt.exchange(soci::into(RowConnectionLabel));
}

void SqlResourceTableResultClass::Next() {
    TableName = RowTableName;
    ConnectionLabel = RowConnectionLabel;
    Fetch();
}

// ---- tables by name -----------------------------------------------------------

void ExactSqlResourceTableResultClass::Set(const wxString& tableName, const std::string& connectionHash) {
    ExactName = WxToChar(tableName);
    ConnectionHash = connectionHash;
    PrepareAgain();
}

bool ExactSqlResourceTableResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    std::string sql = "SELECT table_name, connection_label FROM db_tables WHERE table_name = ? ";
    std::vector<std::string*> parameters = {&ExactName};
    if (!ConnectionHash.empty()) {
        sql += "AND connection_label = ? ";
        parameters.push_back(&ConnectionHash);
    }
    sql += "ORDER BY table_name ";
    if (doLimit) {
        sql += "LIMIT 100";
    }
    return PrepareWith(stmt, sql, parameters, "qvn::ExactSqlResourceTableResultClass::DoPrepare");
}

void ExactSqlResourceTableResultClass::DoBind(soci::statement& stmt) {
    stmt.exchange(soci::into(RowTableName));
    stmt.exchange(soci::into(RowConnectionLabel));
}

void ExactSqlResourceTableResultClass::Next() {
    TableName = RowTableName;
    ConnectionLabel = RowConnectionLabel;
    Fetch();
}

// ---- columns by prefix --------------------------------------------------------

void SqlResourceColumnResultClass::Set(const wxString& columnPrefix, const std::string& connectionHash) {
    LowerBound = WxToChar(columnPrefix);
    UpperBound = PrefixRangeEnd(LowerBound);
    ConnectionHash = connectionHash;
}

bool SqlResourceColumnResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    std::string sql =
        "SELECT column_name FROM db_columns WHERE column_name BETWEEN ? AND ? AND connection_label = ? "
        "ORDER BY column_name ";
    if (doLimit) {
        sql += "LIMIT 100";
    }
    return PrepareWith(stmt, sql, {&LowerBound, &UpperBound, &ConnectionHash},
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
