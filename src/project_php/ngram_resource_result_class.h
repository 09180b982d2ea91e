// Near matches of tag keys by shared n-gram pieces: the search text is
// reduced with the letters rule and cut into pieces as the n-gram index does
// it, and the tags are ranked by how many of their stored pieces are among
// them (COUNT / (the tag's piece count + the search's)). Each stored piece
// row counts once, however many sources hold the tag's file; the source
// filter is a test of existence.
//
// Errors and threads: as SqliteResultClass (a search of fewer than 2 letters
// prepares nothing and Exec returns false).
#pragma once

#include "project/index/ngram_result_class.h"
#include "project_php/tag_result_class.h"

#include <string>
#include <vector>

namespace qvn {

class NgramResourceResultClass : public TagResultClass {
public:
    // As NgramResultClass::Set: pieces of the type-1 form, the type and
    // precision, the directories appended. Returns the number of directories.
    int Set(const std::string& text, const std::vector<wxFileName>& sourceDirs, int typeId, int precision);
    // As NgramResultClass::SetCounts.
    void SetCounts(const NgramCountsClass* counts) { Counts = counts; }
    // Jaccard, then the tag row.
    void Next() override;

    double Jaccard = 0;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
    void DoBind(soci::statement& stmt) override;

private:
    std::vector<std::string> Pieces;
    int TypeId = 1;
    int Precision = 1;
    std::vector<std::string> Directories;
    const NgramCountsClass* Counts = nullptr;
    int RowCount = 0;
    int RowMaxCount = 0;
    double RowJaccard = 0;
};

}  // namespace qvn
