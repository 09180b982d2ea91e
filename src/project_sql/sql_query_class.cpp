/*
 * Runs one SQL statement on a SQLite session and keeps its rows as UTF-8 text in large blocks
 * instead of one string per cell. Connect opens and probes the file; Execute prepares the
 * statement, refuses further ones, sets the columns and then steps through the rows. Each value
 * passes through AddValue to AddCell, which appends its text, end offset and kind to the last
 * block. SetWidth must come before the first cell, since the width decides where a row ends.
 * Readers find a cell by its row's block and two neighbouring offsets.
 */
#include "project_sql/sql_query_class.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstring>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"

namespace qvn {

SqlResultClass::SqlResultClass()
    : QueryTime(0), LineNumber(0), AffectedRows(0), Success(false), HasRows(false), CellWidth(0), Rows(0),
      PendingCells(0) {}

SqlResultClass::~SqlResultClass() = default;

namespace {

// A block's text stays below this, so that its offsets fit 32 bits.
constexpr size_t kBlockTextLimit = UINT32_MAX;
// The text bytes of a result's first block; each further block has twice
// the room of the one before, up to kLargestBlock (or one larger cell).
constexpr size_t kFirstBlock = 4096;
constexpr size_t kLargestBlock = size_t{4} << 20;

// UTF-16 units of valid UTF-8: one per lead byte, two for a four-byte one.
int32_t Utf16Length(const char* text, size_t length) {
    size_t units = 0;
    for (size_t i = 0; i < length; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        // Continuation bytes have the form 10xxxxxx and add nothing. The bytes C3 A9 give 1 unit;
        // F0 9F 98 80 gives 1 for its lead byte and 1 more below, a surrogate pair.
        units += (byte & 0xC0) != 0x80;
        units += byte >= 0xF0;
    }
    return static_cast<int32_t>(std::min<size_t>(units, INT32_MAX));
}

}  // namespace

// Drops all cells and starts an empty table. Longest gets one entry per column here, which AddCell
// relies on when it indexes by column.
void SqlResultClass::SetWidth(size_t width) {
    Blocks.clear();
    Longest.assign(width, 0);
    CellWidth = width;
    Rows = 0;
    PendingCells = 0;
}

// Returns a block that can take one more cell of `length` bytes: the last one while its reserved
// room lasts, else a new one. Filling only reserved room spares the copying of a large text each
// time it grows.
SqlResultClass::BlockClass& SqlResultClass::OpenBlock(size_t length) {
    if (!Blocks.empty()) {
        BlockClass& last = Blocks.back();
        if (last.Text.size() + length <= std::min(last.Text.capacity(), kBlockTextLimit) &&
            last.Cells < last.Ends.capacity()) {
            return last;
        }
    }
    // The new block's room: its text, and cells of the last block's mean size.
    size_t textRoom = kFirstBlock;
    size_t cellRoom = kFirstBlock / 8;
    if (!Blocks.empty()) {
        const BlockClass& last = Blocks.back();
        // Room doubles from block to block, 4096 to 8192 bytes and so on. After a block made huge
        // by one cell, the cap brings the next one back to 4 MiB.
        textRoom = std::min(std::max(last.Text.capacity(), kFirstBlock / 2) * 2, kLargestBlock);
        // A last block with 512 cells in 2048 bytes has a mean of 4, so a next block of 8192 bytes
        // gets room for 2048 cells. The room is at least one full row, because an unfinished row
        // moves over whole.
        size_t meanCell = last.Cells ? std::max<size_t>(last.Text.size() / last.Cells, 1) : 8;
        cellRoom = std::max(textRoom / meanCell, std::max(CellWidth, last.Ends.capacity()));
    }
    textRoom = std::min(std::max(textRoom, length * 2), kBlockTextLimit);
    BlockClass fresh;
    // Rows counts finished rows only, so this is the number of the row in progress, or of the next
    // one when none is begun.
    fresh.FirstRow = Rows;
    fresh.Text.reserve(textRoom);
    fresh.Ends.reserve(cellRoom);
    fresh.Kinds.reserve(cellRoom);
    if (!Blocks.empty() && PendingCells > 0) {
        // A row never spans two blocks: its first cells move to the new one.
        BlockClass& full = Blocks.back();
        // With 8 cells of which 2 are pending, first is 6 and from is the end of cell 5. The text
        // from there on moves, and its offsets are lowered by from to count from the new block's
        // start.
        size_t first = full.Cells - PendingCells;
        size_t from = first ? full.Ends[first - 1] : 0;
        fresh.Text.append(full.Text, from, std::string::npos);
        for (size_t i = first; i < full.Cells; ++i) {
            fresh.Ends.push_back(static_cast<uint32_t>(full.Ends[i] - from));
            fresh.Kinds.push_back(full.Kinds[i]);
        }
        fresh.Cells = PendingCells;
        full.Text.resize(from);
        full.Ends.resize(first);
        full.Kinds.resize(first);
        full.Cells = first;
    }
    Blocks.push_back(std::move(fresh));
    return Blocks.back();
}

void SqlResultClass::AddCell(const char* utf8, size_t length, unsigned char kind, int32_t utf16Length) {
    // Without columns there is no row to fill, and Longest has no entry to update.
    if (CellWidth == 0) {
        return;
    }
    BlockClass& block = OpenBlock(length);
    block.Text.append(utf8, length);
    // Only ends are stored; a cell starts where the one before it ends. The cells "ab", "" and
    // "xyz" give the ends 2, 2 and 5.
    block.Ends.push_back(static_cast<uint32_t>(block.Text.size()));
    block.Kinds.push_back(kind);
    ++block.Cells;
    // The number of cells already in the unfinished row is also this cell's column.
    int32_t& longest = Longest[PendingCells];
    longest = std::max(longest, utf16Length >= 0 ? utf16Length : Utf16Length(utf8, length));
    if (++PendingCells == CellWidth) {
        PendingCells = 0;
        ++Rows;
    }
}

// Adds exactly CellWidth cells, so that later rows stay aligned: a short row is filled up with
// empty cells, and surplus cells are dropped.
void SqlResultClass::AddRow(const std::vector<UnicodeString>& cells) {
    for (size_t column = 0; column < CellWidth; ++column) {
        std::string text = column < cells.size() ? IcuToChar(cells[column]) : std::string();
        AddCell(text.data(), text.size());
    }
}

const SqlResultClass::BlockClass* SqlResultClass::Find(size_t row, size_t column, size_t& index) const {
    if (row >= Rows || column >= CellWidth) {
        return nullptr;
    }
    // Takes the last block whose FirstRow is not above the row. When a block's only row moved on,
    // the emptied block and its successor share a FirstRow, and this picks the successor. The
    // first block starts at row 0, so there is one before `after`.
    auto after = std::upper_bound(Blocks.begin(), Blocks.end(), row,
                                  [](size_t r, const BlockClass& block) { return r < block.FirstRow; });
    const BlockClass& block = *(after - 1);
    // With 4 columns and a block from row 100 on, row 102, column 1 is cell 9 of the block.
    index = (row - block.FirstRow) * CellWidth + column;
    return &block;
}

std::string_view SqlResultClass::Cell(size_t row, size_t column) const {
    size_t index = 0;
    const BlockClass* block = Find(row, column, index);
    if (!block) {
        return std::string_view();
    }
    size_t start = index ? block->Ends[index - 1] : 0;
    size_t end = block->Ends[index];
    // Offsets past 32 bits (a row of more than 4 GB of text) read as empty.
    if (end < start || end > block->Text.size()) {
        return std::string_view();
    }
    return std::string_view(block->Text.data() + start, end - start);
}

UnicodeString SqlResultClass::CellText(size_t row, size_t column) const {
    std::string_view text = Cell(row, column);
    return UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// A position outside the finished rows reads as a plain value, matching the empty text that Cell
// gives there.
int SqlResultClass::CellKind(size_t row, size_t column) const {
    size_t index = 0;
    const BlockClass* block = Find(row, column, index);
    return block ? static_cast<int>(block->Kinds[index]) : static_cast<int>(CELL_VALUE);
}

std::vector<UnicodeString> SqlResultClass::RowTexts(size_t row) const {
    std::vector<UnicodeString> texts;
    for (size_t column = 0; row < Rows && column < CellWidth; ++column) {
        texts.push_back(CellText(row, column));
    }
    return texts;
}

std::vector<unsigned char> SqlResultClass::RowKinds(size_t row) const {
    std::vector<unsigned char> kinds;
    for (size_t column = 0; row < Rows && column < CellWidth; ++column) {
        kinds.push_back(static_cast<unsigned char>(CellKind(row, column)));
    }
    return kinds;
}

// Replaces a cell's text in place and leaves its kind as it was. A position that is not found, or
// a text that could take the block past its limit, changes nothing.
void SqlResultClass::SetCell(size_t row, size_t column, const std::string& utf8) {
    size_t index = 0;
    auto* block = const_cast<BlockClass*>(Find(row, column, index));
    if (!block || block->Text.size() + utf8.size() > kBlockTextLimit) {
        return;
    }
    size_t start = index ? block->Ends[index - 1] : 0;
    size_t oldLength = block->Ends[index] - start;
    block->Text.replace(start, oldLength, utf8);
    // Later cells of the block shift too: ends 2, 3, 4 become 4, 5, 6 when the first cell grows
    // from two bytes to four. Other blocks have offsets of their own and are not touched.
    for (size_t i = index; i < block->Cells; ++i) {
        block->Ends[i] = static_cast<uint32_t>(block->Ends[i] - oldLength + utf8.size());
    }
    // Can only grow: shortening the longest cell leaves the old maximum, so it is an upper bound
    // after an edit.
    Longest[column] = std::max(Longest[column], Utf16Length(utf8.data(), utf8.size()));
}

int32_t SqlResultClass::LongestValue(size_t column) const {
    return column < Longest.size() ? Longest[column] : 0;
}

// Appends the other result's rows by moving its blocks, without copying cell text. Nothing happens
// when the widths differ or a row is unfinished here, as the moved cells would then fall into
// wrong columns.
void SqlResultClass::MoveRowsFrom(SqlResultClass& other) {
    if (other.CellWidth != CellWidth || other.Blocks.empty() || PendingCells > 0) {
        return;
    }
    for (BlockClass& block : other.Blocks) {
        // Block row numbers were relative to the other result; Rows must still hold the old count
        // here.
        block.FirstRow += Rows;
        Blocks.push_back(std::move(block));
    }
    for (size_t column = 0; column < CellWidth; ++column) {
        Longest[column] = std::max(Longest[column], other.Longest[column]);
    }
    Rows += other.Rows;
    // A row begun in the other result came along in its last block, so the next AddCell continues
    // it here.
    PendingCells = other.PendingCells;
    // Its blocks are moved from; this leaves it empty and ready for more rows of the same width.
    other.SetWidth(other.CellWidth);
}

namespace {

using sqlite_api::sqlite3;
using sqlite_api::sqlite3_stmt;

// The shortest decimal form that reads back as the same double; a whole
// number keeps ".0" so that it reads as REAL. The text is printf's "%.Ng" for
// the least N of 15..17 that reads back; to_chars and from_chars give it
// without printf's arbitrary-precision arithmetic. `text` holds 40 bytes.
size_t RealText(char* text, double value) {
    int length = 0;
    for (int digits = 15; digits <= 17; ++digits) {
        // The limit of 37 leaves 3 of the 40 bytes for ".0" and the closing zero.
        auto done = std::to_chars(text, text + 37, value, std::chars_format::general, digits);
        length = static_cast<int>(done.ptr - text);
        double back = 0;
        auto read = std::from_chars(text, done.ptr, back);
        // 0.5 reads back at 15 digits, while the sum 0.1 + 0.2 needs 17. NaN equals nothing, so
        // its loop runs to the end and keeps the last text.
        if (read.ec == std::errc() && back == value) {
            break;
        }
    }
    text[length] = 0;
    if (!std::strpbrk(text, ".eEn")) {  // n: inf and nan
        std::memcpy(text + length, ".0", 3);
        length += 2;
    }
    return static_cast<size_t>(length);
}

// A cell's length as AddCell takes it: in UTF-16 units of a short ASCII text.
int32_t AsciiLength(size_t length) {
    return static_cast<int32_t>(std::min<size_t>(length, INT32_MAX));
}

bool IsAscii(const unsigned char* text, size_t length) {
    uint64_t any = 0;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, text + i, 8);
        // Gathers the bits of all bytes and tests the high ones once at the end, with no branch
        // per byte. memcpy allows a text that is not aligned to 8 bytes.
        any |= word;
    }
    for (; i < length; ++i) {
        any |= text[i];
    }
    return (any & 0x8080808080808080ULL) == 0;
}

// The text's length in UTF-16 units, or -1 when it is not valid UTF-8.
int32_t ValidUtf8Length(const uint8_t* text, int32_t length) {
    if (IsAscii(text, static_cast<size_t>(length))) {
        return length;
    }
    int32_t units = 0;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // Moves i past the sequence and sets c below zero when it is malformed.
        U8_NEXT(text, i, length, c);
        if (c < 0) {
            return -1;
        }
        units += U16_LENGTH(c);
    }
    return units;
}

