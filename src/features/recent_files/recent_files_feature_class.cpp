#include "features/recent_files/recent_files_feature_class.h"

#include <wx/config.h>

#include "project/app/app_class.h"

namespace qvn {

RecentFilesFeatureClass::RecentFilesFeatureClass(AppClass& app)
    : FeatureClass(app), FileHistory(RECENT_FILES_MAX, ID_RECENT_FILE_FIRST) {}

void RecentFilesFeatureClass::LoadPreferences(wxConfigBase* config) {
    if (config) {
        FileHistory.Load(*config);
    }
}

void RecentFilesFeatureClass::SaveHistory() {
    wxConfigBase* config = wxConfigBase::Get(true);
    if (!config) {
        return;
    }
    FileHistory.Save(*config);
    config->Flush();
    App.UpdateConfigModifiedTime();
}

}  // namespace qvn
