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

#include "project/file_tags.h"
#include "project/sqlite_result_class.h"

#include <string>
#include <vector>

namespace qvn {

// The HAVING clause of a near-match query: precision 0 gives 0.49, precision
// 1 gives 0.45 for initials (type 2) and 0.22 otherwise, any other value 0.05.
std::string NgramHavingClause(int precision, int typeId);

// "AND n.piece IN(?, ?...) " for count pieces, after "n.type_id = ? ".
std::string NgramPieceCondition(size_t count);

class NgramResultClass : public SqliteResultClass {
public:
    // The query pieces of the text (type-1 reduced, whatever type is
    // searched), the precision and type; each directory is appended in its
    // source form. Returns the number of directories held.
    int Set(const std::string& text, const std::vector<wxFileName>& sourceDirs, int typeId, int precision);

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
