// A fresh directory under the system's temporary directory for one test,
// removed with everything in it when the test ends.
#pragma once

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <atomic>

namespace qvn {

class SqliteTempDir {
public:
    SqliteTempDir() {
        static std::atomic<int> counter{0};
        wxString name = wxString::Format("qvn-sqlite-%lu-%d", wxGetProcessId(), counter++);
        Dir = wxFileName::DirName(wxFileName::GetTempDir() + wxFILE_SEP_PATH + name);
        Dir.Rmdir(wxPATH_RMDIR_RECURSIVE);
        EXPECT_TRUE(Dir.Mkdir(0700, wxPATH_MKDIR_FULL));
    }
    ~SqliteTempDir() { Dir.Rmdir(wxPATH_RMDIR_RECURSIVE); }

    // Full path of a file directly in the directory.
    wxString Path(const wxString& fileName) const { return Dir.GetPathWithSep() + fileName; }

    wxFileName Dir;
};

}  // namespace qvn
