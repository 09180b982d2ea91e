// The file cabinet's logic: adds and deletes bookmarked files and directories
// in the tag cache's table file_cabinet_items, on the tag-cache session of
// the globals. GUI thread only; no settings and no sequence steps.
#pragma once

#include "project/app/feature_class.h"
#include "project/db/file_cabinet_item_class.h"

#include <wx/string.h>

namespace qvn {

class GlobalsClass;

class FileCabinetFeatureClass : public FeatureClass {
public:
    FileCabinetFeatureClass(AppClass& app, GlobalsClass& globals) : FeatureClass(app), Globals(globals) {}

    // The path stored as a file (as a directory); the item carries the new
    // row id, 0 when the store failed (no session, database error).
    FileCabinetItemClass AddFileToCabinet(const wxString& fullPath);
    FileCabinetItemClass AddDirectoryToCabinet(const wxString& fullPath);
    // False on a database error; true also when no row had the id.
    bool DeleteCabinetItem(int id);

    GlobalsClass& Globals;
    FileCabinetStoreClass Store;

private:
    FileCabinetItemClass StoreItem(FileCabinetItemClass item);
};

}  // namespace qvn
