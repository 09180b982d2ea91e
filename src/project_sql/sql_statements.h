// The statements the SQL browser builds from names the user picked (a table of
// a connection): each is one statement, to be run without splitting, with the
// name quoted by SQLite's rules so that no name can end the statement early.
//
// Threads: plain functions on values; any thread.
#pragma once

#include <unicode/unistr.h>

#include "project/text/string_conversions.h"
#include "project_sql/database_tag_class.h"

namespace qvn {

// `text` as an SQL string literal: between single quotes, each single quote
// inside doubled.
UnicodeString SqlStringLiteral(const UnicodeString& text);

// `name` as an SQL identifier: between double quotes, each double quote
// inside doubled.
UnicodeString SqlQuotedIdentifier(const UnicodeString& name);

// `name` as it must be typed in SQLite's SQL: unchanged when it is a plain
// name (a letter or underscore, then letters, digits and underscores) and no
// SQLite keyword; else SqlQuotedIdentifier.
UnicodeString SqlIdentifierAsTyped(const UnicodeString& name);

// The first 100 rows of the table, all columns.
UnicodeString SqlTableDataStatement(const UnicodeString& tableName);

// SQLite's column list of the table (PRAGMA table_info); empty for a
// connection of another driver.
UnicodeString SqlTableColumnsStatement(const DatabaseTagClass& connection, const UnicodeString& tableName);

// SQLite's index list of the table (PRAGMA index_list); empty for another driver.
UnicodeString SqlTableIndicesStatement(const DatabaseTagClass& connection, const UnicodeString& tableName);

// The table's CREATE statement from sqlite_master; empty for another driver.
UnicodeString SqlTableCreateStatement(const DatabaseTagClass& connection, const UnicodeString& tableName);

}  // namespace qvn

namespace qvn {

// The number of statements the SQL browser's splitter finds in the text,
// counting no further than `limit`.
int SqlStatementCount(const UnicodeString& sql, int limit);

}  // namespace qvn
