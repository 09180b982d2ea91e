// The command-line records of the detector runs, one per kind. Each record
// gives the argument vector that a run is started from (Argv) and the same
// command as one text (BuildCmdLine) for the test console and the logs:
//   "PHP" -d include_path="LIB" "SCRIPT" --sourceDir="DIR" KIND ARGS --outputDbFileName="DB"
// Every value is in double quotes, and \ " $ and ` inside are escaped with a
// backslash, so that SplitCommandLine gives Argv back word for word.
//
// Threads: plain values, any thread.
#pragma once

#include <utility>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

namespace qvn {

// A value in double quotes, with \ " $ and ` escaped by a backslash.
wxString QuoteDetectorArgument(const wxString& value);

// The fields that every kind has.
class DetectorParamsBaseClass {
public:
    wxString PhpExecutablePath;
    wxFileName PhpIncludePath;
    wxFileName ScriptName;
    wxFileName SourceDir;

protected:
    // The argument vector from the common fields, the kind's own options
    // (name, value) and the output DB.
    std::vector<wxString> MakeArgv(const std::vector<std::pair<wxString, wxString>>& own,
                                   const wxString& outputDb) const;
    // The command line of that vector: the program and every value quoted.
    wxString MakeCmdLine(const std::vector<std::pair<wxString, wxString>>& own, const wxString& outputDb) const;
};

class UrlDetectorParamsClass : public DetectorParamsBaseClass {
public:
    wxFileName ResourceDbFileName;
    wxString RootUrl;
    wxString OutputDbFileName;

    std::vector<wxString> Argv() const { return MakeArgv(Own(), OutputDbFileName); }
    wxString BuildCmdLine() const { return MakeCmdLine(Own(), OutputDbFileName); }

private:
    std::vector<std::pair<wxString, wxString>> Own() const;
};

class TagDetectorParamsClass : public DetectorParamsBaseClass {
public:
    wxFileName ResourceDbFileName;
    wxString OutputDbFileName;

    std::vector<wxString> Argv() const { return MakeArgv(Own(), OutputDbFileName); }
    wxString BuildCmdLine() const { return MakeCmdLine(Own(), OutputDbFileName); }

private:
    std::vector<std::pair<wxString, wxString>> Own() const;
};

class TemplateFilesDetectorParamsClass : public DetectorParamsBaseClass {
public:
    wxFileName DetectorDbFileName;
    wxString OutputDbFileName;

    std::vector<wxString> Argv() const { return MakeArgv(Own(), OutputDbFileName); }
    wxString BuildCmdLine() const { return MakeCmdLine(Own(), OutputDbFileName); }

private:
    std::vector<std::pair<wxString, wxString>> Own() const;
};

class DatabaseDetectorParamsClass : public DetectorParamsBaseClass {
public:
    wxString OutputDbFileName;

    std::vector<wxString> Argv() const { return MakeArgv({}, OutputDbFileName); }
    wxString BuildCmdLine() const { return MakeCmdLine({}, OutputDbFileName); }
};

class ConfigDetectorParamsClass : public DatabaseDetectorParamsClass {};

}  // namespace qvn