// SQLite's text as it stands when it is valid UTF-8; else each broken
// sequence becomes U+FFFD, as ICU reads it.
void AddText(SqlResultClass& result, const unsigned char* text, int length) {
    int32_t units = text && length > 0 ? ValidUtf8Length(text, length) : 0;
    // Valid text that is not empty has at least one unit, so 0 stands for null or empty text
    // alone.
    if (units == 0) {
        result.AddCell("", 0, SqlResultClass::CELL_VALUE, 0);
    } else if (units > 0) {
        result.AddCell(reinterpret_cast<const char*>(text), static_cast<size_t>(length), SqlResultClass::CELL_VALUE,
                       units);
    } else {
        std::string mended;
        UnicodeString::fromUTF8(icu::StringPiece(reinterpret_cast<const char*>(text), length)).toUTF8String(mended);
        // The length is left for AddCell to count, since the replacements changed it.
        result.AddCell(mended.data(), mended.size());
    }
}

void AddBlob(SqlResultClass& result, const unsigned char* bytes, int length) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text("X'");
    // Two digits per byte plus X and two quotes: the bytes 0A FF become X'0AFF', and an empty blob
    // becomes X''.
    text.reserve(static_cast<size_t>(length) * 2 + 3);
    for (int i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    text += '\'';
    result.AddCell(text.data(), text.size(), SqlResultClass::CELL_BLOB, AsciiLength(text.size()));
}

