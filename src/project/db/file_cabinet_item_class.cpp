/*
 * Writes files and directories as rows of file_cabinet_items and reads them back. Store puts a
 * trailing separator on a directory's path, and Next relies on it to tell the two apart, so both
 * must change together. Each query class builds its SQL in DoPrepare and hands it to PrepareWith;
 * DoBind ties the result columns to RowId and FullPath, from which Next fills Item.
 */
#include "project/db/file_cabinet_item_class.h"

#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"

namespace qvn {

namespace {

const char* const kSelectItems = "SELECT file_cabinet_item_id, full_path FROM file_cabinet_items";

std::string Limited(std::string sql, bool doLimit) {
    if (doLimit) {
        sql += " LIMIT 100";
    }
    return sql;
}

}  // namespace

bool FileCabinetItemClass::FileExists() const {
    return !FileName.GetFullName().empty() && FileName.FileExists();
}

bool FileCabinetItemClass::DirectoryExists() const {
    return IsDirectory() && FileName.DirExists();
}

bool FileCabinetItemClass::IsDirectory() const {
    return FileName.GetFullName().empty() && !FileName.GetPath(wxPATH_GET_VOLUME).empty();
}

bool FileCabinetStoreClass::Store(soci::session& session, FileCabinetItemClass& item) {
    std::string name;
    std::string fullPath;
    if (!item.FileName.GetFullName().empty()) {
        name = WxToChar(item.FileName.GetFullName());
        fullPath = WxToChar(item.FileName.GetFullPath());
    } else {
        const wxArrayString& dirs = item.FileName.GetDirs();
        // The directory /home/docs gives the path "/home/docs/" and the name "docs".
        fullPath = WxToChar(item.FileName.GetPathWithSep(wxPATH_NATIVE));
        // A volume root has no last component: it is stored under its own path.
        name = dirs.IsEmpty() ? fullPath : WxToChar(dirs.Last());
    }
    try {
        // The NULL id makes SQLite choose the row id, which is read back right after the insert,
        // before another insert on this connection can replace it.
        soci::statement stmt =
            (session.prepare << "INSERT INTO file_cabinet_items(file_cabinet_item_id, name, full_path) "
                                "VALUES(NULL, ?, ?)",
             soci::use(name), soci::use(fullPath));
        stmt.execute(true);
        item.Id = static_cast<int>(SqliteLastInsertId(stmt));
        return true;
    } catch (const std::exception&) {
    }
    return false;
}

bool FileCabinetStoreClass::Delete(soci::session& session, int id) {
    try {
        session << "DELETE FROM file_cabinet_items WHERE file_cabinet_item_id = ?", soci::use(id);
        return true;
    } catch (const std::exception&) {
    }
    return false;
}

void FileCabinetBaseResultClass::Next() {
    // An empty FullPath gives the blank item with id 0.
    if (FullPath.empty()) {
        Item.Id = 0;
        Item.FileName = wxFileName();
    } else {
        Item.Id = RowId;
        wxString path = CharToWx(FullPath.c_str());
        if (FullPath.back() == '/' || FullPath.back() == '\\') {
            Item.FileName.AssignDir(path);
        } else {
            Item.FileName.Assign(path);
        }
    }
    // Fetch comes last because it overwrites the bound RowId and FullPath that were just copied
    // into Item.
    Fetch();
}

void FileCabinetBaseResultClass::DoBind(soci::statement& stmt) {
    // The order follows the columns of kSelectItems: the id first, then the path.
    stmt.exchange(soci::into(RowId));
    stmt.exchange(soci::into(FullPath));
}

bool FileCabinetBaseResultClass::PrepareWith(soci::statement& stmt, const std::string& sql,
                                             const std::function<void(soci::statement&)>& bind) {
    try {
        stmt.prepare(sql);
        if (bind) {
            bind(stmt);
        }
        return true;
    } catch (const std::exception&) {
    }
    return false;
}

bool AllFileCabinetResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    return PrepareWith(stmt, Limited(std::string(kSelectItems) + " ORDER BY file_cabinet_item_id", doLimit), nullptr);
}

bool SingleFileCabinetResultClass::DoPrepare(soci::statement& stmt, bool) {
    return PrepareWith(stmt, std::string(kSelectItems) + " WHERE file_cabinet_item_id = ?",
                       [this](soci::statement& s) { s.exchange(soci::use(ItemId)); });
}

bool FileCabinetExactSearchResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    return PrepareWith(stmt, Limited(std::string(kSelectItems) + " WHERE name = ?", doLimit),
                       [this](soci::statement& s) { s.exchange(soci::use(SearchName)); });
}

bool FileCabinetNearMatchResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    // Pattern is a member since soci::use keeps a reference that must stay valid until the
    // statement runs. A search for a_b becomes %a^_b%; the escape character must be the one the
    // ESCAPE clause below names.
    Pattern = "%" + SqliteSqlLikeEscape(SearchName, kSqliteLikeEscape) + "%";
    return PrepareWith(stmt, Limited(std::string(kSelectItems) + " WHERE name LIKE ? ESCAPE '^'", doLimit),
                       [this](soci::statement& s) { s.exchange(soci::use(Pattern)); });
}

}  // namespace qvn
