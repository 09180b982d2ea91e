/*
 * Turns the fields of a detector run into the arguments for PHP, once as a vector of plain words
 * and once as one quoted text. Both builders take the kind's own options as name and value pairs
 * from Own and put them between the common options and the output DB, so a change of order or
 * option in one builder has to be made in the other.
 */
#include "features/detector/detector_params.h"

namespace qvn {

namespace {

// A directory's path with volume and without trailing separator.
wxString DirPath(const wxFileName& dir) {
    wxString path = dir.GetPath(wxPATH_GET_VOLUME);
    // An absolute directory without parts is the root; when its path comes out empty, the
    // separator stands for it.
    return path.empty() && dir.GetDirCount() == 0 && dir.IsAbsolute() ? wxString(wxFileName::GetPathSeparator())
                                                                       : path;
}

}  // namespace

wxString QuoteDetectorArgument(const wxString& value) {
    wxString quoted = "\"";
    for (wxUniChar c : value) {
        // For example, C:\a$b comes out as "C:\\a\$b".
        if (c == '\\' || c == '"' || c == '$' || c == '`') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::vector<wxString> DetectorParamsBaseClass::MakeArgv(const std::vector<std::pair<wxString, wxString>>& own,
                                                        const wxString& outputDb) const {
    // Each element is already one word, so nothing is quoted here. The -d setting comes before the
    // script, because PHP hands whatever follows the script name to the script.
    std::vector<wxString> argv = {PhpExecutablePath, "-d", "include_path=" + DirPath(PhpIncludePath),
                                  ScriptName.GetFullPath(), "--sourceDir=" + DirPath(SourceDir)};
    for (const auto& option : own) {
        argv.push_back("--" + option.first + "=" + option.second);
    }
    argv.push_back("--outputDbFileName=" + outputDb);
    return argv;
}

wxString DetectorParamsBaseClass::MakeCmdLine(const std::vector<std::pair<wxString, wxString>>& own,
                                              const wxString& outputDb) const {
    wxString line = QuoteDetectorArgument(PhpExecutablePath);
    line += " -d include_path=" + QuoteDetectorArgument(DirPath(PhpIncludePath));
    line += " " + QuoteDetectorArgument(ScriptName.GetFullPath());
    line += " --sourceDir=" + QuoteDetectorArgument(DirPath(SourceDir));
    for (const auto& option : own) {
        line += " --" + option.first + "=" + QuoteDetectorArgument(option.second);
    }
    line += " --outputDbFileName=" + QuoteDetectorArgument(outputDb);
    return line;
}

std::vector<std::pair<wxString, wxString>> UrlDetectorParamsClass::Own() const {
    return {{"resourceDbFileName", ResourceDbFileName.GetFullPath()}, {"host", RootUrl}};
}

std::vector<std::pair<wxString, wxString>> TagDetectorParamsClass::Own() const {
    return {{"resourceDbFileName", ResourceDbFileName.GetFullPath()}};
}

std::vector<std::pair<wxString, wxString>> TemplateFilesDetectorParamsClass::Own() const {
    return {{"detectorDbFileName", DetectorDbFileName.GetFullPath()}};
}

}  // namespace qvn
