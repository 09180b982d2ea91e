// A fresh directory below the system's temporary directory for one test,
// removed with all it holds when the object goes (links are removed, never
// followed). Any thread may read the paths; the object is not copied.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/string.h>

namespace qvn_test {

class TempDirClass {
public:
    // Made with a unique name that holds label (blanks and quotes are fine,
    // a separator is not); a directory that cannot be made fails the test.
    explicit TempDirClass(const std::string& label = "test") {
        std::string pattern = (std::filesystem::temp_directory_path() / ("qvn-" + label + "-XXXXXX")).string();
        const char* made = mkdtemp(&pattern[0]);
        EXPECT_NE(made, nullptr) << pattern;
        if (made) {
            Root = made;
        }
    }
    ~TempDirClass() {
        std::error_code ignored;
        if (!Root.empty()) {
            std::filesystem::remove_all(Root, ignored);
        }
    }
    TempDirClass(const TempDirClass&) = delete;
    TempDirClass& operator=(const TempDirClass&) = delete;

    // The directory, without a trailing separator.
    wxString Path() const { return wxString::FromUTF8(Root.string()); }
    // Path() + "/" + relative (nothing is made).
    wxString Join(const wxString& relative) const { return Path() + "/" + relative; }
    // Writes a file (making its directories) and returns its full path.
    wxString Write(const std::string& relative, const std::string& content = "x") const {
        std::filesystem::path file = Root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << content;
        return wxString::FromUTF8(file.string());
    }
    // Makes a directory (and its parents) and returns its full path, without
    // a trailing separator.
    wxString MakeDir(const std::string& relative) const {
        std::filesystem::create_directories(Root / relative);
        return wxString::FromUTF8((Root / relative).string());
    }

    std::filesystem::path Root;
};

}  // namespace qvn_test
