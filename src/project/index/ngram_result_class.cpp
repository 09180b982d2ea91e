/*
 * Ranks files by how many of their stored pieces occur in a search text. Set turns the text into
 * pieces, DoPrepare builds the SQL around a derived table "g" of scored items, DoBind ties the
 * columns to the Row fields, and Next copies a row into the public record. The table "g" comes
 * either from a GROUP BY inside SQLite or from counts that NgramCountPieces gathered beforehand
 * and SetCounts handed over. Both ways apply the same threshold text, so they select the same
 * items.
 */
#include "project/index/ngram_result_class.h"

#include "project/index/ngram_index_class.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"

#include <wx/debug.h>

#include <algorithm>

namespace qvn {

// The least coefficient of NgramHavingClause, as SQL text.
static const char* NgramThresholdText(int precision, int typeId) {
    // An identical form scores 0.5, so 0.49 leaves little room: between two forms of 4 pieces, 3
    // shared ones give 3 / 8 = 0.375 and fail.
    if (precision == 0) {
        return "0.49";
    }
    if (precision == 1) {
        return typeId == kNgramTypeInitials ? "0.45" : "0.22";
    }
    return "0.05";
}

// Parsed from the SQL text, so that the C++ filter and the query cannot drift apart.
static double NgramThreshold(int precision, int typeId) {
    return std::stod(NgramThresholdText(precision, typeId));
}

std::string NgramHavingClause(int precision, int typeId) {
    return std::string("HAVING jaccard_coefficient >= ") + NgramThresholdText(precision, typeId) + " ";
}

// The first placeholder is written even for a count of 0, so a caller needs at least one piece to
// bind.
std::string NgramPieceCondition(size_t count) {
    std::string sql = "AND n.piece IN(?";
    for (size_t i = 1; i < count; ++i) {
        sql += ", ?";
    }
    return sql + ") ";
}

// "+n.item_id": grouped by the plain column, SQLite would walk the whole
// table in item order on its item index instead of looking the pieces up.
std::string NgramCountedItems(const std::string& tableName, size_t pieceCount, int precision, int typeId) {
    // The factor 1.0 forces a real division; integers would give 0. Searching "fic" (4 pieces)
    // against a stored "figo" (5 pieces) shares "$f" and "fi": 2 / (5 + 4) = 0.222, which passes
    // 0.22 but not 0.49.
    return "(SELECT n.item_id, COUNT(*) AS c, MAX(n.item_piece_count) AS m, ((COUNT(*) * 1.0) / "
           "(MAX(n.item_piece_count) + " +
           std::to_string(pieceCount) + ")) AS jaccard_coefficient FROM " + tableName + " n WHERE n.type_id = ? " +
           NgramPieceCondition(pieceCount) + "GROUP BY +n.item_id " + NgramHavingClause(precision, typeId) + ") g ";
}

bool NgramCountPieces(soci::session& session, const std::string& tableName, int typeId,
                      const std::vector<std::string>& pieces, NgramCountsClass& counts) {
    counts.Items.clear();
    counts.SearchPieceCount = pieces.size();
    // IN(...) matches a row once however often its piece is listed.
    std::vector<std::string> distinct(pieces);
    // Repeats are removed for the lookups only, or stored rows would be counted twice. "aaa" has 4
    // pieces, 3 of them distinct; a stored "aaa" still matches with its 4 rows and scores 4 / 8.
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    sqlite_api::sqlite3* db = SqliteNativeHandle(session);
    const std::string sql = "SELECT item_id, item_piece_count FROM " + tableName + " WHERE type_id = ? AND piece = ?";
    sqlite_api::sqlite3_stmt* stmt = nullptr;
    // A failed prepare leaves stmt null, and finalizing null does nothing.
    if (!db || sqlite_api::sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        wxFAIL_MSG(wxString("qvn::NgramCountPieces ") + (db ? sqlite_api::sqlite3_errmsg(db) : "no database"));
        sqlite_api::sqlite3_finalize(stmt);
        counts.Items.clear();
        return false;
    }
    // The rows come by the native statement: SOCI's row buffers cost more
    // than the lookups themselves.
    int rc = SQLITE_DONE;
    // Without pieces the loop does not run, rc stays SQLITE_DONE, and the result is true with no
    // items.
    for (const std::string& piece : distinct) {
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // reset comes first. The text is bound without a copy and lives in distinct, which stays
        // unchanged during the loop.
        sqlite_api::sqlite3_reset(stmt);
        sqlite_api::sqlite3_bind_int(stmt, 1, typeId);
        sqlite_api::sqlite3_bind_text(stmt, 2, piece.data(), static_cast<int>(piece.size()), SQLITE_STATIC);
        while ((rc = sqlite_api::sqlite3_step(stmt)) == SQLITE_ROW) {
            NgramCountsClass::ItemClass& item = counts.Items[sqlite_api::sqlite3_column_int(stmt, 0)];
            ++item.Count;
            item.PieceCount = std::max(item.PieceCount, sqlite_api::sqlite3_column_int(stmt, 1));
        }
        if (rc != SQLITE_DONE) {
            break;
        }
    }
    // The message is read before the finalize, and partial counts are dropped because they would
    // rank items too low.
    if (rc != SQLITE_DONE) {
        wxFAIL_MSG(wxString("qvn::NgramCountPieces ") + sqlite_api::sqlite3_errmsg(db));
        counts.Items.clear();
    }
    sqlite_api::sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

std::string NgramCountedItems(const NgramCountsClass& counts, int precision, int typeId) {
    const double threshold = NgramThreshold(precision, typeId);
    const double searched = static_cast<double>(counts.SearchPieceCount);
    std::string values;
    // The map has no fixed order; the ORDER BY in DoPrepare sorts the result.
    for (const auto& [itemId, item] : counts.Items) {
        // Generous by a little: SQLite's own division decides below.
        if (item.Count >= (threshold - 1e-9) * (item.PieceCount + searched)) {
            values += values.empty() ? "VALUES (" : ", (";
            values += std::to_string(itemId) + ", " + std::to_string(item.Count) + ", " +
                      std::to_string(item.PieceCount) + ")";
        }
    }
    // VALUES needs at least one row, so an empty result is a select with the same columns and a
    // condition that is never true.
    if (values.empty()) {
        return "(SELECT 0 AS item_id, 0 AS c, 0 AS m, 0.0 AS jaccard_coefficient WHERE 0) g ";
    }
    // SQLite names the columns of VALUES column1, column2 and so on; they are renamed here to
    // match the other form of "g".
    return "(SELECT column1 AS item_id, column2 AS c, column3 AS m, ((column2 * 1.0) / (column3 + " +
           std::to_string(counts.SearchPieceCount) + ")) AS jaccard_coefficient FROM (" + values + ") " +
           "WHERE jaccard_coefficient >= " + NgramThresholdText(precision, typeId) + ") g ";
}

NgramResultClass::NgramResultClass(const std::string& tableName) : TableName(tableName) {}

int NgramResultClass::Set(const std::string& text, const std::vector<wxFileName>& sourceDirs, int typeId,
                          int precision) {
    // The letters rule applies even when initials are searched: a typed "nic" then meets the
    // stored initials "nic" of "NgramIndexClass".
    Pieces = NgramPieces(NgramReducedForm(text, kNgramTypeLetters));
    TypeId = typeId;
    Precision = precision;
    for (const wxFileName& dir : sourceDirs) {
        Directories.push_back(WxToChar(FileTagDirectoryForm(dir)));
    }
    return static_cast<int>(Directories.size());
}

bool NgramResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    // A text of fewer than two letters has no pieces, hence nothing to rank or bind.
    if (Pieces.empty()) {
        return false;
    }
    std::string sql = "SELECT f.full_path, f.file_tag_id, f.is_new, g.c, g.m, g.jaccard_coefficient FROM " +
                      (Counts ? NgramCountedItems(*Counts, Precision, TypeId)
                              : NgramCountedItems(TableName, Pieces.size(), Precision, TypeId)) +
                      "JOIN file_tags f ON(f.file_tag_id = g.item_id) ";
    if (!Directories.empty()) {
        sql += "WHERE EXISTS (SELECT 1 FROM file_tags_sources fis JOIN sources s ON(s.source_id = fis.source_id) "
               "WHERE fis.file_tag_id = f.file_tag_id AND s.directory IN(?";
        for (size_t i = 1; i < Directories.size(); ++i) {
            sql += ", ?";
        }
        sql += ")) ";
    }
    // The file id breaks ties, so equal scores come in a repeatable order and LIMIT cuts at a
    // definite place.
    sql += "ORDER BY g.jaccard_coefficient DESC, f.file_tag_id";
    if (doLimit) {
        sql += " LIMIT 100";
    }
    try {
        stmt.prepare(sql);
        // Placeholders are filled by position: type id, pieces, then directories. Ready counts are
        // written into the SQL as numbers, so only the directories remain. SOCI keeps references
        // to these members, which must not change before the statement has run.
        if (!Counts) {
            stmt.exchange(soci::use(TypeId));
            for (std::string& piece : Pieces) {
                stmt.exchange(soci::use(piece));
            }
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

// The order must follow the select list of DoPrepare, since columns are matched by position.
void NgramResultClass::DoBind(soci::statement& stmt) {
    stmt.exchange(soci::into(RowFullPath));
    stmt.exchange(soci::into(RowFileTagId));
    stmt.exchange(soci::into(RowIsNew));
    stmt.exchange(soci::into(RowCount));
    stmt.exchange(soci::into(RowMaxCount));
    stmt.exchange(soci::into(RowJaccard));
}

void NgramResultClass::Next() {
    // Copied out before Fetch, because fetching writes the next row into the same Row fields.
    FileTag.FileId = RowFileTagId;
    FileTag.FullPath = CharToWx(RowFullPath.c_str());
    FileTag.IsNew = RowIsNew > 0;
    Jaccard = RowJaccard;
    Fetch();
}

}  // namespace qvn
