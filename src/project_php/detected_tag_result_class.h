// The queries over detected_tags of the detector database: the methods,
// properties and class constants that framework detector scripts recorded.
// The key column is the class name and member name joined by "::", so exact
// and prefix searches are key comparisons (without case, the column's
// collation); texts are bound, never written into the SQL.
//
// Use: Set once, then SqliteFinderClass::Exec on the detector session, then
// More/Next and copy Tag. Errors and threads: as SqliteResultClass.
#pragma once

#include "project/db/sqlite_result_class.h"
#include "project/text/string_conversions.h"
#include "project_php/php_tag_class.h"

#include <wx/filename.h>

#include <string>
#include <vector>

namespace qvn {

// The number of rows of the whole table, over all sources.
class DetectedTagTotalCountResultClass : public SqliteResultClass {
public:
    int GetTotalCount() const { return Count; }
    void Next() override {}

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
    void DoBind(soci::statement& stmt) override;

private:
    int Count = 0;
};

// The members (types 3, 1, 5) of the given classes with exactly one name.
class DetectedTagExactMemberResultClass : public SqliteResultClass {
public:
    DetectedTagExactMemberResultClass();

    // Copies the row into Tag (the fields the table holds), then fetches.
    void Next() override;
    // Appends class + "::" + member for each class (classNames not empty)
    // and the directories' source forms.
    virtual void Set(const std::vector<UnicodeString>& classNames, const UnicodeString& memberName,
                     const std::vector<wxFileName>& sourceDirs);

    PhpTagClass Tag;
    std::vector<std::string> Keys;
    std::vector<std::string> SourceDirs;
    std::vector<int> TagTypes;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
    void DoBind(soci::statement& stmt) override;
    // Prepares the query with the given key condition and order; binds Keys,
    // TagTypes and SourceDirs in that order.
    bool PrepareWithKeys(soci::statement& stmt, const std::string& keyCondition, const char* orderBy, bool doLimit);

private:
    std::string RowKey;
    int RowType = 0;
    std::string RowClassName, RowMethodName, RowReturnType, RowNamespaceName, RowSignature, RowComment;
    int RowIsStatic = 0;
    soci::indicator Indicators[6] = {soci::i_ok, soci::i_ok, soci::i_ok, soci::i_ok, soci::i_ok, soci::i_ok};
};

// The smallest text above every text that starts with prefix, compared
// byte-wise after ASCII case folding: the folded prefix with its last byte
// raised by one (trailing 0xFF bytes dropped first).
std::string PrefixSuccessor(const std::string& prefix);

// The members of the given classes whose name begins with a text: one key
// range per class, key >= "Class::text" and key < its successor, so members
// going on with any character (a tilde, a non-ASCII letter) are found.
class DetectedTagNearMatchMemberResultClass : public DetectedTagExactMemberResultClass {
public:
    void Set(const std::vector<UnicodeString>& classNames, const UnicodeString& memberName,
             const std::vector<wxFileName>& sourceDirs) override;

    int RangeCount = 0;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
};

}  // namespace qvn
