/*
 * Turns paths into cabinet items and writes or deletes them through the tag-cache session, which
 * each operation checks for a live backend before touching the store.
 */
#include "features/file_cabinet/file_cabinet_feature_class.h"

#include "project_php/globals_class.h"

namespace qvn {

// Takes the item by value, so that the copy returned can carry the row id the store gave it.
FileCabinetItemClass FileCabinetFeatureClass::StoreItem(FileCabinetItemClass item) {
    if (Globals.TagCacheSession && Globals.TagCacheSession->get_backend()) {
        Store.Store(*Globals.TagCacheSession, item);
    }
    return item;
}

FileCabinetItemClass FileCabinetFeatureClass::AddFileToCabinet(const wxString& fullPath) {
    FileCabinetItemClass item;
    item.FileName.Assign(fullPath);
    return StoreItem(item);
}

FileCabinetItemClass FileCabinetFeatureClass::AddDirectoryToCabinet(const wxString& fullPath) {
    FileCabinetItemClass item;
    item.FileName.AssignDir(fullPath);
    return StoreItem(item);
}

bool FileCabinetFeatureClass::DeleteCabinetItem(int id) {
    return Globals.TagCacheSession && Globals.TagCacheSession->get_backend() &&
           Store.Delete(*Globals.TagCacheSession, id);
}

}  // namespace qvn