// One cell as text and its kind, added to the result. The value is the
// statement's own: the caller holds the connection's mutex, so that reading
// it takes no lock per call.
void AddValue(SqlResultClass& result, sqlite_api::sqlite3_value* value) {
    char text[40];
    switch (sqlite_api::sqlite3_value_type(value)) {
        case SQLITE_INTEGER: {
            auto end = std::to_chars(text, text + sizeof text, sqlite_api::sqlite3_value_int64(value)).ptr;
            result.AddCell(text, static_cast<size_t>(end - text), SqlResultClass::CELL_VALUE,
                           static_cast<int32_t>(end - text));
            break;
        }
        case SQLITE_FLOAT: {
            size_t length = RealText(text, sqlite_api::sqlite3_value_double(value));
            result.AddCell(text, length, SqlResultClass::CELL_VALUE, static_cast<int32_t>(length));
            break;
        }
        case SQLITE_BLOB:
            AddBlob(result, static_cast<const unsigned char*>(sqlite_api::sqlite3_value_blob(value)),
                    sqlite_api::sqlite3_value_bytes(value));
            break;
        case SQLITE_NULL:
            // The kind tells a real NULL from a string that happens to read "<NULL>".
            result.AddCell("<NULL>", 6, SqlResultClass::CELL_NULL, 6);
            break;
        default:
            AddText(result, sqlite_api::sqlite3_value_text(value), sqlite_api::sqlite3_value_bytes(value));
            break;
    }
}

