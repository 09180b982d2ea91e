/*
 * Wraps a non-empty list of files in one background action, queued under the id to which the view
 * binds its result handler.
 */
#include "features/file_modified_check/file_modified_check_feature_class.h"

#include "project/app/app_class.h"

namespace qvn {

const int ID_FILE_MODIFIED_CHECK = wxNewId();

void FileModifiedCheckFeatureClass::StartCheck(std::vector<FileModifiedTimeClass> files) {
    if (files.empty()) {
        return;
    }
    auto* action = new FileModifiedCheckActionClass(ID_FILE_MODIFIED_CHECK);
    action->SetFiles(files);
    App.RunningThreads.Queue(action);
}

}  // namespace qvn
