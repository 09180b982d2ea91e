/*
 * Turns each walked path that passes the extension filter into a file_tags row, a link to the
 * current source and n-gram pieces of its name. BeginIndex sets SourceId and prepares the
 * statements, Walk passes qualifying paths to PersistFile, and EndIndex writes what is still held
 * back and releases the statements, so PersistFile works only between those two calls. The delete
 * and rename operations need no such bracket, because they run their own SQL on the session. File
 * rows, links and n-grams are joined by file_tag_id, which ngram_files stores as item_id, so a
 * change to one table usually has to be repeated in the others.
 */
#include "project/index/file_index_class.h"

#include "project/state/app_state.h"
#include "project/files/file_modified_check.h"
#include "project/index/file_tags.h"
#include "project/files/file_types.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"

#include <wx/debug.h>

namespace qvn {

FileIndexClass::FileIndexClass(soci::session& session) : Session(session), NgramFileIndex(session) {}

// N-gram rows still held back are dropped here, not written; a run that should keep them has to
// reach EndBatch or EndIndex first.
FileIndexClass::~FileIndexClass() {
    NgramFileIndex.DiscardHeldRows();
    ReleaseStatements();
    NgramFileIndex.ReleaseStatement();
}

void FileIndexClass::ReleaseStatements() {
    SelectStmt.Release();
    InsertStmt.Release();
    LinkStmt.Release();
}

void FileIndexClass::BeginIndex(const wxString& sourceRoot) {
    bool success = false;
    // The source row comes first because RunLink reads SourceId for each file that follows.
    SourceId = PersistSource(sourceRoot, success);
    NgramFileIndex.HoldRows(true);
    // The IsPrepared checks let BeginIndex run again without an EndIndex in between; statements
    // that are still prepared are kept.
    if (!InsertStmt.IsPrepared()) {
        InsertStmt.Prepare(Session,
                           "INSERT INTO file_tags "
                           "(file_tag_id, full_path, name, last_modified, is_parsed, is_new) "
                           "VALUES (NULL, ?, ?, ?, ?, ?)");
    }
    if (!LinkStmt.IsPrepared()) {
        LinkStmt.Prepare(Session, "INSERT OR IGNORE INTO file_tags_sources(file_tag_id, source_id) VALUES(?, ?)");
    }
    if (!SelectStmt.IsPrepared()) {
        SelectStmt.Prepare(Session, "SELECT file_tag_id FROM file_tags WHERE full_path = ?");
    }
}

// The first matching entry decides, and an empty list matches nothing. With the entries "*.cpp"
// and "Makefile", the path "/p/src/makefile" fails the wildcard, then its name "makefile" equals
// the second entry apart from case, so the result is true.
bool FileTagPathQualifies(const std::vector<wxString>& entries, const wxString& fullPath) {
    wxString name;
    bool haveName = false;
    for (const wxString& entry : entries) {
        if (entry.empty()) {
            continue;
        }
        if (wxIsWild(entry)) {
            if (MatchWild(entry, fullPath, true)) {
                return true;
            }
            continue;
        }
        // The name is split off the path once, at the first plain entry; a list of wildcards alone
        // never pays for it.
        if (!haveName) {
            name = wxFileName(fullPath).GetFullName();
            haveName = true;
        }
        if (name.CmpNoCase(entry) == 0) {
            return true;
        }
    }
    return false;
}

bool FileIndexClass::Qualifies(const wxString& fullPath) const {
    return FileTagPathQualifies(FileExtensions, fullPath);
}

void FileIndexClass::Walk(const wxString& fullPath) {
    if (!Qualifies(fullPath)) {
        return;
    }
    bool success = false;
    FileTagId = PersistFile(fullPath, success);
}

void FileIndexClass::BeginBulk() {
    NgramFileIndex.BeginBulk();
}

void FileIndexClass::EndBulk() {
    NgramFileIndex.EndBulk();
}

// The exception stops here, so a failed n-gram write does not end the walk that called it.
void FileIndexClass::EndBatch() {
    try {
        NgramFileIndex.WriteHeldRows();
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::FileIndexClass::EndBatch", e);
    }
}

void FileIndexClass::EndIndex() {
    // The held rows are written before holding is switched off and before SourceId is cleared.
    EndBatch();
    NgramFileIndex.HoldRows(false);
    SourceId = 0;
    ReleaseStatements();
}

int FileIndexClass::PersistSource(const wxString& sourceRoot, bool& success) {
    int sourceId = 0;
    success = FileTagPersistSource(Session, sourceRoot, sourceId, &SqlErrors);
    return sourceId;
}

int FileIndexClass::PersistFile(const wxFileName& fileName, bool& success) {
    return PersistFile(fileName.GetFullPath(), success);
}

// Looks the path up first, so walking the same file again adds no second row. A known path gets
// just its link to the current source; a new one gets its row, its link and both kinds of n-grams,
// in that order, because the later steps need the new id.
int FileIndexClass::PersistFile(const wxString& fullPath, bool& success) {
    success = false;
    if (!SelectStmt.IsPrepared() || !InsertStmt.IsPrepared() || !LinkStmt.IsPrepared()) {
        wxFAIL_MSG("the file index walks only between BeginIndex and EndIndex");
        return 0;
    }
    int fileTagId = 0;
    try {
        LookupPath = WxToChar(fullPath);
        SelectStmt.BindText(1, LookupPath);
        LookupFileTagId = SelectStmt.Step() ? static_cast<int>(SelectStmt.ColumnInt(0)) : 0;
        // Ends the read before anything is written; the id has already been copied out of the row.
        SelectStmt.Reset();
        if (LookupFileTagId > 0) {
            FileTagId = LookupFileTagId;
            RunLink();
            success = true;
            return FileTagId;
        }
        FullPathParam = LookupPath;
        const wxFileName fileName(fullPath);
        NameParam = WxToChar(fileName.GetFullName());
        // With is_parsed 0, FileTagClass::NeedsToBeParsed answers true for the new row whatever
        // its time, so a fresh file is due for parsing.
        IsParsedParam = 0;
        IsNewParam = 0;
        // A file that vanished meanwhile still gets a readable time.
        LastModifiedParam = FileTagCalendarText(FileModifiedTime(fileName));
        InsertStmt.BindText(1, FullPathParam);
        InsertStmt.BindText(2, NameParam);
        InsertStmt.BindText(3, LastModifiedParam);
        InsertStmt.BindInt(4, IsParsedParam);
        InsertStmt.BindInt(5, IsNewParam);
        InsertStmt.Run();
        // The id must be read before RunLink, whose own insert can replace the connection's last
        // insert id.
        fileTagId = static_cast<int>(InsertStmt.LastInsertId());
        FileTagId = fileTagId;
        RunLink();
        NgramFileIndex.PersistPieces(NameParam, FileTagId, SourceId, kNgramTypeLetters);
        NgramFileIndex.PersistPieces(NameParam, FileTagId, SourceId, kNgramTypeInitials);
        success = true;
    } catch (const std::exception& e) {
        // The error may have come while the lookup was still on a row; the reset leaves the
        // statement ready for the next file.
        SelectStmt.Reset();
        SqlErrors.Failed("qvn::FileIndexClass::PersistFile", e);
    }
    return fileTagId;
}

// Takes both ids from the members, so FileTagId and SourceId must be set before the call. OR
// IGNORE skips a link that would break a unique key instead of throwing.
void FileIndexClass::RunLink() {
    LinkStmt.BindInt(1, FileTagId);
    LinkStmt.BindInt(2, SourceId);
    LinkStmt.Run();
}

// Runs each statement in order; the first SQL error stops the sequence.
static bool RunAll(soci::session& session, const std::vector<std::string>& statements, SqliteErrorReportClass& errors,
                   const char* operation) {
    try {
        for (const std::string& sql : statements) {
            session << sql;
        }
        return true;
    } catch (const std::exception& e) {
        errors.Failed(operation, e);
    }
    return false;
}

bool FileIndexClass::WipeAll() {
    return RunAll(Session, {"DELETE FROM file_tags;", "DELETE FROM file_tags_sources;", "DELETE FROM ngram_files;",
                            "DELETE FROM sources;"},
                  SqlErrors, "qvn::FileIndexClass::WipeAll");
}

// Deletes the file rows, links and n-grams of the ids.
static void DeleteFileIds(soci::session& session, const std::vector<int>& ids) {
    // No ids means no SQL at all. Otherwise one list text serves all three deletes, and since the
    // ids are integers it needs no quoting. SQL errors escape to the caller's catch.
    if (ids.empty()) {
        return;
    }
    std::string list = SqliteSqlInList(ids);
    session << "DELETE FROM file_tags WHERE file_tag_id IN " + list;
    session << "DELETE FROM file_tags_sources WHERE file_tag_id IN " + list;
    session << "DELETE FROM ngram_files WHERE item_id IN " + list;
}

bool FileIndexClass::DeleteSource(const wxFileName& sourceRoot) {
    try {
        int sourceId = FileTagSourceId(Session, FileTagDirectoryForm(sourceRoot));
        if (sourceId <= 0) {
            return true;
        }
        bool error = false;
        wxString errorText;
        // This must run before the links are deleted, because it reads them to find the files no
        // other source holds. If source 1 holds files 10 and 11 and source 2 also holds 11, the
        // result is 10 alone: file 11 loses its link to source 1 but keeps its row.
        std::vector<int> onlyHere = FileTagIdsOnlyInSource(Session, sourceId, error, errorText, &SqlErrors);
        // The query has already reported its error, so it is not reported twice, and nothing has
        // been deleted yet.
        if (error) {
            return false;
        }
        Session << "DELETE FROM file_tags_sources WHERE source_id = ?", soci::use(sourceId);
        Session << "DELETE FROM sources WHERE source_id = ?", soci::use(sourceId);
        DeleteFileIds(Session, onlyHere);
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::FileIndexClass::DeleteSource", e);
    }
    return false;
}

bool FileIndexClass::DeleteDirectories(const std::vector<wxFileName>& dirs) {
    bool error = false;
    wxString errorText;
    std::vector<int> ids = FileTagIdsForDirs(Session, dirs, error, errorText, &SqlErrors);
    try {
        DeleteFileIds(Session, ids);
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::FileIndexClass::DeleteDirectories", e);
    }
    return false;
}

bool FileIndexClass::DeleteFromFile(const wxString& fullPath) {
    try {
        std::string path = WxToChar(fullPath);
        int fileTagId = 0;
        Session << "SELECT file_tag_id FROM file_tags WHERE full_path = ?", soci::use(path), soci::into(fileTagId);
        // A path without a row is not an error: nothing is deleted and the result is true.
        if (Session.got_data() && fileTagId > 0) {
            DeleteFileIds(Session, {fileTagId});
        }
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::FileIndexClass::DeleteFromFile", e);
    }
    return false;
}

bool FileIndexClass::RenameFile(const wxFileName& oldFile, const wxFileName& newFile) {
    try {
        std::string newPath = WxToChar(newFile.GetFullPath());
        std::string newName = WxToChar(newFile.GetFullName());
        std::string oldPath = WxToChar(oldFile.GetFullPath());
        // The row is moved first, which is why the query below looks for the new path. A file
        // without a row leaves the update without effect.
        Session << "UPDATE file_tags SET full_path = ?, name = ? WHERE full_path = ?", soci::use(newPath),
            soci::use(newName), soci::use(oldPath);
        std::vector<std::pair<int, int>> links;
        int fileTagId = 0;
        int sourceId = 0;
        soci::statement select =
            (Session.prepare << "SELECT f.file_tag_id, fis.source_id FROM file_tags f "
                                "JOIN file_tags_sources fis ON (f.file_tag_id = fis.file_tag_id) "
                                "WHERE f.full_path = ?",
             soci::use(newPath), soci::into(fileTagId), soci::into(sourceId));
        select.execute();
        while (select.fetch()) {
            if (fileTagId > 0) {
                links.emplace_back(fileTagId, sourceId);
            }
        }
        // The links were gathered beforehand, so the fetch loop is finished when ngram_files is
        // written. Old pieces go before the new ones are added; otherwise a search for the old
        // name would still find the file.
        for (const auto& link : links) {
            int item = link.first;
            int source = link.second;
            Session << "DELETE FROM ngram_files WHERE item_id = ? AND source_id = ?", soci::use(item), soci::use(source);
            NgramFileIndex.PersistPieces(newName, item, source, kNgramTypeLetters);
            NgramFileIndex.PersistPieces(newName, item, source, kNgramTypeInitials);
        }
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::FileIndexClass::RenameFile", e);
    }
    return false;
}

// Both directories end with a separator, so "/p/src/" does not touch "/p/src2/a.c". Moving
// "/p/src/" to "/p/lib/" turns "/p/src/x/src/a.c" into "/p/lib/x/src/a.c": the old prefix has 7
// characters and the rest is taken from the 8th. File names stay the same, so the n-grams need no
// update.
bool FileIndexClass::RenameDir(const wxFileName& oldDir, const wxFileName& newDir) {
    try {
        std::string oldPath = WxToChar(FileTagDirectoryForm(oldDir));
        std::string newPath = WxToChar(FileTagDirectoryForm(newDir));
        // Only the leading part changes: the same text deeper in a path stays.
        Session << "UPDATE file_tags SET full_path = ? || substr(full_path, length(?) + 1) "
                   "WHERE substr(full_path, 1, length(?)) = ?",
            soci::use(newPath), soci::use(oldPath), soci::use(oldPath), soci::use(oldPath);
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::FileIndexClass::RenameDir", e);
    }
    return false;
}

bool FileIndexClass::UpdateFileContents(int, int, const UnicodeString&) {
    return true;
}

std::unique_ptr<IndexClass> FileTagIndexFactoryClass::Create(soci::session& session) {
    auto index = std::make_unique<FileIndexClass>(session);
    // The index gets its own copy of the list, so later changes to the file types reach only
    // indexes created afterwards.
    DeepCopy(index->FileExtensions, AppState.FileTypes.GetAllSourceFileExtensions());
    return index;
}

}  // namespace qvn
