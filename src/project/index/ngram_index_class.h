// The storing side of near matches: a name is reduced to one of two forms
// (type 1: its letters; type 2: its initials), the form is cut into
// two-character pieces with '$' marking its start and end, and each piece is
// a row of ngram_files (file names) or ngram_resources (tag keys).
//
// Letters are the ASCII letters only: every byte of a multi-byte UTF-8
// character counts as neither upper nor lower case, in the index and in the
// search alike (both use NgramReducedForm and NgramPieces).
//
// Errors: PersistPieces lets SQL errors pass to its caller (std::exception).
// Threads: the thread of the owning index's session.
#pragma once

#include <soci/soci.h>

#include <string>
#include <vector>

#include "project/db/sqlite_statement_class.h"

namespace qvn {

// The n-gram types.
constexpr int kNgramTypeLetters = 1;
constexpr int kNgramTypeInitials = 2;

// The reduced form of a name for an n-gram type; empty for another type.
std::string NgramReducedForm(const std::string& name, int typeId);
// The pieces of a reduced form of length L: none when L < 2, else L + 1
// ("fic" gives "$f", "fi", "ic", "c$"); a repeated bigram stays repeated.
std::vector<std::string> NgramPieces(const std::string& form);

class NgramIndexClass {
public:
    // Keeps the session, which must outlive the index; no statement yet.
    NgramIndexClass(soci::session& session, const std::string& tableName);
    virtual ~NgramIndexClass();

    NgramIndexClass(const NgramIndexClass&) = delete;
    NgramIndexClass& operator=(const NgramIndexClass&) = delete;

    // Stores the pieces of the name's reduced form of the type for the item
    // (one plain insert per piece, item_piece_count = L + 1), or keeps them
    // while rows are held. Nothing is stored for a form of fewer than 2
    // bytes. Prepares the insert on first use.
    void PersistPieces(const std::string& name, int itemId, int sourceId, int typeId);
    // Releases the insert; the next PersistPieces prepares it again. Held
    // rows stay held.
    void ReleaseStatement();

    // While rows are held, PersistPieces keeps them in memory and WriteHeldRows
    // inserts them sorted as the table's piece index orders them, so that
    // consecutive inserts land on the same index pages (a walk's batch).
    void HoldRows(bool hold);
    // Inserts the held rows and forgets them; lets SQL errors pass (the rows
    // not yet inserted are forgotten too).
    void WriteHeldRows();
    // While the piece index is deferred (a bulk walk), when the held rows keep
    // their order: inserts the oldest held rows, at most kRowsPerInsert, and
    // forgets them; true when it inserted any. The table ends with the same
    // rows in the same order as with one WriteHeldRows later, so a writer that
    // would wait does this instead. Lets SQL errors pass, as WriteHeldRows.
    bool WriteSomeHeldRows();
    // Forgets the held rows unwritten.
    void DiscardHeldRows();
    bool HasHeldRows() const { return HeldStart < Held.size(); }

    // A walk of the whole project begins: when the table is empty, its piece
    // index (the one whose inserts land all over it) is dropped, to be built
    // from all rows at once by EndBulk; otherwise a piece index missing since
    // an interrupted walk is built again. Throws on an SQL error.
    void BeginBulk();
    // The walk is over (finished or not): the piece index is built when it is
    // missing. Throws on an SQL error.
    void EndBulk();
    // The table's piece index as the schema script creates it.
    std::string PieceIndexSql() const;

    soci::session& Session;
    const std::string TableName;

private:
    struct HeldRowClass {
        int TypeId;
        unsigned Piece;  // the two bytes, the first one high: sorts as the text
        int ItemId;
        int PieceCount;
        int SourceId;
    };

    void Prepare();
    // Inserts the rows in order: in statements of kRowsPerInsert rows, the
    // rest one by one.
    void InsertRows(const HeldRowClass* rows, size_t count);

    // Rows per statement of WriteHeldRows.
    static constexpr size_t kRowsPerInsert = 100;

    std::string PieceIndexName() const;
    void EnsurePieceIndex();

    SqliteStatementClass InsertStmt;
    SqliteStatementClass ManyInsertStmt;
    bool Holding = false;
    bool PieceIndexDeferred = false;
    std::vector<HeldRowClass> Held;
    size_t HeldStart = 0;  // the held rows before it are written already
};

class NgramFileIndexClass : public NgramIndexClass {
public:
    explicit NgramFileIndexClass(soci::session& session) : NgramIndexClass(session, "ngram_files") {}
};

class NgramResourceIndexClass : public NgramIndexClass {
public:
    explicit NgramResourceIndexClass(soci::session& session) : NgramIndexClass(session, "ngram_resources") {}
};

}  // namespace qvn
