// The file cabinet's storage: one bookmarked file or directory (an item), the
// writer that adds and deletes items in table file_cabinet_items of the tag
// cache "tags.db", and the four queries that read them back.
//
// Names and paths are stored and searched as UTF-8 (WxToChar / CharToWx),
// whatever the locale, so a name outside ASCII is found by a UTF-8 search. A
// stored path that ends in a separator is a directory, any other a file.
//
// Errors: a database error in Store or Delete is caught and gives false; a
// query that cannot run gives false from Exec and no rows. Nothing is
// reported to the user here. Threads: the caller's, on the caller's session.
#pragma once

#include "project/db/sqlite_result_class.h"

#include <soci/soci.h>
#include <wx/filename.h>

#include <functional>
#include <string>

namespace qvn {

class FileCabinetItemClass {
public:
    // The row id; 0 for an item that is not stored.
    int Id = 0;
    // The file, or the directory (assigned as a directory: empty name).
    wxFileName FileName;

    bool FileExists() const;
    bool DirectoryExists() const;
    // True when FileName names a directory (no name, at least a path).
    bool IsDirectory() const;
};

class FileCabinetStoreClass {
public:
    // Inserts the item: a file as its full name and full path, a directory as
    // its last component ("/" for the root) and its path with a trailing
    // separator. On success the item's Id is the new row id.
    bool Store(soci::session& session, FileCabinetItemClass& item);
    // Deletes the row; true when the statement ran, also when no row had the id.
    bool Delete(soci::session& session, int id);
};

// The part the four queries share: the row id and full path of each row.
class FileCabinetBaseResultClass : public SqliteResultClass {
public:
    // Copies the fetched row into Item, then fetches the next one.
    void Next() override;

    FileCabinetItemClass Item;
    int RowId = 0;
    std::string FullPath;

protected:
    void DoBind(soci::statement& stmt) override;
    // Prepares sql, then bind makes its use-bindings; false on an SQL error
    // (caught).
    static bool PrepareWith(soci::statement& stmt, const std::string& sql,
                            const std::function<void(soci::statement&)>& bind);
};

// Every item by row id (the first 100 when limited).
class AllFileCabinetResultClass : public FileCabinetBaseResultClass {
protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
};

// The item of one row id; never limited.
class SingleFileCabinetResultClass : public FileCabinetBaseResultClass {
public:
    void Set(int id) { ItemId = id; }

    int ItemId = 0;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
};

// Items whose name equals the text (UTF-8).
class FileCabinetExactSearchResultClass : public FileCabinetBaseResultClass {
public:
    void Set(const std::string& name) { SearchName = name; }

    std::string SearchName;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
};

// Items whose name contains the text (UTF-8) literally: "%", "_", "'" and "^"
// are escaped and the pattern is a bound value.
class FileCabinetNearMatchResultClass : public FileCabinetBaseResultClass {
public:
    void Set(const std::string& name) { SearchName = name; }

    std::string SearchName;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;

private:
    std::string Pattern;
};

}  // namespace qvn
