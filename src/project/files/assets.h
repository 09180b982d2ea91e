// Every path of an asset (read-only files installed beside the program) and
// of the settings directory (the user's settings INI, cache databases, lint
// suppressions and own detector scripts) comes from one function here, so no
// other code spells a file name.
//
// The settings directory in use is named in the bootstrap INI
// ".quorvin-bootstrap.ini" (key "SettingsDirectory" at the top level), looked
// for in the working directory, beside the executable and in the user
// configuration directory. Each function returns a fresh wxFileName and reads
// the bootstrap file again on every call.
//
// Failures: none of these functions reports an error. A directory that cannot
// be created is returned anyway; the features that use it report their own
// failures.
//
// Threads: the path functions may run on any thread (they read files and keep
// no state but the directory overrides). The images that live in the asset
// directory are loaded by project/icons/image_assets.h.
#pragma once

#include <wx/filename.h>
#include <wx/string.h>

namespace qvn {

// The directories the path functions start from. An empty field means the
// real one: the working directory (wxGetCwd), the directory of the running
// executable, the user configuration directory and the system temporary
// directory (wxStandardPaths).
struct AssetDirectoriesClass {
    wxString WorkingDirectory;
    wxString ExecutableDirectory;
    wxString UserConfigDirectory;
    wxString TempDirectory;
};

// Replaces the start directories, for tests that must run in temporary
// directories; pass a default AssetDirectoriesClass to return to the real ones.
void SetAssetDirectories(const AssetDirectoriesClass& directories);

// The asset directory ("../assets" from the executable's directory, normalised).
// A file asset that is not there but in the generated-asset directory
// ("../generated-assets", where a build tree keeps the assets it makes, such
// as php.db) is returned from there.
wxFileName AssetRootDir();
wxFileName NativeFunctionsAsset();
wxFileName ResourceSqlSchemaAsset();
wxFileName DetectorSqlSchemaAsset();
wxFileName PhpDetectorsBaseAsset();
wxFileName UrlTagDetectorsGlobalAsset();
wxFileName TemplateFilesDetectorsGlobalAsset();
wxFileName TagDetectorsGlobalAsset();
wxFileName DatabaseTagDetectorsGlobalAsset();
wxFileName ConfigTagDetectorsGlobalAsset();
wxFileName SkeletonsBaseAsset();
wxFileName VersionFileAsset();
wxFileName ChangeLogFileAsset();
wxFileName LicenseFileAsset();
// The file in the asset directory; when only the generated-asset directory
// has it, that one.
wxFileName AssetFile(const wxString& subDirectory, const wxString& fileName);

// A private scratch directory: "quorvin" below the system temporary
// directory, created 0700. When that name exists and is not a directory of
// this user (another user's, a link, a file), a per-user directory is used
// instead ("quorvin-<uid>" beside it, or ".quorvin-tmp" in the user
// configuration directory).
wxFileName TempDirAsset();

// Where the bootstrap file is: in the working directory or beside the
// executable when it exists there, else in the user configuration directory
// (whether it exists or not).
wxFileName BootstrapConfigFileAsset();

// The directory stored under "SettingsDirectory", as stored; an empty
// wxFileName when none was chosen (no file, no key, or an empty value).
wxFileName ConfiguredSettingsDirAsset();

// Stores the settings directory: in the bootstrap file of the working
// directory when that is the one in use; else beside the executable when the
// directory lies below the installation; else in the user configuration
// directory. True when the file was written.
bool SetSettingsDirAsset(const wxFileName& settingsDir);

// The settings directory in use: the configured one (neither checked nor
// created), else ".quorvin" beside the bootstrap file, created when missing.
wxFileName SettingsDirAsset();
// The two fixed choices of a settings directory: ".quorvin" in the user
// configuration directory, and ".quorvin" in the executable's directory (a
// portable installation: its bootstrap file goes beside the executable).
// Neither is checked nor created.
wxFileName UserDataSettingsDirectory();
wxFileName ApplicationSettingsDirectory();
wxFileName TagCacheAsset();
wxFileName DetectorCacheAsset();
wxFileName JsTagCacheAsset();
wxFileName LintSuppressionsFileAsset();

// A directory only this user can use: made 0700, or already there as a real
// directory (not a link) owned by this user, then closed to others (0700).
// False when it cannot be made or is not such a directory.
bool MakePrivateDirectory(const wxString& path);

// The user's detector directories, made private (MakePrivateDirectory) on
// every call.
wxFileName UrlTagDetectorsLocalAsset();
wxFileName TemplateFilesDetectorsLocalAsset();
wxFileName TagDetectorsLocalAsset();
wxFileName DatabaseTagDetectorsLocalAsset();
wxFileName ConfigTagDetectorsLocalAsset();

}  // namespace qvn
