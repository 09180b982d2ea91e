// The directory-name index: while a project is walked, the directory of
// every file becomes a row of directory_tags (its name, its path below the
// source root, its full path), so that DirectoryNameResultClass can find
// project directories by exact name, by name prefix or by a part of the path.
//
// Errors: Walk lets SQL errors escape (they end the walking task and the
// list rolls back, and logs them); every other operation catches them, reports
// them through SqlErrors and returns false. A search that fails to prepare
// logs the error and gives no rows.
//
// Threads: the thread that owns the session.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "project/index/file_tags.h"
#include "project/index/index_class.h"
#include "project/db/sqlite_result_class.h"
#include "project/db/sqlite_statement_class.h"

namespace qvn {

class DirectoryNameIndexClass : public IndexClass {
public:
    // Keeps the session, which must outlive the index.
    explicit DirectoryNameIndexClass(soci::session& session);
    ~DirectoryNameIndexClass() override;

    // Stores the root in SourceDir.
    void BeginIndex(const wxString& sourceRoot) override;
    // Looks the source up (adding its row) at the first file, then stores
    // the file's directory once. A file in a root directory adds nothing.
    // Throws on SQL errors.
    void Walk(const wxString& fullPath) override;
    // Releases the insert; SourceId and FileTagId 0.
    void EndIndex() override;
    bool WipeAll() override;
    // Deletes the rows of the source; true also when it has no row.
    bool DeleteSource(const wxFileName& sourceRoot) override;
    // Deletes the rows of exactly these directories (not of their
    // subdirectories); false for an empty list.
    bool DeleteDirectories(const std::vector<wxFileName>& dirs) override;
    bool DeleteFromFile(const wxString& fullPath) override;
    bool RenameFile(const wxFileName& oldFile, const wxFileName& newFile) override;
    // Gives the rows of the old directory itself the new name, path and
    // relative path; false when the new directory is a root directory.
    bool RenameDir(const wxFileName& oldDir, const wxFileName& newDir) override;
    bool UpdateFileContents(int sourceId, int fileTagId, const UnicodeString& contents) override;

    // The path of a directory (with its trailing separator) below the source
    // directory: the leading source path is removed, nothing else.
    static std::string RelativePath(const std::string& path, const std::string& sourceDir);

    soci::session& Session;
    wxString SourceDir;

private:
    SqliteStatementClass InsertStmt;
    std::string Name;
    std::string RelativePathParam;
    std::string Path;
    std::string LastPath;  // the directory stored last in this run
    wxString LastDirText;  // the text before the last separator of the last path walked
};

class DirectoryNameIndexFactoryClass : public IndexFactoryClass {
public:
    std::unique_ptr<IndexClass> Create(soci::session& session) override;
};

// Directories by name: an exact name, or (near match) a name prefix or a
// part of the path, in the given sources (all when none is given).
class DirectoryNameResultClass : public SqliteResultClass {
public:
    DirectoryNameResultClass();

    // The search text, the kind of match and the source roots to search in.
    void Set(const UnicodeString& name, bool doExactMatch, const std::vector<wxFileName>& sourceDirs);

    void Next() override;

    DirectoryTagClass DirectoryTag;  // the current record

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
    void DoBind(soci::statement& stmt) override;

private:
    std::string Name;
    std::string NameUpper;
    std::string Pattern;
    std::vector<std::string> SourceDirs;
    std::string RowName;
    std::string RowPath;
    bool DoExactMatch;
};

}  // namespace qvn
