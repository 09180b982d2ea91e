/*
 * Converts between file objects and the rows of file_tags, sources and file_tags_sources, and
 * holds the text forms those rows depend on. Times are stored as local calendar text in whole
 * seconds and directories with a trailing separator; lookups and comparisons work only while
 * writers and readers both go through these helpers. Functions that take a report pointer catch
 * SQL errors and pass them to it, while FileTagSourceId and FileTagMarkParsed let them escape to
 * the caller. An id of 0 stands for no row.
 */
#include "project/index/file_tags.h"

#include "project/db/sqlite.h"
#include "project/db/sqlite_statement_class.h"
#include "project/text/string_conversions.h"

#include <wx/debug.h>

#include <algorithm>
#include <cstdio>

namespace qvn {

wxString FileTagClass::GetFullName() const {
    return wxFileName(FullPath).GetFullName();
}

// A new or unparsed file, or one with an unreadable time on either side, counts as changed.
// Otherwise only a strictly later time does, so an equal or older one is left alone.
bool FileTagClass::NeedsToBeParsed(const wxDateTime& fileLastModifiedTime) const {
    if (IsNew || !IsParsed) {
        return true;
    }
    if (!fileLastModifiedTime.IsValid() || !DateTime.IsValid()) {
        return true;
    }
    wxDateTime seconds = fileLastModifiedTime;
    // The stored time has whole seconds. Without this, a file saved at 10:00:00.700 and stored as
    // 10:00:00 would look changed at every check.
    seconds.SetMillisecond(0);
    return seconds.IsLaterThan(DateTime);
}

wxString FileTagDirectoryForm(const wxString& sourceRoot) {
    // DirName takes the whole text as a directory, so "/p/src" and "/p/src/" both become
    // "/p/src/". Parsed as an ordinary path, the first would lose "src" as a file name.
    return wxFileName::DirName(sourceRoot).GetPathWithSep();
}

wxString FileTagDirectoryForm(const wxFileName& directory) {
    // Uses the directory part alone; a file name held in the object is dropped.
    return directory.GetPathWithSep();
}

std::tm FileTagCalendarTime(const wxDateTime& time) {
    // An invalid time becomes tick 0, the epoch, which is then shown in local time like any other.
    time_t ticks = time.IsValid() ? time.GetTicks() : 0;
    std::tm calendar{};
    localtime_r(&ticks, &calendar);
    return calendar;
}

std::string FileTagCalendarText(const wxDateTime& time) {
    std::tm calendar = FileTagCalendarTime(time);
    char text[64];
    // The struct counts years from 1900 and months from 0, so a tm_year of 124 and a tm_mon of 2
    // are written as "2024-03". ParseCalendarText undoes both shifts.
    snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", calendar.tm_year + 1900, calendar.tm_mon + 1,
             calendar.tm_mday, calendar.tm_hour, calendar.tm_min, calendar.tm_sec);
    return text;
}

// One statement is prepared and run again for each mark. Files in skip keep both their old time
// and their parsed flag. is_new is not touched, so a row with that flag set still counts as
// needing a parse.
void FileTagMarkParsed(soci::session& session, const std::vector<FileTagParsedMarkClass>& marks,
                       const std::unordered_set<int>& skip) {
    SqliteStatementClass mark;
    // The main prefix matters because SQLite looks up an unqualified table name among temporary
    // tables first.
    mark.Prepare(session, "UPDATE main.file_tags SET last_modified = ?, is_parsed = 1 WHERE file_tag_id = ?");
    for (const FileTagParsedMarkClass& file : marks) {
        if (!skip.count(file.FileTagId)) {
            mark.BindStaticText(1, file.Modified);
            mark.BindInt(2, file.FileTagId);
            mark.Run();
        }
    }
}

// last_modified as read back by SOCI, in local time.
static wxDateTime FromCalendarTime(std::tm calendar) {
    // A negative value lets the library work out whether daylight saving time applies. The 0 left
    // by parsing would mean standard time and could shift summer times by an hour.
    calendar.tm_isdst = -1;
    return wxDateTime(calendar);
}

// The "YYYY-MM-DD HH:MM:SS" (or "YYYY-MM-DD") of last_modified as local time.
static bool ParseCalendarText(const std::string& text, std::tm& calendar) {
    // Clearing first gives a date without a time midnight: "2024-03-05" fills 3 fields and leaves
    // the hours, minutes and seconds at 0. A count of 4 or 5 means a broken time and is refused.
    calendar = std::tm{};
    int fields = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &calendar.tm_year, &calendar.tm_mon,
                             &calendar.tm_mday, &calendar.tm_hour, &calendar.tm_min, &calendar.tm_sec);
    if (fields != 3 && fields != 6) {
        return false;
    }
    calendar.tm_year -= 1900;
    calendar.tm_mon -= 1;
    return true;
}

FileTagLookupClass::FileTagLookupClass() = default;

FileTagLookupClass::~FileTagLookupClass() = default;

void FileTagLookupClass::Release() {
    Stmt.reset();
}