UnicodeString Utf8(const char* text) {
    // SQLite gives a null name for a column that comes from an expression, which has no table or
    // origin.
    return text ? CharToIcu(text) : UnicodeString();
}

void ReadColumns(sqlite3_stmt* stmt, SqlResultClass& result) {
    int count = sqlite_api::sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i) {
        result.ColumnNames.push_back(Utf8(sqlite_api::sqlite3_column_name(stmt, i)));
        SqlColumnOriginClass origin{Utf8(sqlite_api::sqlite3_column_table_name(stmt, i)),
                                    Utf8(sqlite_api::sqlite3_column_origin_name(stmt, i))};
        // An empty table name counts as known and is not listed. SELECT a.x, a.y, b.z, 1 gives
        // four origins but only the tables a and b.
        bool known = origin.Table.isEmpty();
        for (const UnicodeString& table : result.TableNames) {
            known = known || table == origin.Table;
        }
        if (!known) {
            result.TableNames.push_back(origin.Table);
        }
        result.ColumnOrigins.push_back(origin);
    }
    result.SetWidth(static_cast<size_t>(count));
}

void ReadRow(sqlite3_stmt* stmt, int columns, SqlResultClass& result) {
    // Every column call takes the connection's mutex: held once for the row,
    // the values are read without further locks.
    sqlite_api::sqlite3_mutex* mutex = sqlite_api::sqlite3_db_mutex(sqlite_api::sqlite3_db_handle(stmt));
    sqlite_api::sqlite3_mutex_enter(mutex);
    for (int i = 0; i < columns; ++i) {
        AddValue(result, sqlite_api::sqlite3_column_value(stmt, i));
    }
    sqlite_api::sqlite3_mutex_leave(mutex);
}

