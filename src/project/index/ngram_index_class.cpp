/*
 * Cuts names into two-character pieces and stores each piece as a table row for near-match
 * searches. A name passes through NgramReducedForm, and ForEachNgramPiece walks the result for
 * both storing paths. PersistPieces inserts the rows at once or, while rows are held, appends them
 * to Held, from which WriteHeldRows or WriteSomeHeldRows later passes them to InsertRows.
 * BeginBulk and EndBulk bracket a bulk fill; the flag they set decides whether held rows are
 * sorted first and whether they may go out in parts.
 */
#include "project/index/ngram_index_class.h"

#include "project/db/sqlite.h"

#include <algorithm>
#include <tuple>

namespace qvn {

static bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

static bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

static char ToLower(char c) {
    return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

static bool IsWordSeparator(char c) {
    return c == '.' || c == '_' || c == '-' || c == '/' || c == '\\';
}

// Digits, separators and non-ASCII bytes are dropped, so "foo_Bar2.cpp" gives "foobarcpp".
static std::string LetterForm(const std::string& name) {
    std::string form;
    for (char c : name) {
        if (IsUpper(c) || IsLower(c)) {
            form += ToLower(c);
        }
    }
    return form;
}

// The first byte of every run of non-separator bytes.
static std::string WordInitials(const std::string& name) {
    // Separators in a row make one break, and a word's first byte is taken whatever it is:
    // "my__2nd-file.h" gives "m2fh".
    std::string form;
    bool atWordStart = true;
    for (char c : name) {
        if (IsWordSeparator(c)) {
            atWordStart = true;
        } else if (atWordStart) {
            form += ToLower(c);
            atWordStart = false;
        }
    }
    return form;
}

// The first upper-case letter, the word after a leading acronym, then every
// further upper-case letter.
static std::string CamelInitials(const std::string& name) {
    bool hasUpper = false;
    bool hasLower = false;
    for (char c : name) {
        hasUpper = hasUpper || IsUpper(c);
        hasLower = hasLower || IsLower(c);
    }
    // A name in a single case shows no word starts, so it gets an empty form and no rows of this
    // type. The loop below has no bounds check and relies on the upper-case letter found here.
    if (!hasUpper || !hasLower) {
        return std::string();
    }
    size_t i = 0;
    while (!IsUpper(name[i])) {
        ++i;
    }
    std::string form(1, ToLower(name[i]));
    ++i;
    // Two capitals in a row start an acronym: the scan looks for the next lower-case letter and
    // takes the byte before it as the start of the next word. "HTMLParserClass" gives h, then the
    // P before "a", then C: "hpc".
    if (i < name.size() && IsUpper(name[i])) {
        size_t lower = i + 1;
        while (lower < name.size() && !IsLower(name[lower])) {
            ++lower;
        }
        // The acronym runs to the end of the name: "fooBAR" gives "b".
        if (lower == name.size()) {
            return form;
        }
        form += ToLower(name[lower - 1]);
        i = lower + 1;
    }
    for (; i < name.size(); ++i) {
        if (IsUpper(name[i])) {
            form += ToLower(name[i]);
        }
    }
    return form;
}

// A separator decides the rule for initials, even in a camel-case name: "FooBar.cpp" gives "fc",
// "FooBar" gives "fb".
std::string NgramReducedForm(const std::string& name, int typeId) {
    if (typeId == kNgramTypeLetters) {
        return LetterForm(name);
    }
    if (typeId != kNgramTypeInitials || name.empty()) {
        return std::string();
    }
    if (name.find_first_of("._-/") != std::string::npos) {
        return WordInitials(name);
    }
    return CamelInitials(name);
}

// Calls piece(first, second) for each piece of NgramPieces, in order, and
// gives their count: the one rule for the piece strings and the held rows.
template <typename Piece>
static size_t ForEachNgramPiece(const std::string& form, Piece piece) {
    // A form of L bytes has L - 1 inner pairs and one more at each end: "ab" gives "$a", "ab",
    // "b$".
    const size_t length = form.size();
    if (length < 2) {
        return 0;
    }
    for (size_t i = 0; i <= length; ++i) {
        piece(i == 0 ? '$' : form[i - 1], i == length ? '$' : form[i]);
    }
    return length + 1;
}

std::vector<std::string> NgramPieces(const std::string& form) {
    std::vector<std::string> pieces;
    pieces.reserve(form.size() + 1);
    ForEachNgramPiece(form, [&pieces](char first, char second) { pieces.push_back(std::string{first, second}); });
    return pieces;
}

NgramIndexClass::NgramIndexClass(soci::session& session, const std::string& tableName)
    : Session(session), TableName(tableName) {}

NgramIndexClass::~NgramIndexClass() = default;

static std::string InsertHead(const std::string& tableName) {
    return "INSERT INTO " + tableName + "(piece, item_id, source_id, item_piece_count, type_id)";
}

void NgramIndexClass::Prepare() {
    if (!InsertStmt.IsPrepared()) {
        InsertStmt.Prepare(Session, InsertHead(TableName) + " VALUES(?, ?, ?, ?, ?)");
    }
}

void NgramIndexClass::PersistPieces(const std::string& name, int itemId, int sourceId, int typeId) {
    if (Holding) {
        // The pieces made in place, without a string each: a walk holds millions.
        const std::string form = NgramReducedForm(name, typeId);
        const int count = static_cast<int>(form.size() + 1);
        ForEachNgramPiece(form, [&](char first, char second) {
            // The unsigned char casts keep a byte of 0x80 or more from being sign-extended, which
            // would spoil the packed value and its sort order. "$f" packs to 0x2466.
            Held.push_back({typeId,
                            static_cast<unsigned>(static_cast<unsigned char>(first)) << 8 |
                                static_cast<unsigned char>(second),
                            itemId, count, sourceId});
        });
        return;
    }
    std::vector<std::string> pieces = NgramPieces(NgramReducedForm(name, typeId));
    if (pieces.empty()) {
        return;
    }
    int count = static_cast<int>(pieces.size());
    Prepare();
    // These four values are the same for the whole name, so they are bound once and only parameter
    // 1 changes in the loop.
    InsertStmt.BindInt(2, itemId);
    InsertStmt.BindInt(3, sourceId);
    InsertStmt.BindInt(4, count);
    InsertStmt.BindInt(5, typeId);
    for (const std::string& piece : pieces) {
        InsertStmt.BindText(1, piece);
        InsertStmt.Run();
    }
}

// Switches the mode only: rows already held stay in memory until they are written or discarded.
void NgramIndexClass::HoldRows(bool hold) {
    Holding = hold;
}

void NgramIndexClass::WriteHeldRows() {
    // Nothing is left to insert, but Held may still contain rows: when the last insert of
    // WriteSomeHeldRows throws, HeldStart equals the size and the vector is not cleared. Both are
    // reset together here.
    if (!HasHeldRows()) {
        Held.clear();
        HeldStart = 0;
        return;
    }
    std::vector<HeldRowClass> rows;
    // Taken out of Held before the insert, so that a throw leaves nothing held; Held's memory goes
    // with the local vector.
    rows.swap(Held);
    // Rows before this offset went out through WriteSomeHeldRows and must not be inserted twice.
    const size_t start = HeldStart;
    HeldStart = 0;
    // Without the piece index the rows stay in the order of their items, which
    // the other indexes of the table follow.
    if (!PieceIndexDeferred) {
        std::sort(rows.begin() + static_cast<std::ptrdiff_t>(start), rows.end(),
                  [](const HeldRowClass& a, const HeldRowClass& b) {
                      return std::tie(a.TypeId, a.Piece, a.ItemId, a.PieceCount, a.SourceId) <
                             std::tie(b.TypeId, b.Piece, b.ItemId, b.PieceCount, b.SourceId);
                  });
    }
    InsertRows(rows.data() + start, rows.size() - start);
}

bool NgramIndexClass::WriteSomeHeldRows() {
    // With the piece index in place the held rows are sorted as a whole, so writing the oldest
    // ones early would lose the page order; they wait for WriteHeldRows.
    if (!PieceIndexDeferred || !HasHeldRows()) {
        return false;
    }
    // With 250 rows held, three calls insert 100, 100 and 50, and the third empties Held.
    const size_t first = HeldStart;
    const size_t count = std::min(kRowsPerInsert, Held.size() - first);
    // Forgotten whether the insert succeeds or not, as WriteHeldRows does.
    HeldStart += count;
    InsertRows(Held.data() + first, count);
    if (HeldStart == Held.size()) {
        Held.clear();  // keeps its memory for the rows held next
        HeldStart = 0;
    }
    return true;
}

void NgramIndexClass::InsertRows(const HeldRowClass* rows, size_t count) {
    SqliteConnectionHoldClass hold(Session);
    // One piece text for each row of a statement, bound without a copy.
    std::vector<std::string> pieces(kRowsPerInsert, std::string(2, ' '));
    auto bind = [&pieces](SqliteStatementClass& stmt, int first, const HeldRowClass& row) {
        // Parameters count from 1 and a row takes five, so row i starts at 5 * i + 1 and the
        // division gives i back: row 99 starts at 496 and uses pieces[99]. Each row needs its own
        // string, because the text must stay unchanged until Run.
        std::string& piece = pieces[static_cast<size_t>(first / 5)];
        piece[0] = static_cast<char>(row.Piece >> 8);
        piece[1] = static_cast<char>(row.Piece & 0xFF);
        stmt.BindStaticText(first, piece);
        stmt.BindInt(first + 1, row.ItemId);
        stmt.BindInt(first + 2, row.SourceId);
        stmt.BindInt(first + 3, row.PieceCount);
        stmt.BindInt(first + 4, row.TypeId);
    };
    // 250 rows become two runs of the 100-row statement and 50 single inserts; each statement is
    // prepared only when its part has rows.
    size_t next = 0;
    if (count >= kRowsPerInsert) {
        if (!ManyInsertStmt.IsPrepared()) {
            ManyInsertStmt.Prepare(Session,
                                   SqliteManyRowsSql(InsertHead(TableName), 5, static_cast<int>(kRowsPerInsert)));
        }
        for (; next + kRowsPerInsert <= count; next += kRowsPerInsert) {
            for (size_t i = 0; i < kRowsPerInsert; ++i) {
                bind(ManyInsertStmt, static_cast<int>(5 * i + 1), rows[next + i]);
            }
            ManyInsertStmt.Run();
        }
    }
    if (next < count) {
        Prepare();
        for (; next < count; ++next) {
            bind(InsertStmt, 1, rows[next]);
            InsertStmt.Run();
        }
    }
}

std::string NgramIndexClass::PieceIndexName() const {
    return "idx_" + TableName + "_piece";
}

// The first two columns serve the lookup by type and piece; the other two let the counting queries
// finish in the index without reading the table. WriteHeldRows sorts by the same column order, so
// the two must change together.
std::string NgramIndexClass::PieceIndexSql() const {
    return "CREATE INDEX " + PieceIndexName() + " ON " + TableName + " (type_id, piece, item_id, item_piece_count)";
}

void NgramIndexClass::EnsurePieceIndex() {
    SqliteEnsureIndex(Session, PieceIndexName(), PieceIndexSql());
}

void NgramIndexClass::BeginBulk() {
    int empty = 0;
    // NOT EXISTS stops at the first row, so the test stays cheap on a full table.
    Session << "SELECT NOT EXISTS (SELECT 1 FROM " + TableName + ")", soci::into(empty);
    if (empty != 0) {
        Session << "DROP INDEX IF EXISTS " + PieceIndexName();
        PieceIndexDeferred = true;
    } else {
        EnsurePieceIndex();
        PieceIndexDeferred = false;
    }
}

// The flag is cleared first, so later writes are sorted again even if the build throws. Rows still
// held are not written here; they must be written before this call to be part of the single build.
void NgramIndexClass::EndBulk() {
    PieceIndexDeferred = false;
    EnsurePieceIndex();
}

void NgramIndexClass::DiscardHeldRows() {
    Held.clear();
    // An offset left over from the old rows would make HasHeldRows miss the rows held next.
    HeldStart = 0;
}

void NgramIndexClass::ReleaseStatement() {
    InsertStmt.Release();
    ManyInsertStmt.Release();
}

}  // namespace qvn
