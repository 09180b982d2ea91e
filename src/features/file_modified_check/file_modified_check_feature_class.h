// Queues the background check of the open files' modification times.
//
// Threads: GUI thread only.
#pragma once

#include <vector>

#include "project/app/feature_class.h"
#include "project/files/file_modified_check.h"

namespace qvn {

// The event id of the open-file checks, taken once per process.
extern const int ID_FILE_MODIFIED_CHECK;

class FileModifiedCheckFeatureClass : public FeatureClass {
public:
    explicit FileModifiedCheckFeatureClass(AppClass& app) : FeatureClass(app) {}

    // Queues a FileModifiedCheckActionClass for the files on the first task
    // pool; an empty list queues nothing.
    void StartCheck(std::vector<FileModifiedTimeClass> files);
};

}  // namespace qvn
