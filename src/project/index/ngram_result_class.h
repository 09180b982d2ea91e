// The search side of near matches over file names: the search text is reduced
// with the letters rule and cut into pieces as the n-gram index does it, and
// the files are ranked by how many of their stored pieces are among them.
//
// The coefficient of a file is COUNT / (its piece count + the search's piece
// count), so an identical reduced form scores 0.5. Each stored piece row of a
// file counts once, however many source roots hold the file: the source
// filter is a test of existence, never a join that repeats the rows.
//
// Errors and threads: as SqliteResultClass (a search of fewer than 2 letters
// prepares nothing and Exec returns false).
#pragma once

#include "project/index/file_tags.h"
#include "project/db/sqlite_result_class.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace qvn {

// The HAVING clause of a near-match query: precision 0 gives 0.49, precision
// 1 gives 0.45 for initials (type 2) and 0.22 otherwise, any other value 0.05.
std::string NgramHavingClause(int precision, int typeId);

// "AND n.piece IN(?, ?...) " for count pieces, after "n.type_id = ? ".
std::string NgramPieceCondition(size_t count);

// The items of an n-gram table that pass the HAVING clause, as the derived
// table "g" (item_id, c, m, jaccard_coefficient): the counting reads the
// table's covering piece index alone, and only the items that pass are joined
// to their rows. Binds the type id, then the pieces.
std::string NgramCountedItems(const std::string& tableName, size_t pieceCount, int precision, int typeId);

// The stored pieces of one type that are among a search's pieces, counted
// per item: what the GROUP BY of NgramCountedItems gives before its HAVING.
struct NgramCountsClass {
    struct ItemClass {
        int Count = 0;       // rows of the item whose piece is searched
        int PieceCount = 0;  // the item's item_piece_count (the greatest)
    };
    std::unordered_map<int, ItemClass> Items;
    // The search's pieces, repeats included (the N of the coefficient).
    size_t SearchPieceCount = 0;
};

// Counts the rows of the table for the pieces in C++: one lookup of the
// covering piece index per distinct piece, no sorting. False (and a debug
// assertion) on an SQL error; the counts are then not to be used.
bool NgramCountPieces(soci::session& session, const std::string& tableName, int typeId,
                      const std::vector<std::string>& pieces, NgramCountsClass& counts);

// The items of the counts that pass the HAVING clause, as the derived table
// "g" of NgramCountedItems (its coefficient computed by SQLite the same way).
std::string NgramCountedItems(const NgramCountsClass& counts, int precision, int typeId);

class NgramResultClass : public SqliteResultClass {
public:
    // The query pieces of the text (type-1 reduced, whatever type is
    // searched), the precision and type; each directory is appended in its
    // source form. Returns the number of directories held.
    int Set(const std::string& text, const std::vector<wxFileName>& sourceDirs, int typeId, int precision);

    // The items already counted for this search's pieces and type, used in
    // place of the GROUP BY; they must outlive the result's Exec.
    void SetCounts(const NgramCountsClass* counts) { Counts = counts; }

    void Next() override;

    // The current record.
    FileTagClass FileTag;
    double Jaccard = 0;

protected:
    explicit NgramResultClass(const std::string& tableName);

    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
    void DoBind(soci::statement& stmt) override;

    const std::string TableName;
    std::vector<std::string> Pieces;
    int TypeId = 1;
    int Precision = 1;
    std::vector<std::string> Directories;
    const NgramCountsClass* Counts = nullptr;

private:
    std::string RowFullPath;
    int RowFileTagId = 0;
    int RowIsNew = 0;
    int RowCount = 0;
    int RowMaxCount = 0;
    double RowJaccard = 0;
};

// Near matches of file names, over ngram_files.
class NgramFileResultClass : public NgramResultClass {
public:
    NgramFileResultClass() : NgramResultClass("ngram_files") {}
};

}  // namespace qvn
