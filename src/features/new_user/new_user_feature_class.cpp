/*
 * Carries out the state changes of a first run: switching the program to another settings
 * directory, offering a PHP executable and filling in defaults. The feature class holds the
 * references to the caches and forwards them to the free function that does the switch, which
 * other callers can use without the class.
 */
#include "features/new_user/new_user_feature_class.h"

#include "project/app/app_class.h"
#include "project/state/app_services.h"
#include "project/files/assets.h"
#include "project/files/file_types.h"
#include "project/tasks/process_with_heartbeat_class.h"
#include "project_php/globals_class.h"
#include "project_sql/sql_globals_class.h"

namespace qvn {

void MoveToSettingsDirectory(AppClass& app, GlobalsClass& globals, SqlGlobalsClass& sqlGlobals,
                             JsTagCacheClass& jsTagCache, const wxFileName& settingsDir) {
    // The sessions are closed before any file name changes, so that none is still open on a cache
    // in the old directory.
    app.CloseTagCacheSession();
    globals.Close();
    jsTagCache.Close();
    sqlGlobals.Close();
    // This must come before the asset functions below are called, since the cache paths they
    // return are to lie in the new directory.
    app.Preferences.SetSettingsDirectory(settingsDir);
    *globals.TagCacheDbFileName = TagCacheAsset();
    globals.DetectorCacheDbFileName = DetectorCacheAsset();
    sqlGlobals.ResourceDbFileName = TagCacheAsset();
    sqlGlobals.DetectorDbFileName = DetectorCacheAsset();
    jsTagCache.FileName = JsTagCacheAsset();
    app.StartAppSequence();
}

wxString OfferedPhpExecutable(const PhpEnvironmentClass& php) {
    if (php.Installed || !php.PhpExecutablePath.empty()) {
        return wxString();
    }
    // The empty second argument names no executable already chosen; that case has returned above.
    return FindExecutable("php", wxString());
}

void ApplyFirstRunDefaults(PreferencesClass& preferences, PhpEnvironmentClass& php, FileTypeClass& fileTypes) {
    preferences.CheckForUpdates = true;
    php.Installed = false;
    php.Version = dabrin::PHP_54;
    fileTypes.PhpFileExtensions = "*.php";
    fileTypes.JsFileExtensions = "*.js";
    fileTypes.CssFileExtensions = "*.css";
    fileTypes.SqlFileExtensions = "*.sql";
    fileTypes.ConfigFileExtensions = "*.conf;*.ini;.htaccess";
    fileTypes.YamlFileExtensions = "*.yml";
    fileTypes.XmlFileExtensions = "*.xml";
    fileTypes.MarkdownFileExtensions = "*.md";
    fileTypes.BashFileExtensions = "*.sh";
    fileTypes.MiscFileExtensions = "*.json;*.twig;*.txt";
}

void NewUserFeatureClass::ChangeSettingsDirectory(const wxFileName& settingsDir) {
    MoveToSettingsDirectory(App, Globals, SqlGlobals, JsTagCache, settingsDir);
}

}  // namespace qvn
