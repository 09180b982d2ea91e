// A fresh directory under the system's temp directory, removed with all it
// holds when the object goes (links are removed, never followed).
//
// Two ways of asking for the path are in use: Path as a text with a trailing
// separator (Path + "sub/file"), and Path() as the directory without one.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <wx/filename.h>
#include <wx/string.h>

namespace qvn_test {

// The directory's text with a trailing separator; called, it gives the text
// without the separator.
class TempDirPathClass : public wxString {
public:
    TempDirPathClass() = default;
    explicit TempDirPathClass(const wxString& text) : wxString(text) {}
    wxString operator()() const { return wxString(*this).BeforeLast('/'); }
};

class TempDirClass {
public:
    explicit TempDirClass(const std::string& name = "dir") {
        static std::atomic<int> counter{0};
        std::filesystem::path base = std::filesystem::temp_directory_path();
        Root = base / ("qvn-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + name);
        std::filesystem::create_directories(Root);
        Path = TempDirPathClass(wxString::FromUTF8(Root.string()) + "/");
    }
    ~TempDirClass() {
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
    }
    TempDirClass(const TempDirClass&) = delete;
    TempDirClass& operator=(const TempDirClass&) = delete;

    // Path() + "/" + relative.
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
    // A sub-directory, made (with its parents) and returned with a separator.
    wxString Dir(const wxString& relative) const {
        wxFileName::Mkdir(Path + relative, 0777, wxPATH_MKDIR_FULL);
        return Path + relative + "/";
    }

    std::filesystem::path Root;
    // The directory with a trailing separator (see TempDirPathClass).
    TempDirPathClass Path;
};

}  // namespace qvn_test