// Keeps its statement and the last converted time between calls, so one object should serve many
// lookups on the same session. False means no row, no usable time or an SQL error, and only the
// error is reported; tag is filled in only on success.
bool FileTagLookupClass::Find(soci::session& session, const wxString& fullPath, FileTagClass& tag,
                              const wxDateTime& likelyTime, SqliteErrorReportClass* report) {
    try {
        if (!Stmt) {
            Stmt = std::make_unique<SqliteStatementClass>();
            try {
                Stmt->Prepare(session,
                              "SELECT file_tag_id, last_modified, is_parsed, is_new FROM file_tags WHERE full_path = ?");
            } catch (const std::exception&) {
                // A statement object that failed to prepare must not stay, or the next call would
                // take it for a ready one.
                Stmt.reset();
                throw;
            }
        }
        Path = WxToChar(fullPath);
        Stmt->BindText(1, Path);
        if (!Stmt->Step()) {
            return false;
        }
        bool haveTime = !Stmt->ColumnIsNull(1);
        if (haveTime) {
            std::string text = Stmt->ColumnText(1);
            // Converting text to a time is avoided where possible. Text equal to the previous
            // row's reuses Time; text that matches the caller's likelyTime takes its ticks; only
            // the rest is parsed. The ticks are also exact in the hour that repeats when clocks go
            // back, where the text alone fits two moments.
            if (text != TimeText && likelyTime.IsValid() && text == FileTagCalendarText(likelyTime)) {
                Time = wxDateTime(static_cast<time_t>(likelyTime.GetTicks()));
                TimeText = text;
            } else if (text != TimeText || !Time.IsValid()) {
                std::tm lastModified{};
                haveTime = ParseCalendarText(text, lastModified);
                Time = haveTime ? FromCalendarTime(lastModified) : wxDateTime();
                // Unreadable text clears the remembered text along with the time, so it is never
                // reused for a later row.
                TimeText = haveTime ? text : std::string();
            }
        }
        int fileId = static_cast<int>(Stmt->ColumnInt(0));
        bool isParsed = Stmt->ColumnInt(2) != 0;
        bool isNew = Stmt->ColumnInt(3) != 0;
        // The columns are read before this point, since a reset ends access to the current row.
        Stmt->Reset();
        if (!haveTime) {
            return false;
        }
        tag.FileId = fileId;
        tag.DateTime = Time;
        tag.FullPath = fullPath;
        tag.IsParsed = isParsed;
        tag.IsNew = isNew;
        return true;
    } catch (const std::exception& e) {
        SqliteReportFailed(report, "qvn::FileTagLookupClass::Find", e);
    }
    return false;
}

// Prepares and drops a statement for a single lookup; for many paths keep one FileTagLookupClass.
// The invalid default time switches off the likelyTime shortcut, so the stored text is parsed.
bool FileTagByFullPathExact(soci::session& session, const wxString& fullPath, FileTagClass& tag,
                            SqliteErrorReportClass* report) {
    FileTagLookupClass lookup;
    return lookup.Find(session, fullPath, tag, wxDefaultDateTime, report);
}

// The directory must already be in the form FileTagDirectoryForm gives, because the comparison is
// exact. The indicator makes a NULL id come back as 0, where SOCI would otherwise throw.
int FileTagSourceId(soci::session& session, const wxString& directory) {
    std::string dir = WxToChar(directory);
    int sourceId = 0;
    soci::indicator indicator = soci::i_null;
    session << "SELECT source_id FROM sources WHERE directory = ?", soci::use(dir), soci::into(sourceId, indicator);
    return session.got_data() && indicator == soci::i_ok ? sourceId : 0;
}

bool FileTagMarkUnparsed(soci::session& session, const wxString& fullPath, SqliteErrorReportClass* report) {
    try {
        std::string path = WxToChar(fullPath);
        // Clearing the flag is enough to force a new parse, because NeedsToBeParsed checks it
        // before it compares times. A path without a row also gives true.
        session << "UPDATE file_tags SET is_parsed = 0 WHERE full_path = ?", soci::use(path);
        return true;
    } catch (const std::exception& e) {
        SqliteReportFailed(report, "qvn::FileTagMarkUnparsed", e);
    }
    return false;
}

bool FileTagPersistSource(soci::session& session, const wxString& sourceRoot, int& sourceId,
                          SqliteErrorReportClass* report) {
    sourceId = 0;
    try {
        wxString directory = FileTagDirectoryForm(sourceRoot);
        int found = FileTagSourceId(session, directory);
        if (found <= 0) {
            // Another connection may have added the row since the lookup
            // (while this one waited for its lock): then that row is the one.
            std::string dir = WxToChar(directory);
            soci::statement stmt =
                (session.prepare << "INSERT OR IGNORE INTO sources(directory) VALUES(?)", soci::use(dir));
            stmt.execute(true);
            // If the insert was ignored, the last insert id would belong to some earlier insert,
            // so the row is looked up again instead.
            found = stmt.get_affected_rows() > 0 ? static_cast<int>(SqliteLastInsertId(stmt))
                                                 : FileTagSourceId(session, directory);
        }
        sourceId = found;
        return true;
    } catch (const std::exception& e) {
        SqliteReportFailed(report, "qvn::FileTagPersistSource", e);
    }
    return false;
}

