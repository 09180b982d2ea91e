/*
 * Builds the SQL for the tag searches, binds their values and turns rows into PhpTagClass objects.
 * A caller sets names and source directories, then DoPrepare describes the search as a KeyQuery,
 * which PrepareKeyQuery turns into one statement; the lookup by id and the listing of one file
 * write their own SQL. The queries share one column list, so a single DoBind and a single Next
 * serve them all. Bound values are held by reference, so they live in members of the result and
 * must not move or be resized once the statement is prepared.
 */
#include "project_php/tag_result_class.h"

#include "project/index/file_tags.h"
#include "project/db/sqlite.h"

#include <wx/debug.h>

namespace qvn {

namespace {

// DoBind binds by position: a column added, removed or moved here needs the same change there, and
// Next has to copy it.
const char kColumns[] =
    "r.id, r.file_tag_id, r.source_id, key, identifier, class_name, type, namespace_name, signature, return_type, "
    "comment, f.full_path, is_protected, is_private, is_static, is_dynamic, is_native, has_variable_args, is_new ";

}  // namespace

// The left joins keep a resource that has no file or source row. DISTINCT is needed because a file
// linked to two sources comes out of the joins twice with the same columns. The text ends in
// WHERE, so the caller must append a condition.
std::string TagResultClass::SelectFromWhere() {
    return std::string("SELECT DISTINCT ") + kColumns +
           "FROM resources r LEFT JOIN file_tags f ON(r.file_tag_id = f.file_tag_id) "
           "LEFT JOIN file_tags_sources fis ON(fis.file_tag_id = f.file_tag_id) "
           "LEFT JOIN sources s ON (s.source_id = fis.source_id) WHERE ";
}

// A count of 3 gives "?,?,?". A count of 0 still gives one question mark, which is why
// DirectoryCondition tests for an empty list first.
std::string TagResultClass::Placeholders(size_t count) {
    std::string sql = "?";
    for (size_t i = 1; i < count; ++i) {
        sql += ",?";
    }
    return sql;
}

// No directories means no restriction. With directories, a resource without a source row drops
// out, since its s.directory is null and matches nothing in the list.
std::string TagResultClass::DirectoryCondition(const std::vector<std::string>& dirs) {
    return dirs.empty() ? std::string() : " AND s.directory IN(" + Placeholders(dirs.size()) + ")";
}

void TagResultClass::AppendDirs(std::vector<std::string>& dirs, const std::vector<wxFileName>& sourceDirs) {
    for (const wxFileName& dir : sourceDirs) {
        dirs.push_back(WxToChar(FileTagDirectoryForm(dir)));
    }
}

// Preparing and binding share one try block, so a failure in either is reported under the caller's
// name and returns false.
bool TagResultClass::PrepareWith(soci::statement& stmt, const std::string& sql,
                                 const std::function<void(soci::statement&)>& bind, const char* where) {
    try {
        stmt.prepare(sql);
        bind(stmt);
        return true;
    } catch (const std::exception& e) {
        SqliteLookupFailed(where, e);
    }
    return false;
}

// Binds references to the vector's elements; growing the vector afterwards would leave the
// statement with dangling ones.
void TagResultClass::UseAll(soci::statement& stmt, std::vector<std::string>& values) {
    for (std::string& value : values) {
        stmt.exchange(soci::use(value));
    }
}

void TagResultClass::UseAll(soci::statement& stmt, std::vector<int>& values) {
    for (int& value : values) {
        stmt.exchange(soci::use(value));
    }
}

// The file columns come from a left join and can be null. SOCI throws when it fetches a null into
// a variable without an indicator, so these three have one.
void TagResultClass::DoBind(soci::statement& stmt) {
    stmt.exchange(soci::into(RowId));
    stmt.exchange(soci::into(RowFileTagId, FileTagIdIndicator));
    stmt.exchange(soci::into(RowSourceId));
    stmt.exchange(soci::into(RowKey));
    stmt.exchange(soci::into(RowIdentifier));
    stmt.exchange(soci::into(RowClassName));
    stmt.exchange(soci::into(RowType));
    stmt.exchange(soci::into(RowNamespaceName));
    stmt.exchange(soci::into(RowSignature));
    stmt.exchange(soci::into(RowReturnType));
    stmt.exchange(soci::into(RowComment));
    stmt.exchange(soci::into(RowFullPath, FullPathIndicator));
    stmt.exchange(soci::into(RowIsProtected));
    stmt.exchange(soci::into(RowIsPrivate));
    stmt.exchange(soci::into(RowIsStatic));
    stmt.exchange(soci::into(RowIsDynamic));
    stmt.exchange(soci::into(RowIsNative));
    stmt.exchange(soci::into(RowHasVariableArgs));
    stmt.exchange(soci::into(RowIsNew, IsNewIndicator));
}

void TagResultClass::Next() {
    Tag.Id = RowId;
    if (FileTagIdIndicator == soci::i_ok) {
        Tag.FileTagId = RowFileTagId;
    }
    Tag.SourceId = RowSourceId;
    Tag.Key = CharToIcu(RowKey.c_str());
    Tag.Identifier = CharToIcu(RowIdentifier.c_str());
    Tag.ClassName = CharToIcu(RowClassName.c_str());
    Tag.Type = RowType;
    Tag.NamespaceName = CharToIcu(RowNamespaceName.c_str());
    Tag.Signature = CharToIcu(RowSignature.c_str());
    Tag.ReturnType = CharToIcu(RowReturnType.c_str());
    Tag.Comment = CharToIcu(RowComment.c_str());
    if (FullPathIndicator == soci::i_ok) {
        Tag.FullPath = CharToWx(RowFullPath.c_str());
    }
    Tag.IsProtected = RowIsProtected != 0;
    Tag.IsPrivate = RowIsPrivate != 0;
    Tag.IsStatic = RowIsStatic != 0;
    Tag.IsDynamic = RowIsDynamic != 0;
    Tag.IsNative = RowIsNative != 0;
    Tag.HasVariableArgs = RowHasVariableArgs != 0;
    // A missing file row, or a null flag, counts as new.
    Tag.FileIsNew = IsNewIndicator != soci::i_ok || RowIsNew != 0;
    // Fetch comes last because it overwrites the Row members with the following row.
    Fetch();
}

// Uses up the result: each row is read once, so a second call without another execution returns an
// empty vector.
std::vector<PhpTagClass> TagResultClass::Matches() {
    std::vector<PhpTagClass> tags;
    while (More()) {
        Next();
        tags.push_back(Tag);
    }
    return tags;
}

// The bind order must follow the question marks in the text: keys, types, directories, file id.
// Extra is placed between the directories and the file id and gets no value bound, so it must not
// hold a placeholder. The query object itself may be a local of DoPrepare, since its pointers lead
// to members of the result and the lambda runs before this returns.
bool TagResultClass::PrepareKeyQuery(soci::statement& stmt, const KeyQuery& query, bool doLimit,
                                     const char* where) {
    // A null pointer or an id of 0 means that the search is not limited to one file.
    const bool byFile = query.FileTagId && *query.FileTagId != 0;
    // With two keys, three types and one directory, an exact member search becomes key IN (?,?)
    // AND type IN(?,?,?) AND s.directory IN(?), which takes six values.
    std::string sql = SelectFromWhere() + query.KeyCondition + " AND type IN(" +
                      Placeholders(query.Types->size()) + ")" + DirectoryCondition(*query.SourceDirs) + query.Extra +
                      (byFile ? " AND f.file_tag_id = ?" : "") + " ORDER BY " + query.OrderBy +
                      (doLimit ? " LIMIT 100" : "");
    return PrepareWith(
        stmt, sql,
        [&query, byFile](soci::statement& st) {
            for (std::string* key : query.Keys) {
                st.exchange(soci::use(*key));
            }
            UseAll(st, *query.Types);
            UseAll(st, *query.SourceDirs);
            if (byFile) {
                st.exchange(soci::use(*query.FileTagId));
            }
        },
        where);
}

// Uses the shared columns so that DoBind and Next still fit. They need the file table only, so the
// source joins are left out.
bool TagByIdResultClass::DoPrepare(soci::statement& stmt, bool) {
    std::string sql = std::string("SELECT ") + kColumns +
                      "FROM resources r LEFT JOIN file_tags f ON (f.file_tag_id = r.file_tag_id) WHERE r.id = ?";
    return PrepareWith(
        stmt, sql, [this](soci::statement& st) { st.exchange(soci::use(Id)); }, "qvn::TagByIdResultClass::DoPrepare");
}

ExactMemberTagResultClass::ExactMemberTagResultClass()
    : Types{PhpTagClass::CLASS_CONSTANT, PhpTagClass::MEMBER, PhpTagClass::METHOD} {}

// Makes one key per class: Item and Base with the member name give Item::name and Base::name. Keys
// and directories are appended, so a second Set would widen the search instead of replacing it.
void ExactMemberTagResultClass::Set(const std::vector<UnicodeString>& classNames, const UnicodeString& memberName,
                                    const std::vector<wxFileName>& sourceDirs) {
    wxASSERT_MSG(!classNames.empty(), "classNames must not be empty");
    for (const UnicodeString& className : classNames) {
        Keys.push_back(IcuToChar(className + UNICODE_STRING_SIMPLE("::") + memberName));
    }
    AppendDirs(SourceDirs, sourceDirs);
}

bool ExactMemberTagResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    KeyQuery query;
    query.KeyCondition = "key IN (" + Placeholders(Keys.size()) + ")";
    for (std::string& key : Keys) {
        query.Keys.push_back(&key);
    }
    query.Types = &Types;
    query.SourceDirs = &SourceDirs;
    return PrepareKeyQuery(stmt, query, doLimit, "qvn::ExactMemberTagResultClass::DoPrepare");
}

