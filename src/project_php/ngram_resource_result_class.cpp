/*
 * Builds, binds and reads the query that ranks tags by the n-gram pieces they share with a search
 * text. Set comes first, because DoPrepare gives up while there are no pieces. DoBind and Next
 * then rely on the column order of that SELECT: the tag's own columns, then the two counts and the
 * coefficient.
 */
#include "project_php/ngram_resource_result_class.h"

#include "project/index/file_tags.h"
#include "project/index/ngram_index_class.h"
#include "project/index/ngram_result_class.h"
#include "project/db/sqlite.h"

namespace qvn {

int NgramResourceResultClass::Set(const std::string& text, const std::vector<wxFileName>& sourceDirs, int typeId,
                                  int precision) {
    Pieces = NgramPieces(NgramReducedForm(text, kNgramTypeLetters));
    TypeId = typeId;
    Precision = precision;
    AppendDirs(Directories, sourceDirs);
    return static_cast<int>(Directories.size());
}

bool NgramResourceResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    if (Pieces.empty()) {
        return false;
    }
    const char* columns =
        "r.id, r.file_tag_id, r.source_id, key, identifier, class_name, type, namespace_name, signature, "
        "return_type, comment, f.full_path, is_protected, is_private, is_static, is_dynamic, is_native, "
        "has_variable_args, is_new ";
    std::string sql = std::string("SELECT ") + columns + ", g.c, g.m, g.jaccard_coefficient FROM " +
                      (Counts ? NgramCountedItems(*Counts, Precision, TypeId)
                              : NgramCountedItems("ngram_resources", Pieces.size(), Precision, TypeId)) +
                      "JOIN resources r ON(g.item_id = r.id) LEFT JOIN file_tags f ON(f.file_tag_id = r.file_tag_id) ";
    if (!Directories.empty()) {
        sql += "WHERE EXISTS (SELECT 1 FROM file_tags_sources fis JOIN sources s ON(s.source_id = fis.source_id) "
               "WHERE fis.file_tag_id = r.file_tag_id AND s.directory IN(" +
               Placeholders(Directories.size()) + ")) ";
    }
    sql += std::string("ORDER BY g.jaccard_coefficient DESC, r.id") + (doLimit ? " LIMIT 100" : "");
    // Placeholders are filled by position: type, pieces, directories. With Counts set, the type
    // and the pieces are not bound here, only the directories. SOCI binds references, so these
    // members must stay unchanged until the statement has run.
    return PrepareWith(
        stmt, sql,
        [this](soci::statement& st) {
            if (!Counts) {
                st.exchange(soci::use(TypeId));
                UseAll(st, Pieces);
            }
            UseAll(st, Directories);
        },
        "qvn::NgramResourceResultClass::DoPrepare");
}

void NgramResourceResultClass::DoBind(soci::statement& stmt) {
    TagResultClass::DoBind(stmt);
    // The base binds the tag's columns first; these three match the end of the SELECT list.
    stmt.exchange(soci::into(RowCount));
    stmt.exchange(soci::into(RowMaxCount));
    stmt.exchange(soci::into(RowJaccard));
}

void NgramResourceResultClass::Next() {
    // Copied before the base moves on, so that a fetch in there cannot replace this row's value.
    Jaccard = RowJaccard;
    TagResultClass::Next();
}

}  // namespace qvn