// Inserts without looking for an existing row, so callers must know the path has none. The new id
// is handed back in tag.FileId.
bool FileTagPersist(soci::session& session, FileTagClass& tag, int sourceId, SqliteErrorReportClass* report) {
    try {
        std::string fullPath = WxToChar(tag.FullPath);
        std::string name = WxToChar(tag.GetFullName());
        int isNew = tag.IsNew ? 1 : 0;
        int isParsed = tag.IsParsed ? 1 : 0;
        std::string lastModified = FileTagCalendarText(tag.DateTime);
        soci::statement insert =
            (session.prepare << "INSERT INTO file_tags "
                                "(file_tag_id, full_path, name, last_modified, is_parsed, is_new) "
                                "VALUES(NULL, ?, ?, ?, ?, ?)",
             soci::use(fullPath), soci::use(name), soci::use(lastModified), soci::use(isParsed), soci::use(isNew));
        insert.execute(true);
        // Read before the link is inserted, because that insert can change the connection's last
        // insert id.
        tag.FileId = static_cast<int>(SqliteLastInsertId(insert));
        int fileId = tag.FileId;
        // Source id 0: an editor file outside every source has no link.
        if (sourceId > 0) {
            session << "INSERT INTO file_tags_sources(file_tag_id, source_id) VALUES (?, ?)", soci::use(fileId),
                soci::use(sourceId);
        }
        return true;
    } catch (const std::exception& e) {
        SqliteReportFailed(report, "qvn::FileTagPersist", e);
    }
    return false;
}

// Runs a query of one integer column and appends every value to ids.
static void CollectIds(soci::statement& stmt, int& id, std::vector<int>& ids) {
    // Here execute only starts the query and each fetch overwrites id, which must be the variable
    // bound to the statement; hence the copy into ids on every pass.
    stmt.execute();
    while (stmt.fetch()) {
        ids.push_back(id);
    }
}

static void SortUnique(std::vector<int>& ids) {
    // unique removes only neighbouring duplicates, so the sort has to come first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// Finds files at any depth below the directories. The trailing separator keeps "/p/src2/a.c" out
// when "/p/src/" is asked for. An empty list returns early, as there would be no SQL to prepare.
std::vector<int> FileTagIdsForDirs(soci::session& session, const std::vector<wxFileName>& dirs, bool& error,
                                   wxString& errorText, SqliteErrorReportClass* report) {
    error = false;
    std::vector<int> ids;
    if (dirs.empty()) {
        return ids;
    }
    std::string sql;
    std::vector<std::string> patterns;
    for (const wxFileName& dir : dirs) {
        if (!sql.empty()) {
            sql += " UNION ";
        }
        sql += "SELECT file_tag_id FROM file_tags WHERE full_path LIKE ? ESCAPE '^'";
        // An underscore is a wildcard in LIKE, so names such as "my_app" are escaped before the
        // final "%" is added. kSqliteLikeEscape must stay the same character as the one in the
        // ESCAPE clause.
        patterns.push_back(SqliteSqlLikeEscape(WxToChar(FileTagDirectoryForm(dir)), kSqliteLikeEscape) + "%");
    }
    try {
        int id = 0;
        soci::statement stmt(session);
        stmt.alloc();
        stmt.prepare(sql);
        // The number of placeholders varies, so they are bound in a loop, in the order of the
        // SELECT parts. SOCI keeps references to the strings, so patterns must be complete by now
        // and must not grow until the query has run.
        for (std::string& pattern : patterns) {
            stmt.exchange(soci::use(pattern));
        }
        stmt.exchange(soci::into(id));
        stmt.define_and_bind();
        CollectIds(stmt, id, ids);
    } catch (const std::exception& e) {
        error = true;
        errorText = SqliteErrorText(e);
        SqliteReportFailed(report, "qvn::FileTagIdsForDirs", errorText);
    }
    SortUnique(ids);
    return ids;
}

std::vector<int> FileTagIdsOnlyInSource(soci::session& session, int sourceId, bool& error, wxString& errorText,
                                        SqliteErrorReportClass* report) {
    error = false;
    std::vector<int> ids;
    try {
        int id = 0;
        // The inner query looks for a link of the same file to a different source, and a file with
        // one is left out. Since it relies on the links, it must run before those of the source
        // are removed.
        soci::statement stmt =
            (session.prepare << "SELECT fs.file_tag_id FROM file_tags_sources fs WHERE fs.source_id = ? "
                                "AND NOT EXISTS (SELECT 1 FROM file_tags_sources o "
                                "WHERE o.file_tag_id = fs.file_tag_id AND o.source_id <> fs.source_id)",
             soci::use(sourceId), soci::into(id));
        CollectIds(stmt, id, ids);
    } catch (const std::exception& e) {
        error = true;
        errorText = SqliteErrorText(e);
        SqliteReportFailed(report, "qvn::FileTagIdsOnlyInSource", errorText);
    }
    SortUnique(ids);
    return ids;
}

}  // namespace qvn
