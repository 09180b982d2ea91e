// The directories an application under test runs in, all below one fresh
// root: home/ (the user configuration directory), work/ (the working
// directory), bin/ (the executable's), tmp/ and settings/, so that nothing of
// the user's is read or written. GUI thread, before the application starts.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include <stdlib.h>

#include "project/files/assets.h"

namespace qvn_test {

// Makes the root from pattern (a mkdtemp pattern: it ends in "XXXXXX"), its
// sub-directories and the extra ones given, and points the asset directories
// at them. Returns the root with a trailing separator. The caller removes
// the root when it is done.
inline std::string MakeAppDirectories(std::string pattern, std::initializer_list<const char*> extra = {}) {
    const std::string root = std::string(mkdtemp(&pattern[0])) + "/";
    for (const char* dir : {"home", "work", "bin", "tmp", "settings"}) {
        std::filesystem::create_directories(root + dir);
    }
    for (const char* dir : extra) {
        std::filesystem::create_directories(root + dir);
    }
    qvn::AssetDirectoriesClass dirs;
    dirs.WorkingDirectory = root + "work";
    dirs.ExecutableDirectory = root + "bin";
    dirs.UserConfigDirectory = root + "home";
    dirs.TempDirectory = root + "tmp";
    qvn::SetAssetDirectories(dirs);
    return root;
}

// Writes the bootstrap file of home/ that names settings/ as the settings
// directory (without it the application starts as on a first run).
inline void WriteSettingsBootstrap(const std::string& root) {
    std::ofstream(root + "home/.quorvin-bootstrap.ini") << "SettingsDirectory=" << root << "settings\n";
}

}  // namespace qvn_test
