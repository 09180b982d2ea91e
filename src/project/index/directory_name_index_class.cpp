/*
 * Keeps one row in directory_tags for each directory in which a walk of a source meets files, and
 * looks directories up by name or path. A walk is BeginIndex, then Walk for every file, then
 * EndIndex; in between, the last stored directory is remembered so that its other files cost no
 * insert. The deleting and renaming methods work on the table directly and report a failure
 * through SqlErrors and a false result. The result class builds its query around its own members,
 * which serve as parameters and row buffers.
 */
#include "project/index/directory_name_index_class.h"

#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"

#include <wx/debug.h>

#include <stdexcept>

namespace qvn {

DirectoryNameIndexClass::DirectoryNameIndexClass(soci::session& session) : Session(session) {}

DirectoryNameIndexClass::~DirectoryNameIndexClass() = default;

void DirectoryNameIndexClass::BeginIndex(const wxString& sourceRoot) {
    SourceDir = sourceRoot;
    LastPath.clear();
    LastDirText.clear();
}

// Cuts sourceDir off the front: "/www/shop/lib/" under "/www/shop/" gives "lib/", and the source
// directory itself gives an empty text. The comparison is by characters, so sourceDir needs its
// closing separator, or "/www/shop" would also fit "/www/shop2/". A path outside the source comes
// back whole.
std::string DirectoryNameIndexClass::RelativePath(const std::string& path, const std::string& sourceDir) {
    if (!sourceDir.empty() && path.compare(0, sourceDir.size(), sourceDir) == 0) {
        return path.substr(sourceDir.size());
    }
    return path;
}

void DirectoryNameIndexClass::Walk(const wxString& fullPath) {
    // The source is stored when its first file arrives, so a walk that meets no file adds no
    // source.
    if (SourceId == 0) {
        int sourceId = 0;
        if (!FileTagPersistSource(Session, SourceDir, sourceId, &SqlErrors)) {
            // Unlike the deleting and renaming methods, Walk lets its exceptions reach the caller.
            throw std::runtime_error("the source directory could not be stored: " + WxToChar(SourceDir));
        }
        SetCurrentFile(sourceId, 0);
    }
    // The directory text of the last file stored: that directory is done.
    static const wxString separators = wxFileName::GetPathSeparators();
    const size_t separator = fullPath.find_last_of(separators);
    // After "/www/shop/a.php" the remembered text is "/www/shop", 9 characters long.
    // "/www/shop/b.php" has its last separator at 9 and the same text before it, so it returns
    // without being parsed as a wxFileName.
    if (separator != wxString::npos && !LastPath.empty() && LastDirText.length() == separator &&
        fullPath.compare(0, separator, LastDirText) == 0) {
        return;
    }
    wxFileName file(fullPath);
    // A file directly in the file system's root has no directory name to store.
    if (file.GetDirCount() == 0) {
        return;
    }
    Path = WxToChar(file.GetPathWithSep());
    // The files of a directory come one after another: one insert covers them.
    if (Path == LastPath) {
        return;
    }
    Name = WxToChar(file.GetDirs().Last());
    RelativePathParam = RelativePath(Path, WxToChar(FileTagDirectoryForm(SourceDir)));
    if (!InsertStmt.IsPrepared()) {
        // OR IGNORE skips a row that would break a uniqueness constraint instead of raising an
        // error. The statement is prepared once and reused until EndIndex releases it.
        InsertStmt.Prepare(Session,
                           "INSERT OR IGNORE INTO directory_tags(source_id, name, relative_path, path) "
                           "VALUES(?, ?, ?, ?)");
    }
    InsertStmt.BindInt(1, SourceId);
    InsertStmt.BindText(2, Name);
    InsertStmt.BindText(3, RelativePathParam);
    InsertStmt.BindText(4, Path);
    InsertStmt.Run();
    // Remembered only after the insert, so a directory whose insert throws is not taken for done.
    LastPath = Path;
    LastDirText = separator == wxString::npos ? wxString() : fullPath.substr(0, separator);
}

void DirectoryNameIndexClass::EndIndex() {
    InsertStmt.Release();
    LastPath.clear();
    LastDirText.clear();
    // Back to 0, so that the first file of the next walk stores its own source.
    SetCurrentFile(0, 0);
}

bool DirectoryNameIndexClass::WipeAll() {
    try {
        Session << "DELETE FROM directory_tags";
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::DirectoryNameIndexClass::WipeAll", e);
    }
    return false;
}

bool DirectoryNameIndexClass::DeleteSource(const wxFileName& sourceRoot) {
    try {
        int sourceId = FileTagSourceId(Session, FileTagDirectoryForm(sourceRoot));
        // Only the directory rows go; the row in sources stays.
        Session << "DELETE FROM directory_tags WHERE source_id = ?", soci::use(sourceId);
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::DirectoryNameIndexClass::DeleteSource", e);
    }
    return false;
}

bool DirectoryNameIndexClass::DeleteDirectories(const std::vector<wxFileName>& dirs) {
    // An empty list counts as not done; the SQL below always has at least one parameter.
    if (dirs.empty()) {
        return false;
    }
    try {
        // Three directories give "IN(?, ?, ?)", bound from index 1. Paths are compared whole, so a
        // subdirectory's row goes only when it is listed too.
        std::string sql = "DELETE FROM directory_tags WHERE path IN(?";
        for (size_t i = 1; i < dirs.size(); ++i) {
            sql += ", ?";
        }
        sql += ")";
        SqliteStatementClass stmt;
        stmt.Prepare(Session, sql);
        for (size_t i = 0; i < dirs.size(); ++i) {
            stmt.BindText(static_cast<int>(i) + 1, WxToChar(FileTagDirectoryForm(dirs[i])));
        }
        stmt.Run();
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::DirectoryNameIndexClass::DeleteDirectories", e);
    }
    return false;
}

// The rows describe directories, not files, so deleting, renaming or changing a file leaves
// nothing to do here. A directory keeps its row even when its last file goes.
bool DirectoryNameIndexClass::DeleteFromFile(const wxString&) {
    return true;
}

bool DirectoryNameIndexClass::RenameFile(const wxFileName&, const wxFileName&) {
    return true;
}

bool DirectoryNameIndexClass::RenameDir(const wxFileName& oldDir, const wxFileName& newDir) {
    // Without a last directory there is no new name to store.
    if (newDir.GetDirCount() == 0) {
        return false;
    }
    try {
        std::string newName = WxToChar(newDir.GetDirs().Last());
        std::string newPath = WxToChar(FileTagDirectoryForm(newDir));
        std::string oldPath = WxToChar(FileTagDirectoryForm(oldDir));
        std::vector<std::pair<std::string, std::string>> rows;
        std::string directory;
        std::string relativePath;
        // One directory can lie in several sources, with another relative path in each. The rows
        // are read to the end first, so no update runs while the select is still stepping through
        // the table.
        soci::statement select =
            (Session.prepare << "SELECT directory, relative_path "
                                "FROM sources s JOIN directory_tags d ON(s.source_id = d.source_id) "
                                "WHERE d.path = ?",
             soci::use(oldPath), soci::into(directory), soci::into(relativePath));
        select.execute();
        while (select.fetch()) {
            // Each fetch overwrites the two bound variables, so their values are copied out.
            rows.emplace_back(directory, relativePath);
        }
        for (auto& row : rows) {
            std::string newRelative = RelativePath(newPath, row.first);
            // With sources "/www/" and "/www/shop/", renaming "/www/shop/lib/" to "/www/shop/inc/"
            // turns "shop/lib/" into "shop/inc/" and "lib/" into "inc/". The old relative path in
            // the condition keeps the two rows apart.
            Session << "UPDATE directory_tags SET name = ?, path = ?, relative_path = ? "
                       "WHERE path = ? AND relative_path = ?",
                soci::use(newName), soci::use(newPath), soci::use(newRelative), soci::use(oldPath),
                soci::use(row.second);
        }
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::DirectoryNameIndexClass::RenameDir", e);
    }
    return false;
}

bool DirectoryNameIndexClass::UpdateFileContents(int, int, const UnicodeString&) {
    return true;
}

std::unique_ptr<IndexClass> DirectoryNameIndexFactoryClass::Create(soci::session& session) {
    return std::make_unique<DirectoryNameIndexClass>(session);
}

DirectoryNameResultClass::DirectoryNameResultClass() : DoExactMatch(true) {}

void DirectoryNameResultClass::Set(const UnicodeString& name, bool doExactMatch,
                                   const std::vector<wxFileName>& sourceDirs) {
    Name = IcuToChar(name);
    NameUpper = PrefixRangeEnd(Name);
    // The escape character has to be the one DoPrepare names in its ESCAPE clause; it makes "%"
    // and "_" in the name stand for themselves.
    Pattern = "%" + SqliteSqlLikeEscape(Name, kSqliteLikeEscape) + "%";
    SourceDirs.clear();
    for (const wxFileName& dir : sourceDirs) {
        SourceDirs.push_back(WxToChar(FileTagDirectoryForm(dir)));
    }
    DoExactMatch = doExactMatch;
}

bool DirectoryNameResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    std::string sql = "SELECT name, path FROM directory_tags d JOIN sources s ON (s.source_id = d.source_id) ";
    if (DoExactMatch) {
        sql += "WHERE name = ?";
    } else {
        // The range finds names that begin with the text, the pattern finds it anywhere in the
        // path. Without the parentheses the source condition added below would bind to the pattern
        // alone.
        sql += "WHERE (name BETWEEN ? AND ? OR path LIKE ? ESCAPE '^')";
    }
    if (!SourceDirs.empty()) {
        sql += " AND s.directory IN(?";
        for (size_t i = 1; i < SourceDirs.size(); ++i) {
            sql += ", ?";
        }
        sql += ")";
    }
    if (doLimit) {
        sql += " LIMIT 100";
    }
    try {
        stmt.prepare(sql);
        // Parameters go in the order of the question marks. SOCI keeps references to them, so the
        // members must stay unchanged while the statement is in use.
        stmt.exchange(soci::use(Name));
        if (!DoExactMatch) {
            stmt.exchange(soci::use(NameUpper));
            stmt.exchange(soci::use(Pattern));
        }
        // Taken by reference, since a copy would be gone before the statement runs.
        for (std::string& dir : SourceDirs) {
            stmt.exchange(soci::use(dir));
        }
        return true;
    } catch (const std::exception& e) {
        SqliteLookupFailed("qvn::DirectoryNameResultClass::DoPrepare", e);
    }
    return false;
}

void DirectoryNameResultClass::DoBind(soci::statement& stmt) {
    // The order follows the SELECT: name, then path.
    stmt.exchange(soci::into(RowName));
    stmt.exchange(soci::into(RowPath));
}

void DirectoryNameResultClass::Next() {
    // The row already fetched is converted before Fetch moves on, because the next row lands in
    // the same two members.
    DirectoryTag.Name = CharToIcu(RowName.c_str());
    DirectoryTag.Dir.AssignDir(CharToWx(RowPath.c_str()));
    Fetch();
}

}  // namespace qvn
