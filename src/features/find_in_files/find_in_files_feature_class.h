// The find-in-files feature keeps the user's last request for the whole run:
// what the dialog shows next time and what the results panel searches with.
// It has no preferences and adds no sequence steps.
#pragma once

#include "features/find_in_files/find_in_files_class.h"
#include "project/app/feature_class.h"

namespace qvn {

class FindInFilesFeatureClass : public FeatureClass {
public:
    explicit FindInFilesFeatureClass(AppClass& app);
    ~FindInFilesFeatureClass() override;

    // Expression, replacement, mode, root directory and file filter; empty
    // and EXACT at start.
    FindInFilesClass FindInFiles;
    // "Search Hidden Files"; off at start.
    bool DoHiddenFiles;
};

}  // namespace qvn