// Skips blanks, comments and semicolons; the first character after them.
const char* SkipNothing(const char* p, const char* end) {
    while (p < end) {
        if (*p == ';' || std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
        } else if (p + 1 < end && p[0] == '-' && p[1] == '-') {
            // A line comment without a newline runs to the end of the text.
            p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            p = p ? p + 1 : end;
        } else if (p + 1 < end && p[0] == '/' && p[1] == '*') {
            const char* close = nullptr;
            for (const char* q = p + 2; q + 1 < end && !close; ++q) {
                close = q[0] == '*' && q[1] == '/' ? q : nullptr;
            }
            p = close ? close + 2 : end;
        } else {
            break;
        }
    }
    return p;
}

// Rows read between two looks at the clock for the next batch.
constexpr size_t kRowsPerClockLook = 32;

// Steps the prepared statement to its end, reading every row; the step's
// last return code.
int StepRows(sqlite3_stmt* stmt, SqlResultClass& result, const SqlRowBatchHandler& onRows) {
    using Clock = std::chrono::steady_clock;
    int columns = sqlite_api::sqlite3_column_count(stmt);
    bool firstSent = false;
    Clock::time_point lastSent;
    int rc;
    while ((rc = sqlite_api::sqlite3_step(stmt)) == SQLITE_ROW) {
        result.HasRows = true;
        ReadRow(stmt, columns, result);
        if (!onRows) {
            continue;
        }
        // The first batch goes by row count, later ones by elapsed time. Rows after the last batch
        // are not announced: they are in the result when the step loop ends, and a short result
        // causes no call at all.
        if (!firstSent && result.RowCount() >= SqlQueryClass::kFirstBatchRows) {
            firstSent = true;
            lastSent = Clock::now();
            onRows(result);
        } else if (firstSent && result.RowCount() % kRowsPerClockLook == 0 &&
                   Clock::now() - lastSent >= std::chrono::milliseconds(SqlQueryClass::kBatchIntervalMs)) {
            lastSent = Clock::now();
            onRows(result);
        }
    }
    return rc;
}

}  // namespace

