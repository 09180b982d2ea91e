/*
 * Writes result cells as delimited text, as an INSERT statement or as a PHP array literal. Each
 * form chooses by the cell's kind, looked up with KindAt, how to write it. The delimited form
 * sends a row and its row delimiter to the stream in separate calls, so the caller decides where
 * delimiters go. The other two return a finished string from their Included lists, which are
 * matched by index and must be filled first.
 */
#include "project_sql/sql_row_copy.h"

#include <wx/txtstrm.h>

#include "project_sql/sql_query_class.h"
#include "project_sql/sql_statements.h"

namespace qvn {

namespace {

unsigned char KindAt(const std::vector<unsigned char>& kinds, size_t i) {
    // The kinds may be fewer than the cells; a cell without one counts as a plain value.
    return i < kinds.size() ? kinds[i] : static_cast<unsigned char>(SqlResultClass::CELL_VALUE);
}

// Values on their own line every fifth one in the multi-line form.
void AppendList(UnicodeString& out, const std::vector<UnicodeString>& items, bool multiLine, const char* separator) {
    for (size_t i = 0; i < items.size(); ++i) {
        // Items 0, 5, 10 and so on start a line, the first included. Seven names a to g give a
        // line feed, a,b,c,d,e, and then a line feed and f,g.
        if (multiLine && i % 5 == 0) {
            out.append(u'\n');
        }
        out.append(items[i]);
        if (i + 1 < items.size()) {
            out.append(UnicodeString::fromUTF8(separator));
        }
    }
}

}  // namespace

// The row delimiter is held as typed, a backslash and an n; it becomes a line feed only when
// written.
SqlCopyOptionsClass::SqlCopyOptionsClass()
    : ColumnDelimiter(","), ColumnEnclosure("\""), RowDelimiter("\\n"), NullFiller() {}

wxString SqlCopyOptionsClass::ResolveDelimiter(const wxString& text) {
    // The whole text must match: a comma followed by a typed \n is not resolved.
    if (text == "\\t") {
        return "\t";
    }
    if (text == "\\n") {
        return "\n";
    }
    if (text == "\\f") {
        return "\f";
    }
    return text;
}

void SqlCopyOptionsClass::WriteRow(std::vector<wxString> cells, const std::vector<unsigned char>& kinds,
                                   wxTextOutputStream& out) const {
    const wxString delimiter = ResolveDelimiter(ColumnDelimiter);
    // With the enclosure " the value a"b is written as "a""b". An empty or longer enclosure leaves
    // values unchanged.
    const bool doubling = ColumnEnclosure.length() == 1;
    wxString row;
    for (size_t i = 0; i < cells.size(); ++i) {
        row += ColumnEnclosure;
        if (KindAt(kinds, i) == SqlResultClass::CELL_NULL) {
            // The filler replaces the cell's "<NULL>" text but still stands between enclosures, so
            // the defaults give "".
            row += NullFiller;
        } else if (doubling) {
            wxString doubled = ColumnEnclosure + ColumnEnclosure;
            cells[i].Replace(ColumnEnclosure, doubled);
            row += cells[i];
        } else {
            row += cells[i];
        }
        row += ColumnEnclosure;
        if (i + 1 < cells.size()) {
            row += delimiter;
        }
    }
    out.WriteString(row);
}

void SqlCopyOptionsClass::WriteRowDelimiter(wxTextOutputStream& out) const {
    // WriteString turns a line feed into the line ending of the stream's mode, so the bytes
    // written depend on how the caller set up the stream.
    out.WriteString(ResolveDelimiter(RowDelimiter));
}

RowToSqlInsertClass::RowToSqlInsertClass() : LineMode(1) {}

UnicodeString RowToSqlInsertClass::CreateStatement(int driver) const {
    const bool quoted = driver == 0;
    const bool multiLine = LineMode == 1;
    std::vector<UnicodeString> names;
    for (const UnicodeString& column : IncludedColumns) {
        names.push_back(quoted ? SqlQuotedIdentifier(column) : column);
    }
    std::vector<UnicodeString> values;
    // Names and values are collected separately, so both lists need the same length for a valid
    // statement.
    for (size_t i = 0; i < IncludedValues.size(); ++i) {
        unsigned char kind = KindAt(IncludedKinds, i);
        if (kind == SqlResultClass::CELL_NULL) {
            values.push_back(UNICODE_STRING_SIMPLE("NULL"));
        } else if (kind == SqlResultClass::CELL_BLOB) {
            values.push_back(IncludedValues[i]);
        } else {
            // Kinds do not tell numbers from text: 42 is written as '42', and SQLite's affinity
            // makes it a number again in a numeric column.
            values.push_back(SqlStringLiteral(IncludedValues[i]));
        }
    }
    UnicodeString out = UNICODE_STRING_SIMPLE("INSERT INTO ");
    out.append(quoted ? SqlQuotedIdentifier(TableName) : TableName);
    out.append(UNICODE_STRING_SIMPLE(" ("));
    AppendList(out, names, multiLine, ",");
    if (multiLine) {
        out.append(u'\n');
    }
    out.append(UNICODE_STRING_SIMPLE(" ) VALUES ("));
    AppendList(out, values, multiLine, ", ");
    out.append(UNICODE_STRING_SIMPLE(");"));
    return out;
}

RowToPhpClass::RowToPhpClass() : CopyValues(0), ArraySyntax(0) {}

UnicodeString PhpStringLiteral(const UnicodeString& text) {
    UnicodeString out(u'\'');
    for (int32_t i = 0; i < text.length(); ++i) {
        UChar c = text.charAt(i);
        // The text C:\it's becomes 'C:\\it\'s'. Single-quoted PHP strings expand no variables or
        // \n, so everything else is copied as it is.
        if (c == u'\\' || c == u'\'') {
            out.append(u'\\');
        }
        out.append(c);
    }
    out.append(u'\'');
    return out;
}

UnicodeString RowToPhpClass::CreatePhpArray() const {
    UnicodeString out = ArraySyntax == 0 ? UNICODE_STRING_SIMPLE("array (\n") : UNICODE_STRING_SIMPLE("[\n");
    for (size_t i = 0; i < IncludedColumns.size(); ++i) {
        out.append(UNICODE_STRING_SIMPLE("  "));
        out.append(PhpStringLiteral(IncludedColumns[i]));
        out.append(UNICODE_STRING_SIMPLE(" => "));
        // Tested before the kind, so CopyValues blanks NULLs too. The range check also gives '' to
        // a column that has no value.
        if (CopyValues != 0 || i >= IncludedValues.size()) {
            out.append(UNICODE_STRING_SIMPLE("''"));
        } else if (KindAt(IncludedKinds, i) == SqlResultClass::CELL_NULL) {
            out.append(UNICODE_STRING_SIMPLE("NULL"));
        } else {
            // A BLOB comes here as well: its text X'01' is written as 'X\'01\''.
            out.append(PhpStringLiteral(IncludedValues[i]));
        }
        if (i + 1 < IncludedColumns.size()) {
            out.append(u',');
        }
        out.append(u'\n');
    }
    out.append(ArraySyntax == 0 ? UNICODE_STRING_SIMPLE(")\n") : UNICODE_STRING_SIMPLE("]\n"));
    out.append(u'\n');
    return out;
}

}  // namespace qvn
