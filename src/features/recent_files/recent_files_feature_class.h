// The ten files most recently opened or saved under a new name, newest
// first, kept in the settings file through the library's file history.
//
// Threads: GUI thread only.
#pragma once

#include <wx/filehistory.h>

#include "project/feature_class.h"

namespace qvn {

// The command id of the first Recent Files entry; the entries take the ten
// ids from it.
const int ID_RECENT_FILE_FIRST = 17299;
const size_t RECENT_FILES_MAX = 10;

class RecentFilesFeatureClass : public FeatureClass {
public:
    explicit RecentFilesFeatureClass(AppClass& app);

    // Loads the list from the configuration (which refreshes the menu entries).
    void LoadPreferences(wxConfigBase* config) override;
    // Writes the list into the global configuration (created when there is
    // none), flushes it and tells the application the settings file's new
    // time, so that its watch does not take this write for an outside change.
    void SaveHistory();

    wxFileHistory FileHistory;
};

}  // namespace qvn
