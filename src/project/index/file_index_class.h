// The file index: records every project file of interest in file_tags, links
// it to the source it was found under (file_tags_sources, sources) and feeds
// its name to the n-gram index of file names; keeps the rows current when
// files and directories are deleted or get a new path.
//
// Errors: BeginIndex lets the errors of preparing its statements escape (a
// missing table ends the walk); every other operation catches its SQL errors,
// reports them through SqlErrors and returns false (or an id of 0).
//
// Threads: the thread that owns the session (an index list's worker, or a
// deletion task's own session).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "project/index/index_class.h"
#include "project/index/ngram_index_class.h"
#include "project/db/sqlite_statement_class.h"

namespace qvn {

class AppStateClass;

// Whether a path matches one of the entries: a wildcard entry matches the
// whole path (case-sensitively, '*' spans separators, a leading dot is not
// matched by '*'); any other entry is compared with the file name without
// regard to case. Empty entries match nothing.
bool FileTagPathQualifies(const std::vector<wxString>& entries, const wxString& fullPath);

class FileIndexClass : public IndexClass {
public:
    // Keeps the session, which must outlive the index; no statement yet.
    explicit FileIndexClass(soci::session& session);
    ~FileIndexClass() override;

    // SourceId = the root's row (inserted when missing); prepares the three
    // per-file statements. Throws when they cannot be prepared.
    void BeginIndex(const wxString& sourceRoot) override;
    // A file whose path matches one of FileExtensions gets its row (once) and
    // its link to the current source; FileTagId names it.
    void Walk(const wxString& fullPath) override;
    // Writes the n-grams of the batch's new files, held back to be written in
    // the order of the piece index; a write error is reported (SqlErrors)
    // and loses those n-grams only.
    void EndBatch() override;
    // Drop and build the n-gram table's piece index (NgramIndexClass::BeginBulk).
    void BeginBulk() override;
    void EndBulk() override;
    // EndBatch, then the statements are released.
    void EndIndex() override;
    // Empties file_tags, file_tags_sources, ngram_files and sources.
    bool WipeAll() override;
    // Removes the source's links and row, then the rows and n-grams of the
    // files no other source holds. A root without a row changes nothing.
    bool DeleteSource(const wxFileName& sourceRoot) override;
    bool DeleteDirectories(const std::vector<wxFileName>& dirs) override;
    bool DeleteFromFile(const wxString& fullPath) override;
    // The new path and name; the n-grams of the new name for every source
    // that holds the file.
    bool RenameFile(const wxFileName& oldFile, const wxFileName& newFile) override;
    // Replaces the leading old directory of every path under it by the new one.
    bool RenameDir(const wxFileName& oldDir, const wxFileName& newDir) override;
    // Does nothing; true.
    bool UpdateFileContents(int sourceId, int fileTagId, const UnicodeString& contents) override;

    // The source id of the root, inserting its row when missing; success is
    // false (and the result 0) on an SQL error.
    int PersistSource(const wxString& sourceRoot, bool& success);
    // The file_tag_id of the file, inserting its row and n-grams when
    // missing, and linking it to SourceId. A modification time that cannot
    // be read is stored as the epoch.
    int PersistFile(const wxFileName& fileName, bool& success);
    // The same for a full path as given (a walk's, stored as it is).
    int PersistFile(const wxString& fullPath, bool& success);

    // Whether a path qualifies: a wildcard entry matches the whole path
    // (case-sensitively, '*' spans separators); any other entry is compared
    // with the file name without regard to case.
    bool Qualifies(const wxString& fullPath) const;

    std::vector<wxString> FileExtensions;
    soci::session& Session;
    NgramFileIndexClass NgramFileIndex;

private:
    void ReleaseStatements();
    void RunLink();

    // SQLite's own statements: the walk runs them for every file.
    SqliteStatementClass SelectStmt;
    SqliteStatementClass InsertStmt;
    SqliteStatementClass LinkStmt;
    std::string FullPathParam;
    std::string NameParam;
    std::string LastModifiedParam;  // calendar time in SOCI's text form
    int IsParsedParam = 0;
    int IsNewParam = 0;
    std::string LookupPath;
    int LookupFileTagId = 0;
};

// Makes file indexes whose wildcards are those of all fifteen file-type lists
// of the app state at the time of Create (copied without shared buffers).
class FileTagIndexFactoryClass : public IndexFactoryClass {
public:
    explicit FileTagIndexFactoryClass(AppStateClass& appState) : AppState(appState) {}
    std::unique_ptr<IndexClass> Create(soci::session& session) override;

    AppStateClass& AppState;
};

}  // namespace qvn
