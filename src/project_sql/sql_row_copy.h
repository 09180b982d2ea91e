// The three text forms in which the SQL browser copies result rows: delimited
// text (CSV with the defaults), one row as an SQL INSERT statement, one row as
// a PHP array literal. Plain string logic.
//
// Cells are told by their kind (SqlResultClass::CellKinds), never by their
// text: a NULL is written as NULL (or the NULL filler) and a stored text
// "<NULL>" stays a text; a BLOB's text is its X'..' literal, written bare in
// the INSERT so that it stays a blob, and as that text in the other forms.
//
// Threads: values; any thread.
#pragma once

#include <vector>

#include <unicode/unistr.h>
#include <wx/string.h>

#include "project/text/string_conversions.h"

class wxTextOutputStream;

namespace qvn {

class SqlCopyOptionsClass {
public:
    SqlCopyOptionsClass();

    // One row: each cell between enclosures, the resolved column delimiter
    // between cells; a one-character enclosure inside a value is doubled, as
    // CSV does; nothing else is escaped. No row delimiter.
    void WriteRow(std::vector<wxString> cells, const std::vector<unsigned char>& kinds,
                  wxTextOutputStream& out) const;
    void WriteRowDelimiter(wxTextOutputStream& out) const;

    // "\t", "\n" and "\f" typed as two characters become the character; any
    // other text stays as it is.
    static wxString ResolveDelimiter(const wxString& text);

    wxString ColumnDelimiter;
    wxString ColumnEnclosure;
    wxString RowDelimiter;
    wxString NullFiller;
};

class RowToSqlInsertClass {
public:
    RowToSqlInsertClass();

    // INSERT INTO "table" (columns) VALUES (values); on one line (LineMode 0)
    // or with a line feed before every fifth name and value (LineMode 1).
    UnicodeString CreateStatement(int driver) const;

    std::vector<UnicodeString> Values;
    std::vector<unsigned char> ValueKinds;
    // The columns' names in their table (the origin names), in result order.
    std::vector<UnicodeString> Columns;
    UnicodeString TableName;
    std::vector<UnicodeString> IncludedColumns;
    std::vector<UnicodeString> IncludedValues;
    std::vector<unsigned char> IncludedKinds;
    int LineMode;
};

class RowToPhpClass {
public:
    RowToPhpClass();

    // array ( ... ) (ArraySyntax 0) or [ ... ] (1), one "'name' => value" line
    // per included column; with CopyValues 1 every value is ''.
    UnicodeString CreatePhpArray() const;

    std::vector<UnicodeString> Columns;
    std::vector<UnicodeString> Values;
    std::vector<unsigned char> ValueKinds;
    std::vector<UnicodeString> IncludedColumns;
    std::vector<UnicodeString> IncludedValues;
    std::vector<unsigned char> IncludedKinds;
    int CopyValues;
    int ArraySyntax;
};

// The text between single quotes with a backslash before every backslash and
// single quote, as PHP reads it back.
UnicodeString PhpStringLiteral(const UnicodeString& text);

}  // namespace qvn
