// Two more queries of the tag finders: files of the tag cache by name or
// path (FileTagResultClass), and the trait uses of classes with their alias
// and instead-of rules (TraitTagResultClass). Both can hand their rows back
// as PhpTagClass records, so that file hits, trait aliases and tags go into
// one list.
//
// Errors and threads: as SqliteResultClass; CountLines reads the file system
// on the caller's thread.
#pragma once

#include "project/index/file_tags.h"
#include "project/db/sqlite_result_class.h"
#include "project/text/string_conversions.h"
#include "project_php/php_tag_class.h"

#include <wx/filename.h>

#include <string>
#include <vector>

namespace qvn {

class FileTagResultClass : public SqliteResultClass {
public:
    // Exact: the full path or the file name equals the text (a full path is
    // found whatever its source). Loose: the full path contains the text,
    // taken literally. lineNumber 0 = any file.
    void Set(const UnicodeString& fileName, int lineNumber, bool exactMatch,
             const std::vector<wxFileName>& sourceDirs);
    // Copies path, id and is-new into FileTag, then fetches.
    void Next() override;
    // The remaining rows as tags (Identifier = the file name), without the
    // files that have fewer line ends than LineNumber.
    std::vector<PhpTagClass> MatchesAsTags();
    // The number of line ends of the file (CR LF once, CR or LF alone once);
    // 0 when it cannot be read.
    static int CountLines(const wxString& fullPath);

    FileTagClass FileTag;
    std::vector<std::string> SourceDirs;
    std::string FileName;
    int LineNumber = 0;
    bool ExactMatch = false;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
    void DoBind(soci::statement& stmt) override;

private:
    std::string LikePattern;
    std::string RowFullPath;
    int RowFileTagId = 0;
    int RowIsNew = 0;
};

class TraitTagResultClass : public SqliteResultClass {
public:
    // Appends the class keys and directories; sets the alias name (or
    // prefix) that MatchesAsTags looks for.
    void Set(const std::vector<UnicodeString>& classKeys, const UnicodeString& memberName, bool exactMatch,
             const std::vector<wxFileName>& sourceDirs);
    // Copies the row into TraitTag (its own aliases and instead-ofs only),
    // then fetches.
    void Next() override;
    // The aliases of the remaining rows that match MemberName (without case;
    // exactly, or as a prefix; an empty prefix matches all), as tags of the
    // trait's class.
    std::vector<PhpTagClass> MatchesAsTags();

    TraitTagClass TraitTag;
    std::vector<std::string> SourceDirs;
    std::vector<std::string> Keys;
    UnicodeString MemberName;
    bool ExactMatch = false;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
    void DoBind(soci::statement& stmt) override;

private:
    std::string RowKey;
    int RowFileTagId = 0;
    std::string RowClassName, RowNamespaceName, RowTraitName, RowTraitNamespaceName, RowAliases, RowInsteadOfs;
    soci::indicator FileTagIdIndicator = soci::i_ok;
    soci::indicator Indicators[5] = {soci::i_ok, soci::i_ok, soci::i_ok, soci::i_ok, soci::i_ok};
};

}  // namespace qvn
