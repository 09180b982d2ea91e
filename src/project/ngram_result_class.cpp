/*
 * Builds the near-match query over an n-gram table, binds its values and copies the fetched rows
 * into the public record. Set must run before DoPrepare, which makes the SQL from the pieces,
 * directories, type and precision that Set stored. DoBind connects the row buffers, and Next moves
 * them into FileTag and Jaccard.
 */
#include "project/ngram_result_class.h"

#include "project/ngram_index_class.h"
#include "project/sqlite.h"
#include "project/string_conversions.h"

#include <wx/debug.h>

namespace qvn {

// With ten pieces on both sides and nine shared, the score is 9 / 20 = 0.45: too low for precision
// 0, enough for precision 1.
std::string NgramHavingClause(int precision, int typeId) {
    if (precision == 0) {
        return "HAVING jaccard_coefficient >= 0.49 ";
    }
    if (precision == 1) {
        return typeId == kNgramTypeInitials ? "HAVING jaccard_coefficient >= 0.45 "
                                            : "HAVING jaccard_coefficient >= 0.22 ";
    }
    return "HAVING jaccard_coefficient >= 0.05 ";
}

// The first "?" is written unconditionally, so the count must be at least 1; DoPrepare returns
// early when there are no pieces.
std::string NgramPieceCondition(size_t count) {
    std::string sql = "AND n.piece IN(?";
    for (size_t i = 1; i < count; ++i) {
        sql += ", ?";
    }
    return sql + ") ";
}

NgramResultClass::NgramResultClass(const std::string& tableName) : TableName(tableName) {}

int NgramResultClass::Set(const std::string& text, const std::vector<wxFileName>& sourceDirs, int typeId,
                          int precision) {
    Pieces = NgramPieces(NgramReducedForm(text, kNgramTypeLetters));
    TypeId = typeId;
    Precision = precision;
    // Directories add to those already held, while the pieces, type and precision are replaced.
    for (const wxFileName& dir : sourceDirs) {
        Directories.push_back(WxToChar(FileTagDirectoryForm(dir)));
    }
    return static_cast<int>(Directories.size());
}

bool NgramResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    if (Pieces.empty()) {
        return false;
    }
    // The factor 1.0 forces a real division; SQLite would cut the integer quotient to 0.
    std::string sql = "SELECT f.full_path, f.file_tag_id, f.is_new, COUNT(*) AS c, MAX(item_piece_count) AS m, "
                      "((COUNT(*) * 1.0) / (MAX(item_piece_count) + " +
                      std::to_string(Pieces.size()) + ")) AS jaccard_coefficient FROM " + TableName +
                      " n JOIN file_tags f ON(f.file_tag_id = n.item_id) WHERE n.type_id = ? " +
                      NgramPieceCondition(Pieces.size());
    // Without directories the filter is left out and files of all sources qualify.
    if (!Directories.empty()) {
        sql += "AND EXISTS (SELECT 1 FROM file_tags_sources fis JOIN sources s ON(s.source_id = fis.source_id) "
               "WHERE fis.file_tag_id = f.file_tag_id AND s.directory IN(?";
        for (size_t i = 1; i < Directories.size(); ++i) {
            sql += ", ?";
        }
        sql += ")) ";
    }
    // The id as second sort key gives files of equal score a fixed order.
    sql += "GROUP BY f.full_path, f.file_tag_id, f.is_new " + NgramHavingClause(Precision, TypeId) +
           "ORDER BY jaccard_coefficient DESC, f.file_tag_id";
    if (doLimit) {
        sql += " LIMIT 100";
    }
    try {
        stmt.prepare(sql);
        // The order must follow the question marks: type, pieces, directories. soci keeps
        // references to these members, so they must stay unchanged until the statement has run.
        stmt.exchange(soci::use(TypeId));
        for (std::string& piece : Pieces) {
            stmt.exchange(soci::use(piece));
        }
        for (std::string& dir : Directories) {
            stmt.exchange(soci::use(dir));
        }
        return true;
    } catch (const std::exception& e) {
        wxFAIL_MSG("qvn::NgramResultClass::DoPrepare " + SqliteErrorText(e));
    }
    return false;
}

void NgramResultClass::DoBind(soci::statement& stmt) {
    // The order must match the columns of the SELECT list.
    stmt.exchange(soci::into(RowFullPath));
    stmt.exchange(soci::into(RowFileTagId));
    stmt.exchange(soci::into(RowIsNew));
    stmt.exchange(soci::into(RowCount));
    stmt.exchange(soci::into(RowMaxCount));
    stmt.exchange(soci::into(RowJaccard));
}

// The buffers are copied before Fetch, which refills them with the following row.
void NgramResultClass::Next() {
    FileTag.FileId = RowFileTagId;
    FileTag.FullPath = CharToWx(RowFullPath.c_str());
    FileTag.IsNew = RowIsNew > 0;
    Jaccard = RowJaccard;
    Fetch();
}

}  // namespace qvn
