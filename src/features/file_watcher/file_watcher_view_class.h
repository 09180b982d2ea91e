// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/file_watcher/file_watcher_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class FileWatcherViewClass : public FeatureViewClass {
public:
    explicit FileWatcherViewClass(FileWatcherFeatureClass& feature) : Feature(feature) {}

    FileWatcherFeatureClass& Feature;
};

}  // namespace qvn