// Stores two keys per class, the prefix and the end of its range, side by side as BETWEEN takes
// them. KeyCount counts ranges, not keys: two classes give four keys and a KeyCount of 2.
void NearMatchMemberTagResultClass::SetNearMatchArgs(const std::vector<UnicodeString>& classNames,
                                                     const UnicodeString& memberName, int fileItemId,
                                                     const std::vector<wxFileName>& sourceDirs) {
    wxASSERT_MSG(!classNames.empty(), "classNames must not be empty");
    for (const UnicodeString& className : classNames) {
        std::string key = IcuToChar(className + UNICODE_STRING_SIMPLE("::") + memberName);
        Keys.push_back(key);
        Keys.push_back(PrefixRangeEnd(key));
    }
    KeyCount = static_cast<int>(classNames.size());
    FileItemId = fileItemId;
    AppendDirs(SourceDirs, sourceDirs);
}

bool NearMatchMemberTagResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    wxASSERT_MSG(!Keys.empty(), "keys cannot be empty");
    KeyQuery query;
    // The outer parentheses are needed because AND binds tighter than OR: without them the type,
    // directory and file conditions would apply to the last range only.
    query.KeyCondition = "((key BETWEEN ? AND ?)";
    for (int i = 1; i < KeyCount; ++i) {
        query.KeyCondition += " OR (key BETWEEN ? AND ?)";
    }
    query.KeyCondition += ")";
    for (std::string& key : Keys) {
        query.Keys.push_back(&key);
    }
    query.Types = &Types;
    query.SourceDirs = &SourceDirs;
    query.FileTagId = &FileItemId;
    // The ranges are searched through the key index; ordering by the plain
    // column would let the planner walk that index in key order instead.
    query.OrderBy = "+key";
    return PrepareKeyQuery(stmt, query, doLimit, "qvn::NearMatchMemberTagResultClass::DoPrepare");
}

