// A fresh directory under the system's temp directory, removed with all it
// holds when the object goes (links are removed, never followed).
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <wx/string.h>

namespace qvn_test {

class ScratchDirClass {
public:
    explicit ScratchDirClass(const std::string& name) {
        static std::atomic<int> counter{0};
        std::filesystem::path base = std::filesystem::temp_directory_path();
        Root = base / ("qvn-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + name);
        std::filesystem::create_directories(Root);
    }
    ~ScratchDirClass() {
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
    }
    ScratchDirClass(const ScratchDirClass&) = delete;
    ScratchDirClass& operator=(const ScratchDirClass&) = delete;

    // The directory, without a trailing separator.
    wxString Path() const { return wxString::FromUTF8(Root.string()); }
    // Path + "/" + relative.
    wxString Join(const std::string& relative) const { return wxString::FromUTF8((Root / relative).string()); }
    // Writes a file (making its directories) and returns its full path.
    wxString Write(const std::string& relative, const std::string& content = "x") const {
        std::filesystem::path file = Root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << content;
        return wxString::FromUTF8(file.string());
    }
    // Makes a directory (and its parents) and returns its full path.
    wxString MakeDir(const std::string& relative) const {
        std::filesystem::create_directories(Root / relative);
        return wxString::FromUTF8((Root / relative).string());
    }

    std::filesystem::path Root;
};

}  // namespace qvn_test
