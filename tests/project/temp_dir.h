// A fresh directory below the system temporary directory, removed with all
// it holds when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cstdlib>
#include <string>

namespace qvn_test {

class TempDirClass {
public:
    TempDirClass() {
        std::string pattern = "/tmp/quorvin-test-XXXXXX";
        const char* made = mkdtemp(&pattern[0]);
        EXPECT_NE(made, nullptr);
        Path = wxString::FromUTF8(pattern.c_str()) + "/";
    }
    ~TempDirClass() { wxFileName::Rmdir(Path, wxPATH_RMDIR_RECURSIVE); }
    TempDirClass(const TempDirClass&) = delete;
    TempDirClass& operator=(const TempDirClass&) = delete;

    // The directory with a trailing separator.
    wxString Path;

    // A sub-directory, made (with its parents) and returned with a separator.
    wxString Dir(const wxString& relative) const {
        wxFileName::Mkdir(Path + relative, 0777, wxPATH_MKDIR_FULL);
        return Path + relative + "/";
    }
};

}  // namespace qvn_test
