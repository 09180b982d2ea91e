/*
 * Builds the program's paths from four start directories, each the real one unless
 * SetAssetDirectories has replaced it. Asset paths start from the executable's directory. Settings
 * paths take two steps: find the bootstrap file, then use the directory it names or a default
 * beside it, and append the file name. Nothing is cached, so a change of override or bootstrap
 * file shows in the next call. Some path functions also create the directory they return.
 */
#include "project/files/assets.h"

#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace qvn {

// A directory only this user can use: made 0700, or already there as a real
// directory (not a link) owned by this user, then closed to others.
bool MakePrivateDirectory(const wxString& path) {
    // Held in a variable because data() points into this buffer, which must live through all the
    // calls below.
    const wxScopedCharBuffer native = path.fn_str();
    // Trying to create first avoids a gap between a test and the creation. Any failure, not just
    // an existing name, falls through to lstat, which fails in turn when nothing is there.
    if (mkdir(native.data(), 0700) == 0) {
        return true;
    }
    struct stat info;
    // lstat looks at the name itself, where stat would follow a link and report the directory
    // behind it.
    if (lstat(native.data(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
        return false;
    }
    // 077 selects the permission bits of group and others: 0755 leaves 055 and is tightened, 0700
    // leaves 0 and needs no chmod.
    if ((info.st_mode & 077) != 0) {
        return chmod(native.data(), 0700) == 0;
    }
    return true;
}

namespace {

// The asset directory relative to the executable's directory; an absolute
// value would be used as it stands.
constexpr const char* ASSET_DIR_RELATIVE = "../assets";
// Where a build tree keeps the assets it makes (php.db); an installation has
// them in the asset directory itself.
constexpr const char* GENERATED_ASSET_DIR_RELATIVE = "../generated-assets";
constexpr const char* BOOTSTRAP_FILE_NAME = ".quorvin-bootstrap.ini";
constexpr const char* BOOTSTRAP_KEY = "SettingsDirectory";
// Shared by SettingsDirAsset and the two fixed choices, so a bootstrap file without a value in the
// user configuration directory leads to the same place as UserDataSettingsDirectory.
constexpr const char* DEFAULT_SETTINGS_DIR_NAME = ".quorvin";
constexpr const char* TEMP_DIR_NAME = "quorvin";
constexpr const char* TEMP_FALLBACK_DIR_NAME = ".quorvin-tmp";

// Case folding is left out so that directory names keep their spelling.
constexpr int NORMALISE_ALL_BUT_CASE = wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE |
                                       wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT;

std::mutex OverridesMutex;
AssetDirectoriesClass Overrides;

// Returns a copy made under the lock, so a caller reads one consistent set even if
// SetAssetDirectories runs meanwhile.
AssetDirectoriesClass CurrentOverrides() {
    std::lock_guard<std::mutex> lock(OverridesMutex);
    return Overrides;
}

// Both "/a/b" and "/a/b/" give "/a/b/", so callers can append a file name with a plain +.
wxString WithSep(const wxString& directory) {
    wxFileName name;
    name.AssignDir(directory);
    return name.GetPathWithSep();
}

wxString WorkingDirectory() {
    const wxString dir = CurrentOverrides().WorkingDirectory;
    return WithSep(dir.empty() ? wxGetCwd() : dir);
}

wxString ExecutableDirectory() {
    const wxString dir = CurrentOverrides().ExecutableDirectory;
    if (!dir.empty()) {
        return WithSep(dir);
    }
    // This path ends in the program's file name, so it is parsed as a file and only its directory
    // part is kept.
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep();
}

wxString UserConfigDirectory() {
    const wxString dir = CurrentOverrides().UserConfigDirectory;
    return WithSep(dir.empty() ? wxStandardPaths::Get().GetUserConfigDir() : dir);
}

wxString SystemTempDirectory() {
    const wxString dir = CurrentOverrides().TempDirectory;
    return WithSep(dir.empty() ? wxStandardPaths::Get().GetTempDir() : dir);
}

// With the executable in "/opt/x/bin/", "../assets" is joined to "/opt/x/bin/../assets" and
// normalised to "/opt/x/assets/". An absolute relativeDir returns before either step.
wxFileName DirBelowExecutable(const char* relativeDir) {
    const wxString relative = wxString::FromUTF8(relativeDir);
    wxFileName root;
    if (relative.StartsWith("/")) {
        root.AssignDir(relative);
        return root;
    }
    root.AssignDir(ExecutableDirectory() + relative);
    root.Normalize(NORMALISE_ALL_BUT_CASE);
    return root;
}

// The directory comes by value, so appending to it does not alter the caller's object.
wxFileName FileBelow(wxFileName file, const wxString& subDirectory, const wxString& fileName) {
    if (!subDirectory.empty()) {
        file.AppendDir(subDirectory);
    }
    file.SetFullName(fileName);
    return file;
}

wxFileName AssetDir(const wxString& first, const wxString& second = wxString()) {
    wxFileName dir = AssetRootDir();
    dir.AppendDir(first);
    if (!second.empty()) {
        dir.AppendDir(second);
    }
    return dir;
}

wxFileName SettingsFile(const wxString& fileName) {
    wxFileName file = SettingsDirAsset();
    file.SetFullName(fileName);
    return file;
}

// MakePrivateDirectory creates one level only, so the settings directory must exist first;
// SettingsDirAsset creates the default one but not a configured one.
wxFileName LocalDetectorDir(const wxString& name) {
    wxFileName dir = SettingsDirAsset();
    dir.AppendDir(name);
    // Its scripts run automatically, so only this user may change them.
    MakePrivateDirectory(dir.GetPath());
    return dir;
}

// The stored value, when the bootstrap file holds the key.
bool ReadBootstrapValue(const wxFileName& bootstrapFile, wxString& value) {
    // Returns before the config object is made, leaving value as it was.
    if (!bootstrapFile.FileExists()) {
        return false;
    }
    wxLogNull quiet;
    // Only the local file is named and requested, so no system-wide configuration is merged in.
    wxFileConfig config(wxEmptyString, wxEmptyString, bootstrapFile.GetFullPath(), wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);
    // True means the key exists, even with an empty value; callers test for that themselves.
    return config.Read(BOOTSTRAP_KEY, &value);
}

}  // namespace

void SetAssetDirectories(const AssetDirectoriesClass& directories) {
    std::lock_guard<std::mutex> lock(OverridesMutex);
    Overrides = directories;
}

wxFileName AssetRootDir() { return DirBelowExecutable(ASSET_DIR_RELATIVE); }

wxFileName AssetFile(const wxString& subDirectory, const wxString& fileName) {
    const wxFileName file = FileBelow(AssetRootDir(), subDirectory, fileName);
    if (!file.FileExists()) {
        const wxFileName generated =
            FileBelow(DirBelowExecutable(GENERATED_ASSET_DIR_RELATIVE), subDirectory, fileName);
        if (generated.FileExists()) {
            return generated;
        }
    }
    // Reached as well when neither place has the file, so the path a caller then reports is the
    // one in the asset directory.
    return file;
}

wxFileName NativeFunctionsAsset() { return AssetFile("", "php.db"); }
wxFileName ResourceSqlSchemaAsset() { return AssetFile("sql", "resources.sql"); }
wxFileName DetectorSqlSchemaAsset() { return AssetFile("sql", "detectors.sql"); }
wxFileName PhpDetectorsBaseAsset() { return AssetDir("php_detectors"); }
wxFileName UrlTagDetectorsGlobalAsset() { return AssetDir("php_detectors", "url_detectors"); }
wxFileName TemplateFilesDetectorsGlobalAsset() { return AssetDir("php_detectors", "template_files_detectors"); }
wxFileName TagDetectorsGlobalAsset() { return AssetDir("php_detectors", "tag_detectors"); }
wxFileName DatabaseTagDetectorsGlobalAsset() { return AssetDir("php_detectors", "database_detectors"); }
wxFileName ConfigTagDetectorsGlobalAsset() { return AssetDir("php_detectors", "config_detectors"); }
wxFileName SkeletonsBaseAsset() { return AssetDir("skeletons"); }
wxFileName VersionFileAsset() { return AssetFile("", "version.txt"); }
wxFileName ChangeLogFileAsset() { return AssetFile("", "ChangeLog.md"); }
wxFileName LicenseFileAsset() { return AssetFile("", "eula.txt"); }

wxFileName TempDirAsset() {
    const wxString base = SystemTempDirectory();
    const wxString candidates[] = {
        base + TEMP_DIR_NAME,
        base + TEMP_DIR_NAME + wxString::Format("-%lu", static_cast<unsigned long>(geteuid())),
        UserConfigDirectory() + TEMP_FALLBACK_DIR_NAME,
    };
    // Stops at the first success, so later candidates are not created. For user id 1000, a
    // "quorvin" owned by someone else leads to "quorvin-1000".
    for (const wxString& candidate : candidates) {
        if (MakePrivateDirectory(candidate)) {
            wxFileName dir;
            dir.AssignDir(candidate);
            return dir;
        }
    }
    wxFileName last;
    last.AssignDir(candidates[2]);
    return last;
}

wxFileName BootstrapConfigFileAsset() {
    const wxString inWorkingDir = WorkingDirectory() + BOOTSTRAP_FILE_NAME;
    if (wxFileName::FileExists(inWorkingDir)) {
        return wxFileName(inWorkingDir);
    }
    const wxString besideExecutable = ExecutableDirectory() + BOOTSTRAP_FILE_NAME;
    if (wxFileName::FileExists(besideExecutable)) {
        return wxFileName(besideExecutable);
    }
    return wxFileName(UserConfigDirectory() + BOOTSTRAP_FILE_NAME);
}

// Creates nothing and applies no default, so a caller can tell a chosen directory from the
// fallback SettingsDirAsset would give.
wxFileName ConfiguredSettingsDirAsset() {
    wxString value;
    wxFileName dir;
    if (ReadBootstrapValue(BootstrapConfigFileAsset(), value) && !value.empty()) {
        dir.AssignDir(value);
    }
    return dir;
}

bool SetSettingsDirAsset(const wxFileName& settingsDir) {
    // A bootstrap file in the working directory wins the search, so it is the
    // one that must change; otherwise a portable setup (settings below the
    // installation) keeps its bootstrap file beside the executable.
    wxFileName bootstrap(WorkingDirectory() + BOOTSTRAP_FILE_NAME);
    if (!bootstrap.FileExists()) {
        const wxString executableDir = ExecutableDirectory();
        // Both sides end in a separator, so "/opt/x/bin2/" does not count as lying below
        // "/opt/x/bin/".
        const bool portable = settingsDir.GetPathWithSep().StartsWith(executableDir);
        bootstrap.Assign((portable ? executableDir : UserConfigDirectory()) + BOOTSTRAP_FILE_NAME);
    }
    wxLogNull quiet;
    wxFileConfig config(wxEmptyString, wxEmptyString, bootstrap.GetFullPath(), wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);
    // Write changes only the copy in memory; Flush puts it on disk, so both must succeed. Other
    // entries already in the file were loaded with it and are kept.
    return config.Write(BOOTSTRAP_KEY, settingsDir.GetPath(wxPATH_GET_VOLUME)) && config.Flush();
}

wxFileName SettingsDirAsset() {
    const wxFileName bootstrap = BootstrapConfigFileAsset();
    wxString value;
    wxFileName dir;
    if (ReadBootstrapValue(bootstrap, value) && !value.empty()) {
        dir.AssignDir(value);
        return dir;
    }
    // No directory chosen (an empty value counts as none): ".quorvin" beside
    // the bootstrap file.
    dir.AssignDir(bootstrap.GetPathWithSep() + DEFAULT_SETTINGS_DIR_NAME);
    if (!dir.DirExists()) {
        wxLogNull quiet;
        // Creates the last level only; the umask reduces 0777 to the user's usual permissions.
        dir.Mkdir(0777);
    }
    return dir;
}

wxFileName UserDataSettingsDirectory() {
    wxFileName dir;
    dir.AssignDir(UserConfigDirectory() + DEFAULT_SETTINGS_DIR_NAME);
    return dir;
}

// Starts with the executable's directory, so passing it to SetSettingsDirAsset meets the portable
// test there.
wxFileName ApplicationSettingsDirectory() {
    wxFileName dir;
    dir.AssignDir(ExecutableDirectory() + DEFAULT_SETTINGS_DIR_NAME);
    return dir;
}

// These files follow the settings directory: after it changes, the next call names a file in the
// new one, and nothing is moved.
wxFileName TagCacheAsset() { return SettingsFile("tags.db"); }
wxFileName DetectorCacheAsset() { return SettingsFile("detectors.db"); }
wxFileName JsTagCacheAsset() { return SettingsFile("js_tags.db"); }
wxFileName LintSuppressionsFileAsset() { return SettingsFile("lint_suppressions.csv"); }

wxFileName UrlTagDetectorsLocalAsset() { return LocalDetectorDir("url_detectors"); }
wxFileName TemplateFilesDetectorsLocalAsset() { return LocalDetectorDir("template_files_detectors"); }
wxFileName TagDetectorsLocalAsset() { return LocalDetectorDir("tag_detectors"); }
wxFileName DatabaseTagDetectorsLocalAsset() { return LocalDetectorDir("database_detectors"); }
wxFileName ConfigTagDetectorsLocalAsset() { return LocalDetectorDir("config_detectors"); }

}  // namespace qvn
