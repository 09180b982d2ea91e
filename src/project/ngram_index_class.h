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

#include "project/sqlite_statement_class.h"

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
    // (one plain insert per piece, item_piece_count = L + 1). Nothing is
    // stored for a form of fewer than 2 bytes. Prepares the insert on first use.
    void PersistPieces(const std::string& name, int itemId, int sourceId, int typeId);
    // Releases the insert; the next PersistPieces prepares it again.
    void ReleaseStatement();

    soci::session& Session;
    const std::string TableName;

private:
    SqliteStatementClass InsertStmt;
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
