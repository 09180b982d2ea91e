// The writer of the SQL metadata store: reads the table and column names of
// one connection and stores them in db_tables and db_columns of "tags.db",
// keyed by the connection hash; empties both tables.
//
// Threads: an object lives for one operation on the thread of its session.
#pragma once

#include <soci/soci.h>
#include <unicode/unistr.h>

#include <string>
#include <vector>

#include "project_sql/database_tag_class.h"

namespace qvn {

class SqlResourceFetchClass {
public:
    // Writes on `session` (the tag cache), which must outlive the object.
    explicit SqlResourceFetchClass(soci::session& session);

    // Deletes every row of db_tables, then of db_columns; false when either
    // fails.
    bool Wipe();

    // Stores the names for the connection in one transaction; a repeated
    // name is skipped. On any database error nothing of the call stays, the
    // error is kept in StoreError and the result is false.
    bool StoreTables(const std::string& connectionHash, const std::vector<std::string>& tables);
    bool StoreColumns(const std::string& connectionHash, const std::vector<std::string>& columns);

    // Opens the connection's database (never creating it), reads its tables
    // and the distinct names of their columns and stores them. False with
    // `error` set for another driver ("invalid driver"), a database that
    // cannot be opened, a table list or column list that cannot be read
    // (the names read are still stored). A failed store does not change
    // the result; its error is in StoreError.
    bool Fetch(const DatabaseTagClass& connection, UnicodeString& error);

    soci::session& Session;
    // The error of the last failed store; empty when every store succeeded.
    UnicodeString StoreError;

private:
    bool Store(const char* sql, bool hashFirst, const std::string& connectionHash,
               const std::vector<std::string>& names);
};

}  // namespace qvn
