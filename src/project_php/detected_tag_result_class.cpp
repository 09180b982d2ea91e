/*
 * Builds parameterised SELECT statements over detected_tags and turns each fetched row into a tag.
 * Set first collects the search keys and directories; DoPrepare then composes SQL with one
 * placeholder per value and binds those values, DoBind attaches the row fields, and Next copies
 * the current row out before fetching another. The near-match query changes only the keys and the
 * key condition and shares the rest with the exact query. Values are bound by address, so the key,
 * type and directory vectors must stay unchanged from preparing to executing.
 */
#include "project_php/detected_tag_result_class.h"

#include "project/index/file_tags.h"
#include "project/db/sqlite.h"

#include <wx/debug.h>

namespace qvn {

namespace {

// A count of 3 gives "?, ?, ?". A count of 0 still gives one "?", which would have no bound value,
// so callers test for an empty list first.
std::string Placeholders(size_t count) {
    std::string sql = "?";
    for (size_t i = 1; i < count; ++i) {
        sql += ", ?";
    }
    return sql;
}

}  // namespace

bool DetectedTagTotalCountResultClass::DoPrepare(soci::statement& stmt, bool) {
    try {
        stmt.prepare("SELECT COUNT(*) FROM detected_tags");
        return true;
    } catch (const std::exception& e) {
        // The exception ends here: an enabled assertion shows the SQLite text, and the caller
        // learns of the failure from the false result.
        wxFAIL_MSG("qvn::DetectedTagTotalCountResultClass::DoPrepare " + SqliteErrorText(e));
    }
    return false;
}

void DetectedTagTotalCountResultClass::DoBind(soci::statement& stmt) {
    stmt.exchange(soci::into(Count));
}

// PrepareWithKeys puts these types into an IN list unconditionally, so TagTypes must keep at least
// one entry.
DetectedTagExactMemberResultClass::DetectedTagExactMemberResultClass()
    : TagTypes{PhpTagClass::MEMBER, PhpTagClass::METHOD, PhpTagClass::CLASS_CONSTANT} {}

void DetectedTagExactMemberResultClass::Set(const std::vector<UnicodeString>& classNames,
                                            const UnicodeString& memberName,
                                            const std::vector<wxFileName>& sourceDirs) {
    wxASSERT_MSG(!classNames.empty(), "classNames must not be empty");
    for (const UnicodeString& className : classNames) {
        // Class "Foo" and member "bar" become the key "Foo::bar".
        Keys.push_back(IcuToChar(className + UNICODE_STRING_SIMPLE("::") + memberName));
    }
    for (const wxFileName& dir : sourceDirs) {
        // The directory is compared as text with sources.directory, so it needs the same form that
        // DetectorDbClass::DeleteSource looks up.
        SourceDirs.push_back(WxToChar(FileTagDirectoryForm(dir)));
    }
}

bool DetectedTagExactMemberResultClass::PrepareWithKeys(soci::statement& stmt, const std::string& keyCondition,
                                                        const char* orderBy, bool doLimit) {
    // The LEFT JOIN keeps tags that have no sources row as long as no directory is asked for; with
    // a directory filter their NULL directory matches nothing. The key condition must end with a
    // space, because "AND" follows it directly.
    std::string sql =
        "SELECT key, type, class_name, method_name, return_type, namespace_name, signature, comment, is_static "
        "FROM detected_tags LEFT JOIN sources ON (sources.source_id = detected_tags.source_id) WHERE " +
        keyCondition + "AND type IN(" + Placeholders(TagTypes.size()) + ") ";
    if (!SourceDirs.empty()) {
        sql += "AND directory IN(" + Placeholders(SourceDirs.size()) + ") ";
    }
    sql += orderBy;
    if (doLimit) {
        sql += " LIMIT 100";
    }
    try {
        stmt.prepare(sql);
        // Placeholders are filled by position, so the three loops follow their order in the SQL:
        // keys, types, directories. The loop variables are references because soci::use keeps the
        // address; a copy would be gone before the statement runs.
        for (std::string& key : Keys) {
            stmt.exchange(soci::use(key));
        }
        for (int& type : TagTypes) {
            stmt.exchange(soci::use(type));
        }
        for (std::string& dir : SourceDirs) {
            stmt.exchange(soci::use(dir));
        }
        return true;
    } catch (const std::exception& e) {
        wxFAIL_MSG("qvn::DetectedTagExactMemberResultClass::DoPrepare " + SqliteErrorText(e));
    }
    return false;
}

bool DetectedTagExactMemberResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    if (Keys.empty()) {
        return false;
    }
    return PrepareWithKeys(stmt, "key IN (" + Placeholders(Keys.size()) + ") ", "ORDER BY key", doLimit);
}