bool SqlQueryClass::Connect(soci::session& session, UnicodeString& error) {
    if (DatabaseTag.Driver != DatabaseTagClass::SQLITE) {
        error = UNICODE_STRING_SIMPLE("bad driver");
        return false;
    }
    wxString path = DatabaseTag.FileName.GetFullPath();
    if (path.empty()) {
        error = UNICODE_STRING_SIMPLE("No database file is given.");
        return false;
    }
    if (!wxFileName::FileExists(path)) {
        error = WxToIcu("The database file does not exist: " + path);
        return false;
    }
    std::string connectString = SqliteConnectString(path);
    if (connectString.empty()) {
        error = WxToIcu("A database path cannot hold a double quote: " + path);
        return false;
    }
    try {
        session.open(soci::sqlite3, connectString);
    } catch (const std::exception& e) {
        error = WxToIcu(SqliteErrorText(e));
        return false;
    }
    sqlite3* db = SqliteNativeHandle(session);
    // Set before the probe, so that the probe too waits for a lock held by another connection.
    sqlite_api::sqlite3_busy_timeout(db, kSqliteBusyTimeoutMs);
    // SQLite reads a file only at the first statement: probe it now, so that
    // a file that is not a database fails here and not in the user's query.
    int rc = sqlite_api::sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The message belongs to the connection and must be copied before the session closes.
        error = Utf8(sqlite_api::sqlite3_errmsg(db));
        session.close();
        return false;
    }
    return true;
}

bool SqlQueryClass::Execute(soci::session& session, SqlResultClass& result, const UnicodeString& query,
                            const SqlRowBatchHandler& onRows) {
    result.Success = false;
    result.Query = query;
    sqlite3* db = SqliteNativeHandle(session);
    if (!db) {
        result.Error = UNICODE_STRING_SIMPLE("Session is not connected.");
        return false;
    }
    std::string text = IcuToChar(query);
    const char* end = text.data() + text.size();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // Compiles the first statement only and points tail at what follows it.
    int rc = sqlite_api::sqlite3_prepare_v2(db, text.data(), static_cast<int>(text.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        result.Error = Utf8(sqlite_api::sqlite3_errmsg(db));
        return false;
    }
    // "SELECT 1; -- done" leaves nothing and runs. "SELECT 1; SELECT 2" leaves "SELECT 2" and is
    // refused before either statement has run.
    const char* rest = SkipNothing(tail ? tail : end, end);
    if (!stmt || rest != end) {
        // Blank or comment-only text prepares without an error but yields no statement; finalizing
        // null does nothing.
        result.Error = !stmt ? UNICODE_STRING_SIMPLE("The text holds no statement.")
                             : "Only one statement runs at a time; not run: " + CharToIcu(std::string(rest, end).c_str());
        sqlite_api::sqlite3_finalize(stmt);
        return false;
    }
    ReadColumns(stmt, result);
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE. A CREATE TABLE after
    // an UPDATE of 5 rows would report 5 without this comparison of totals.
    int changesBefore = sqlite_api::sqlite3_total_changes(db);
    rc = StepRows(stmt, result, onRows);
    bool changed = !sqlite_api::sqlite3_stmt_readonly(stmt) && sqlite_api::sqlite3_total_changes(db) != changesBefore;
    result.AffectedRows = changed ? sqlite_api::sqlite3_changes(db) : 0;
    // A failure after rows came keeps them, and the statement counts as run.
    result.Success = rc == SQLITE_DONE || result.HasRows;
    if (rc != SQLITE_DONE) {
        // Also set when rows came before the failure, so Success can be true together with an
        // error text. It is read before the statement is finalized.
        result.Error = Utf8(sqlite_api::sqlite3_errmsg(db));
    }
    sqlite_api::sqlite3_finalize(stmt);
    return result.Success;
}

}  // namespace qvn
