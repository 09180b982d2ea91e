#include "project_sql/sql_resource_fetch_class.h"

#include <algorithm>
#include <iostream>

#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"
#include "project_sql/sql_query_class.h"

namespace qvn {

namespace {

// The name as an SQL string literal: between apostrophes, each apostrophe
// inside doubled.
std::string SqlStringLiteral(const std::string& name) {
    std::string literal = "'";
    for (char c : name) {
        literal += c;
        // A table named it's becomes 'it''s', so its apostrophe does not end the literal.
        if (c == '\'') {
            literal += '\'';
        }
    }
    return literal + "'";
}

}  // namespace

SqlResourceFetchClass::SqlResourceFetchClass(soci::session& session) : Session(session) {}

bool SqlResourceFetchClass::Wipe() {
    try {
        Session << "DELETE FROM db_tables";
        Session << "DELETE FROM db_columns";
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool SqlResourceFetchClass::StoreTables(const std::string& connectionHash, const std::vector<std::string>& tables) {
    // The flag tells Store the order of the two placeholders: the label comes first here, the name
    // first in StoreColumns.
    return Store("INSERT OR IGNORE INTO db_tables (connection_label, table_name) VALUES(?, ?);", true,
                 connectionHash, tables);
}

bool SqlResourceFetchClass::StoreColumns(const std::string& connectionHash, const std::vector<std::string>& columns) {
    return Store("INSERT OR IGNORE INTO db_columns (column_name, connection_label) VALUES(?, ?);", false,
                 connectionHash, columns);
}

bool SqlResourceFetchClass::Store(const char* sql, bool hashFirst, const std::string& connectionHash,
                                  const std::vector<std::string>& names) {
    // Tells the handler whether there is a transaction to roll back; begin() itself may have
    // thrown.
    bool begun = false;
    try {
        Session.begin();
        begun = true;
        // SOCI binds these two by reference, so they are declared before the statement and outlive
        // it. Assigning to name in the loop changes the bound value without preparing again.
        std::string hash = connectionHash;
        std::string name;
        soci::statement stmt(Session);
        stmt.alloc();
        stmt.prepare(sql);
        if (hashFirst) {
            stmt.exchange(soci::use(hash));
            stmt.exchange(soci::use(name));
        } else {
            stmt.exchange(soci::use(name));
            stmt.exchange(soci::use(hash));
        }
        stmt.define_and_bind();
        for (const std::string& each : names) {
            name = each;
            stmt.execute(true);
        }
        Session.commit();
        return true;
    } catch (const std::exception& e) {
        StoreError = WxToIcu(SqliteErrorText(e));
        if (begun) {
            try {
                Session.rollback();
            } catch (const std::exception&) {
                // The failed transaction is gone with the error already.
            }
        }
    }
    return false;
}

bool SqlResourceFetchClass::Fetch(const DatabaseTagClass& connection, UnicodeString& error) {
    if (connection.Driver != DatabaseTagClass::SQLITE) {
        error = UNICODE_STRING_SIMPLE("invalid driver");
        return false;
    }
    SqlQueryClass query;
    query.DatabaseTag = connection;
    soci::session session;
    if (!query.Connect(session, error)) {
        return false;
    }
    bool ok = true;
    try {
        std::string hash = IcuToChar(connection.ConnectionHash());
        std::vector<std::string> tables;
        wxString tablesError;
        // Views are queried like tables: completion offers both.
        if (!SqliteTables(session, tables, tablesError, true)) {
            error = WxToIcu(tablesError);
            // With the list emptied, the loop below asks about no table and both stores get empty
            // lists.
            tables.clear();
            ok = false;
        }
        std::vector<std::string> columns;
        for (const std::string& table : tables) {
            // The name goes in as a literal and the pragma runs as exactly
            // one statement, whatever the name holds.
            SqlResultClass result;
            std::string sql = "PRAGMA table_info(" + SqlStringLiteral(table) + ")";
            // A failing table does not stop the loop; error keeps the text of the last failure.
            if (!query.Execute(session, result, CharToIcu(sql.c_str()))) {
                error = result.Error;
                ok = false;
            }
            // Column 1 of table_info is the column's name. The width test keeps the index inside
            // the row when the result has no columns.
            for (size_t row = 0; result.Width() > 1 && row < result.RowCount(); ++row) {
                columns.emplace_back(result.Cell(row, 1));
            }
        }
        // std::unique drops only neighbouring repeats, so the sort must come first: id, name, id
        // becomes id, id, name and then id, name.
        std::sort(columns.begin(), columns.end());
        columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
        if (StoreTables(hash, tables)) {
            StoreColumns(hash, columns);
        }
    } catch (const std::exception& e) {
        error = CharToIcu(e.what());
        std::cout << e.what() << std::endl;
        ok = false;
    }
    return ok;
}

}  // namespace qvn
