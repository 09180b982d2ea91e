// The table and column names of the SQL connections as the tag cache holds
// them (tables db_tables and db_columns of "tags.db", keyed by the connection
// hash), for SQL completion and the search over everything.
//
// Prefix lookups are byte-wise ranges from the prefix to the prefix followed
// by the byte 0xFF, which UTF-8 never holds: every name that starts with the
// prefix, whatever follows, and nothing else.
//
// Threads: the finder and its results belong to the thread of the session.
#pragma once

#include <string>
#include <vector>

#include <unicode/unistr.h>
#include <wx/string.h>

#include "project/db/sqlite_result_class.h"
#include "project_sql/database_tag_class.h"

namespace qvn {

// The rows of db_tables (table name and connection hash), of one connection
// (any connection when the hash is empty), by table name; the derived classes
// give the condition on the name.
class SqlTableRowResultClass : public SqliteResultClass {
public:
    void Next() override;

    std::string TableName;
    std::string ConnectionLabel;

protected:
    void DoBind(soci::statement& stmt) override;
    // Prepares the query with the name condition and its parameters, then the
    // connection condition when ConnectionHash is not empty.
    bool PrepareTables(soci::statement& stmt, const std::string& nameCondition,
                       std::vector<std::string*> parameters, bool doLimit, const char* where);

    std::string ConnectionHash;

private:
    std::string RowTableName;
    std::string RowConnectionLabel;
};

// db_tables rows whose table name starts with a prefix.
class SqlResourceTableResultClass : public SqlTableRowResultClass {
public:
    void Set(const wxString& tablePrefix, const std::string& connectionHash);

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;

private:
    std::string LowerBound;
    std::string UpperBound;
};

// db_tables rows whose table name equals a name.
class ExactSqlResourceTableResultClass : public SqlTableRowResultClass {
public:
    void Set(const wxString& tableName, const std::string& connectionHash);

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;

private:
    std::string ExactName;
};

// db_columns rows of one connection whose column name starts with a prefix.
class SqlResourceColumnResultClass : public SqliteResultClass {
public:
    void Set(const wxString& columnPrefix, const std::string& connectionHash);
    void Next() override;

    std::string ColumnName;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
    void DoBind(soci::statement& stmt) override;

private:
    std::string LowerBound;
    std::string UpperBound;
    std::string ConnectionHash;
    std::string RowColumnName;
};

class SqlResourceFinderClass : public SqliteFinderClass {
public:
    // Keeps a reference to the tag-cache session, which must outlive it.
    explicit SqlResourceFinderClass(soci::session& resourceSession);

    // The connection's table (column) names that start with the prefix, in
    // ascending byte order, at most 100; empty when the session is closed or
    // the query fails.
    std::vector<UnicodeString> FindTables(const DatabaseTagClass& connection, const UnicodeString& prefix);
    std::vector<UnicodeString> FindColumns(const DatabaseTagClass& connection, const UnicodeString& prefix);
};

}  // namespace qvn
