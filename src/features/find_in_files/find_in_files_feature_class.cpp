/*
 * Hands the application to the base class and starts without hidden files.
 */
#include "features/find_in_files/find_in_files_feature_class.h"

namespace qvn {

FindInFilesFeatureClass::FindInFilesFeatureClass(AppClass& app) : FeatureClass(app), DoHiddenFiles(false) {}

FindInFilesFeatureClass::~FindInFilesFeatureClass() = default;

}  // namespace qvn