// Columns are matched by position, so the order here must equal that of the SELECT list in
// PrepareWithKeys. The columns without an indicator must not be NULL, since SOCI throws when it
// fetches NULL into them.
void DetectedTagExactMemberResultClass::DoBind(soci::statement& stmt) {
    // Scripts may leave the text columns NULL.
    stmt.exchange(soci::into(RowKey));
    stmt.exchange(soci::into(RowType));
    stmt.exchange(soci::into(RowClassName, Indicators[0]));
    stmt.exchange(soci::into(RowMethodName, Indicators[1]));
    stmt.exchange(soci::into(RowReturnType, Indicators[2]));
    stmt.exchange(soci::into(RowNamespaceName, Indicators[3]));
    stmt.exchange(soci::into(RowSignature, Indicators[4]));
    stmt.exchange(soci::into(RowComment, Indicators[5]));
    stmt.exchange(soci::into(RowIsStatic));
}

void DetectedTagExactMemberResultClass::Next() {
    auto text = [this](const std::string& value, int column) {
        // For a NULL column the field's content is not meaningful and may stem from an earlier
        // row, so the indicator decides and NULL becomes an empty text.
        return Indicators[column] == soci::i_ok ? CharToIcu(value.c_str()) : UnicodeString();
    };
    Tag.Key = CharToIcu(RowKey.c_str());
    Tag.Type = RowType;
    Tag.ClassName = text(RowClassName, 0);
    Tag.Identifier = text(RowMethodName, 1);
    Tag.ReturnType = text(RowReturnType, 2);
    Tag.NamespaceName = text(RowNamespaceName, 3);
    Tag.Signature = text(RowSignature, 4);
    Tag.Comment = text(RowComment, 5);
    // The query selects no visibility, so both flags are set to a fixed value.
    Tag.IsProtected = false;
    Tag.IsPrivate = false;
    Tag.IsStatic = RowIsStatic != 0;
    // Fetching overwrites the row fields, so it has to come after the copying.
    Fetch();
}

std::string PrefixSuccessor(const std::string& prefix) {
    // The key column compares without ASCII case, so the bound is taken from
    // the folded text (an upper-case last letter would else bound too low).
    std::string next = prefix;
    // "Foo::ge" gives "foo::gf". For "Foo::Z" the folded bound is "foo::{"; without folding it
    // would be "Foo::[", which sorts below "foo::z".
    for (char& c : next) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    // Raising 0xFF would wrap to 0 and put the bound below the prefix, so the byte before it is
    // raised instead.
    while (!next.empty() && static_cast<unsigned char>(next.back()) == 0xFF) {
        next.pop_back();
    }
    if (next.empty()) {
        return std::string(1, '\xFF');
    }
    next.back() = static_cast<char>(static_cast<unsigned char>(next.back()) + 1);
    return next;
}

void DetectedTagNearMatchMemberResultClass::Set(const std::vector<UnicodeString>& classNames,
                                                const UnicodeString& memberName,
                                                const std::vector<wxFileName>& sourceDirs) {
    wxASSERT_MSG(!classNames.empty(), "classNames must not be empty");
    for (const UnicodeString& className : classNames) {
        std::string low = IcuToChar(className + UNICODE_STRING_SIMPLE("::") + memberName);
        // Each class adds its lower and upper bound side by side, in the order in which one "key
        // >= ? AND key < ?" pair consumes them.
        Keys.push_back(low);
        Keys.push_back(PrefixSuccessor(low));
    }
    RangeCount = static_cast<int>(classNames.size());
    for (const wxFileName& dir : sourceDirs) {
        SourceDirs.push_back(WxToChar(FileTagDirectoryForm(dir)));
    }
}

bool DetectedTagNearMatchMemberResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    if (RangeCount <= 0) {
        return false;
    }
    // The outer parentheses hold the OR-ed ranges together. Without them the type and directory
    // filters would apply to the last range alone, as AND binds tighter than OR.
    std::string condition = "((key >= ? AND key < ?) ";
    for (int i = 1; i < RangeCount; ++i) {
        condition += " OR (key >= ? AND key < ?)";
    }
    // Ordering by the plain column would let the planner walk the key index
    // in order instead of searching the ranges.
    return PrepareWithKeys(stmt, condition + ") ", "ORDER BY +key", doLimit);
}

}  // namespace qvn
