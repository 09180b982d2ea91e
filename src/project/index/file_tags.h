// The rows of files and source roots in the tag cache (tables file_tags,
// sources and file_tags_sources), and the lookups every index and task uses
// to find or create them.
//
// Paths are stored as WxToChar bytes and read back with CharToWx. A source
// root is stored in its directory form: full path with a trailing separator.
// last_modified is local calendar time in SOCI's text form; it is never NULL
// (a time that cannot be read is stored as the epoch).
//
// Errors: every function catches the SQL errors of its statements, reports
// them through the given report (SqliteReportFailed: logged once per
// operation of the report's task; without a report, logged every time) and
// returns false, an empty list or sets the given error flag.
//
// Threads: the thread that owns the session; nothing is shared or locked.
#pragma once

#include <soci/soci.h>
#include <unicode/unistr.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <ctime>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace qvn {

using icu::UnicodeString;

class SqliteErrorReportClass;
class SqliteStatementClass;

// One file_tags row.
class FileTagClass {
public:
    wxString FullPath;    // full path; for a never-saved editor its identifier
    wxDateTime DateTime;  // last_modified; invalid until read or set
    int FileId = 0;       // file_tag_id
    bool IsParsed = false;
    bool IsNew = true;    // exists only in an editor, never saved

    // The file name with extension of FullPath.
    wxString GetFullName() const;
    // True for a new or unparsed file; else whether the given modification
    // time, cut to whole seconds, is later than DateTime.
    bool NeedsToBeParsed(const wxDateTime& fileLastModifiedTime) const;
};

// One directory found by a directory-name search.
class DirectoryTagClass {
public:
    UnicodeString Name;  // the directory's own name
    wxFileName Dir;      // the directory
};

// The directory form of a source root: its full path with one trailing separator.
wxString FileTagDirectoryForm(const wxString& sourceRoot);
wxString FileTagDirectoryForm(const wxFileName& directory);

// A modification time as the calendar time stored in last_modified: the
// epoch when the time is invalid.
std::tm FileTagCalendarTime(const wxDateTime& time);
// The same in the text form SOCI stores and reads ("YYYY-MM-DD HH:MM:SS"),
// for statements that bind it as text.
std::string FileTagCalendarText(const wxDateTime& time);

// A file's parsed mark held back by a walk: its row and last_modified's text.
struct FileTagParsedMarkClass {
    int FileTagId;
    std::string Modified;
};
// Sets last_modified and is_parsed = 1 of the marks' files (in the main
// schema) but those in `skip`. Throws on an SQL error.
void FileTagMarkParsed(soci::session& session, const std::vector<FileTagParsedMarkClass>& marks,
                       const std::unordered_set<int>& skip);

// Reads the row of the path into tag (FileId, DateTime, IsParsed, IsNew;
// FullPath = the path). False, with tag untouched, when there is no row or
// the row cannot be read.
bool FileTagByFullPathExact(soci::session& session, const wxString& fullPath, FileTagClass& tag,
                            SqliteErrorReportClass* report = nullptr);

// FileTagByFullPathExact on a statement prepared on first use and kept: for
// a walk, which looks up every file. Released with the lookup (before the
// session closes) or by Release.
class FileTagLookupClass {
public:
    FileTagLookupClass();
    ~FileTagLookupClass();
    FileTagLookupClass(const FileTagLookupClass&) = delete;
    FileTagLookupClass& operator=(const FileTagLookupClass&) = delete;

    // As FileTagByFullPathExact. likelyTime is what the row's time probably
    // is (the file's modification time, for a walk): when its local calendar
    // time is the row's, tag.DateTime is it to the second, and no local time
    // needs converting (each conversion asks the system for its time zone).
    bool Find(soci::session& session, const wxString& fullPath, FileTagClass& tag,
              const wxDateTime& likelyTime = wxDefaultDateTime, SqliteErrorReportClass* report = nullptr);
    void Release();

private:
    std::unique_ptr<SqliteStatementClass> Stmt;
    std::string Path;
    std::string TimeText;  // the last time read and its value
    wxDateTime Time;
};

// Marks the path's row (when there is one) as not parsed, so that the next
// walk reads the file whatever its time says: the times are kept to the
// second, and a change in the second of the last parse looks like none.
// False on an SQL error.
bool FileTagMarkUnparsed(soci::session& session, const wxString& fullPath, SqliteErrorReportClass* report = nullptr);

// The id of the source root's row, inserting the row when missing. sourceId
// is 0 on an error.
bool FileTagPersistSource(soci::session& session, const wxString& sourceRoot, int& sourceId,
                          SqliteErrorReportClass* report = nullptr);

// Inserts a file_tags row for tag (its FileId is set) and links it to the
// source (no link for source id 0). Writes no n-grams.
bool FileTagPersist(soci::session& session, FileTagClass& tag, int sourceId, SqliteErrorReportClass* report = nullptr);

// The id of the row of the directory (in directory form), 0 when there is
// none. Throws the SQL error: for callers that run it inside their own catch.
int FileTagSourceId(soci::session& session, const wxString& directory);

// The ids of every file under any of the directories (full_path LIKE the
// escaped directory form and '%'), ascending, without duplicates. On an
// error, error is true, errorText holds the text and the ids found before
// the error are returned.
std::vector<int> FileTagIdsForDirs(soci::session& session, const std::vector<wxFileName>& dirs, bool& error,
                                   wxString& errorText, SqliteErrorReportClass* report = nullptr);

// The files only this source holds: the ids of the files linked to the source
// and to no other one, ascending. Run before the source's links are deleted;
// an index that deletes a source deletes the rows of these files only, since
// a file another source still holds keeps its rows. Errors as FileTagIdsForDirs.
std::vector<int> FileTagIdsOnlyInSource(soci::session& session, int sourceId, bool& error, wxString& errorText,
                                        SqliteErrorReportClass* report = nullptr);

}  // namespace qvn
