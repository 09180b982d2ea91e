// The query objects over table resources of a tag database (tags.db or the
// read-only php.db): each row comes back as a PhpTagClass.
//
// Every result selects the same nineteen columns; the derived classes add
// their condition and parameters. Near (prefix) matches are key ranges from
// the prefix to PrefixRangeEnd of it (every key that starts with the prefix,
// whatever bytes follow), never LIKE; keys compare without case (the key
// column's collation). Texts from the user are always
// bound parameters. An empty SourceDirs means any source; otherwise a tag is
// found only when its file is linked to one of the directories.
//
// Use: construct, set the parameters (the setters append to the lists: one
// result serves one question), Exec or a finder's Exec, then More/Next or
// Matches. Errors and threads: as SqliteResultClass.
#pragma once

#include "project/db/sqlite_result_class.h"
#include "project/text/string_conversions.h"
#include "project_php/php_tag_class.h"

#include <wx/filename.h>

#include <functional>
#include <string>
#include <vector>

namespace qvn {

class TagResultClass : public SqliteResultClass {
public:
    // Copies the fetched row into Tag, then fetches the next row.
    void Next() override;
    // Every remaining row, in query order.
    std::vector<PhpTagClass> Matches();

    // The row last read; reused from row to row (a NULL file keeps the
    // previous row's FileTagId and FullPath).
    PhpTagClass Tag;

protected:
    void DoBind(soci::statement& stmt) override;

    // The SELECT over resources with its joins to the file and its sources,
    // up to and with "WHERE ".
    static std::string SelectFromWhere();
    // " AND s.directory IN(?,...)" for the directories; empty for none.
    static std::string DirectoryCondition(const std::vector<std::string>& dirs);
    // "?" and ",?" for each further entry.
    static std::string Placeholders(size_t count);
    // Appends the directory forms of the directories to dirs.
    static void AppendDirs(std::vector<std::string>& dirs, const std::vector<wxFileName>& sourceDirs);
    // Prepares sql, then bind makes the use-bindings in placeholder order;
    // false (with a debug assertion naming where) on an SQL error.
    static bool PrepareWith(soci::statement& stmt, const std::string& sql,
                            const std::function<void(soci::statement&)>& bind, const char* where);
    // Use-bindings of every element, in order.
    static void UseAll(soci::statement& stmt, std::vector<std::string>& values);
    static void UseAll(soci::statement& stmt, std::vector<int>& values);

    // The statement of the key lookups: SelectFromWhere, KeyCondition, the
    // types, the source directories, Extra (a fixed condition), the file when
    // FileTagId points to a value other than 0, then " ORDER BY " OrderBy and
    // the limit. Bound in that order: Keys, Types, SourceDirs, the file id.
    struct KeyQuery {
        std::string KeyCondition;
        std::vector<std::string*> Keys;
        std::vector<int>* Types = nullptr;
        std::vector<std::string>* SourceDirs = nullptr;
        std::string Extra;
        int* FileTagId = nullptr;
        const char* OrderBy = "key";
    };
    // PrepareWith on the statement of the query; the members it points to must
    // live as long as the statement.
    static bool PrepareKeyQuery(soci::statement& stmt, const KeyQuery& query, bool doLimit, const char* where);

private:
    int RowId = 0;
    int RowFileTagId = 0;
    int RowSourceId = 0;
    std::string RowKey, RowIdentifier, RowClassName;
    int RowType = 0;
    std::string RowNamespaceName, RowSignature, RowReturnType, RowComment, RowFullPath;
    int RowIsProtected = 0, RowIsPrivate = 0, RowIsStatic = 0, RowIsDynamic = 0, RowIsNative = 0;
    int RowHasVariableArgs = 0, RowIsNew = 0;
    soci::indicator FileTagIdIndicator = soci::i_ok;
    soci::indicator FullPathIndicator = soci::i_ok;
    soci::indicator IsNewIndicator = soci::i_ok;
};

// The tag of one resources id; never limited.
class TagByIdResultClass : public TagResultClass {
public:
    int Id = 0;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
};

// Class constants, properties and methods of the given classes with exactly
// the given name (keys Class::name).
class ExactMemberTagResultClass : public TagResultClass {
public:
    ExactMemberTagResultClass();
    // Appends class + "::" + member for each class, and the directories.
    // classNames must not be empty.
    virtual void Set(const std::vector<UnicodeString>& classNames, const UnicodeString& memberName,
                     const std::vector<wxFileName>& sourceDirs);

    std::vector<std::string> Keys;
    std::vector<int> Types;
    std::vector<std::string> SourceDirs;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
};

// Members of the given classes whose name begins with the text: one key range
// per class, optionally only of one file.
class NearMatchMemberTagResultClass : public ExactMemberTagResultClass {
public:
    void SetNearMatchArgs(const std::vector<UnicodeString>& classNames, const UnicodeString& memberName,
                          int fileItemId, const std::vector<wxFileName>& sourceDirs);

    int KeyCount = 0;
    int FileItemId = 0;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
};

// Defines, classes and functions of exactly one key, optionally of one file.
class ExactNonMemberTagResultClass : public TagResultClass {
public:
    ExactNonMemberTagResultClass();
    virtual void Set(const UnicodeString& key, const std::vector<wxFileName>& sourceDirs);
    // Restricts the search to one type (0: classes only).
    void SetTypeFilter(int type);

    std::string Key;
    std::vector<int> Types;
    std::vector<std::string> SourceDirs;
    int FileItemId = 0;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
};

// Defines, classes and functions (and namespaces, when 6 is appended to
// Types) whose key begins with the text.
class NearMatchNonMemberTagResultClass : public ExactNonMemberTagResultClass {
public:
    void Set(const UnicodeString& key, const std::vector<wxFileName>& sourceDirs) override;

    std::string KeyEnd;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
};

// Members of any class by their bare-name row (key equal to identifier).
class ExactMemberOnlyTagResultClass : public TagResultClass {
public:
    ExactMemberOnlyTagResultClass();
    virtual void Set(const UnicodeString& memberName, const std::vector<wxFileName>& sourceDirs);

    std::string Key;
    std::vector<int> Types;
    std::vector<std::string> SourceDirs;
    bool StaticOnly = false;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
};

// Members of any class whose name begins with the text.
class NearMatchMemberOnlyTagResultClass : public ExactMemberOnlyTagResultClass {
public:
    void Set(const UnicodeString& memberName, const std::vector<wxFileName>& sourceDirs) override;

    std::string KeyEnd;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
};

// The classes, functions and defines of one file under their short keys (not
// the qualified copies), in key order; never limited.
class TopLevelTagInFileResultClass : public TagResultClass {
public:
    TopLevelTagInFileResultClass();
    void Set(const wxString& fullPath);

    std::string FullPath;
    std::vector<int> Types;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
};

}  // namespace qvn