ExactNonMemberTagResultClass::ExactNonMemberTagResultClass()
    : Types{PhpTagClass::DEFINE, PhpTagClass::CLASS, PhpTagClass::FUNCTION} {}

void ExactNonMemberTagResultClass::Set(const UnicodeString& key, const std::vector<wxFileName>& sourceDirs) {
    Key = IcuToChar(key);
    AppendDirs(SourceDirs, sourceDirs);
}

// Replaces the default types instead of adding to them. It has to be called before the prepare,
// which fixes the number of placeholders.
void ExactNonMemberTagResultClass::SetTypeFilter(int type) {
    Types = {type};
}

bool ExactNonMemberTagResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    KeyQuery query;
    query.KeyCondition = "key = ?";
    query.Keys = {&Key};
    query.Types = &Types;
    query.SourceDirs = &SourceDirs;
    query.FileTagId = &FileItemId;
    return PrepareKeyQuery(stmt, query, doLimit, "qvn::ExactNonMemberTagResultClass::DoPrepare");
}

void NearMatchNonMemberTagResultClass::Set(const UnicodeString& key, const std::vector<wxFileName>& sourceDirs) {
    Key = IcuToChar(key);
    // The range end is derived from the converted key, so Key must be assigned first.
    KeyEnd = PrefixRangeEnd(Key);
    AppendDirs(SourceDirs, sourceDirs);
}

bool NearMatchNonMemberTagResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    KeyQuery query;
    query.KeyCondition = "key BETWEEN ? AND ?";
    query.Keys = {&Key, &KeyEnd};
    query.Types = &Types;
    query.SourceDirs = &SourceDirs;
    return PrepareKeyQuery(stmt, query, doLimit, "qvn::NearMatchNonMemberTagResultClass::DoPrepare");
}

ExactMemberOnlyTagResultClass::ExactMemberOnlyTagResultClass()
    : Types{PhpTagClass::CLASS_CONSTANT, PhpTagClass::MEMBER, PhpTagClass::METHOD} {}

void ExactMemberOnlyTagResultClass::Set(const UnicodeString& memberName, const std::vector<wxFileName>& sourceDirs) {
    Key = IcuToChar(memberName);
    AppendDirs(SourceDirs, sourceDirs);
}

bool ExactMemberOnlyTagResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    KeyQuery query;
    // Matches rows stored under the bare member name, whichever class they belong to; a row keyed
    // Item::name is not equal to name.
    query.KeyCondition = "key = ? AND identifier = key";
    query.Keys = {&Key};
    query.Types = &Types;
    query.SourceDirs = &SourceDirs;
    // The static condition is literal text, so it does not disturb the order of the bound values.
    query.Extra = StaticOnly ? " AND is_static = 1" : "";
    return PrepareKeyQuery(stmt, query, doLimit, "qvn::ExactMemberOnlyTagResultClass::DoPrepare");
}

void NearMatchMemberOnlyTagResultClass::Set(const UnicodeString& memberName,
                                            const std::vector<wxFileName>& sourceDirs) {
    Key = IcuToChar(memberName);
    KeyEnd = PrefixRangeEnd(Key);
    AppendDirs(SourceDirs, sourceDirs);
}

bool NearMatchMemberOnlyTagResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    KeyQuery query;
    // The prefix range alone would also take in keys that begin with a matching class name: the
    // prefix It covers Item::name. Requiring identifier = key drops those and keeps bare member
    // names.
    query.KeyCondition = "key BETWEEN ? AND ? AND identifier = key";
    query.Keys = {&Key, &KeyEnd};
    query.Types = &Types;
    query.SourceDirs = &SourceDirs;
    return PrepareKeyQuery(stmt, query, doLimit, "qvn::NearMatchMemberOnlyTagResultClass::DoPrepare");
}

TopLevelTagInFileResultClass::TopLevelTagInFileResultClass()
    : Types{PhpTagClass::CLASS, PhpTagClass::FUNCTION, PhpTagClass::DEFINE} {}

void TopLevelTagInFileResultClass::Set(const wxString& fullPath) {
    FullPath = WxToChar(fullPath);
}

// Lists a whole file, so the limit flag is ignored. The C++ literal yields the pattern \%, and
// SQLite's LIKE has no escape character unless one is declared, so the backslash stands for
// itself. The path is bound before the types, as its question mark comes first.
bool TopLevelTagInFileResultClass::DoPrepare(soci::statement& stmt, bool) {
    // Qualified copies begin with a backslash: they are left out.
    std::string sql = SelectFromWhere() + "f.full_path = ? AND Type IN(" + Placeholders(Types.size()) +
                      ") AND key NOT LIKE '\\%' ORDER BY key ";
    return PrepareWith(
        stmt, sql,
        [this](soci::statement& st) {
            st.exchange(soci::use(FullPath));
            UseAll(st, Types);
        },
        "qvn::TopLevelTagInFileResultClass::DoPrepare");
}

}  // namespace qvn
