#include "features/sql_browser/sql_browser_feature_class.h"

#include <wx/config.h>

#include "project/app/app_class.h"
#include "project_sql/database_tag_settings.h"
#include "project_sql/sql_globals_class.h"

namespace qvn {

void SqlBrowserFeatureClass::LoadPreferences(wxConfigBase* config) {
    if (!config) {
        return;
    }
    std::vector<DatabaseTagClass> tags = DatabaseTagsLoad(*config, SecretStore);
    // A reload keeps the detected connections; only the next metadata load
    // after a projects wipe replaces them.
    for (const DatabaseTagClass& tag : SqlGlobals.DatabaseTags) {
        if (tag.IsDetected) {
            tags.push_back(tag);
        }
    }
    SqlGlobals.DatabaseTags.swap(tags);
}

void SqlBrowserFeatureClass::SavePreferences() {
    wxConfigBase* config = wxConfigBase::Get();
    DatabaseTagsSave(*config, SqlGlobals.DatabaseTags, SecretStore);
    config->Flush();
    App.UpdateConfigModifiedTime();
}

}  // namespace qvn
