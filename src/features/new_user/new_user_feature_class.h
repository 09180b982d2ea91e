// The first run's logic: moving the whole program onto a settings directory
// (bootstrap file, settings file, cache databases), then the app-start
// sequence there. The wizard and licence of the first run are the view's.
//
// Threads: GUI thread only.
#pragma once

#include <wx/filename.h>

#include "project/app/feature_class.h"

namespace qvn {

class GlobalsClass;
class SqlGlobalsClass;
class JsTagCacheClass;
class FileTypeClass;
class PhpEnvironmentClass;
class PreferencesClass;

// Closes every cache session, names the directory in the bootstrap file,
// opens the settings file there, points the cache files into it and starts
// the app-start sequence. Shared by the first run and the preferences dialog.
void MoveToSettingsDirectory(AppClass& app, GlobalsClass& globals, SqlGlobalsClass& sqlGlobals,
                             JsTagCacheClass& jsTagCache, const wxFileName& settingsDir);

// What a cancelled first run applies: version checks on, PHP not installed
// and parsed as PHP 5.4, and ten of the file-type lists at their defaults
// (the crontab, Ruby, Lua, diff and C++ lists are kept).
void ApplyFirstRunDefaults(PreferencesClass& preferences, PhpEnvironmentClass& php, FileTypeClass& fileTypes);

// The executable the first run offers for "PHP is installed": php found on
// PATH, when PHP is not marked installed and no executable is named yet;
// else empty.
wxString OfferedPhpExecutable(const PhpEnvironmentClass& php);

class NewUserFeatureClass : public FeatureClass {
public:
    NewUserFeatureClass(AppClass& app, GlobalsClass& globals, SqlGlobalsClass& sqlGlobals,
                        JsTagCacheClass& jsTagCache)
        : FeatureClass(app), Globals(globals), SqlGlobals(sqlGlobals), JsTagCache(jsTagCache) {}

    // MoveToSettingsDirectory with this feature's references.
    void ChangeSettingsDirectory(const wxFileName& settingsDir);

    GlobalsClass& Globals;
    SqlGlobalsClass& SqlGlobals;
    JsTagCacheClass& JsTagCache;
};

}  // namespace qvn
