// A real settings file in a fresh temporary directory, opened and reopened
// through wxFileConfig as the program does.
#pragma once

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <wx/fileconf.h>

namespace qvn_test {

class TempSettingsFile {
public:
    TempSettingsFile() {
        std::random_device device;
        Dir = std::filesystem::temp_directory_path() / ("quorvin-styles-" + std::to_string(device()));
        std::filesystem::create_directories(Dir);
        Path = (Dir / "quorvin.ini").string();
    }
    ~TempSettingsFile() {
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }

    // A config on the file; what it holds is written back when it is destroyed.
    std::unique_ptr<wxFileConfig> Open() const {
        return std::make_unique<wxFileConfig>(wxT("quorvin"), wxEmptyString, wxString::FromUTF8(Path), wxEmptyString,
                                              wxCONFIG_USE_LOCAL_FILE);
    }

    std::filesystem::path Dir;
    std::string Path;
};

}  // namespace qvn_test
