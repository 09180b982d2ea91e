// The built program run without a display: the usage and the version are
// printed and the program ends with 0 before the toolkit looks for a display;
// a malformed line gives the usage on standard error and the exit code 2.
#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/process.h>
#include <wx/sstream.h>
#include <wx/stdpaths.h>
#include <wx/textfile.h>
#include <wx/utils.h>

namespace {

struct RunResultClass {
    long Code = -1;
    wxString Out;
    wxString Err;
};

wxString ReadStream(wxInputStream* stream) {
    wxString text;
    if (stream) {
        wxStringOutputStream collected(&text);
        stream->Read(collected);
    }
    return text;
}

// Runs the program beside this test with the arguments, in an environment
// without any display.
RunResultClass RunProgram(const std::vector<wxString>& args) {
    const wxString program = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep() + "quorvin";
    EXPECT_TRUE(wxFileName::IsFileExecutable(program)) << program;
    std::vector<wxString> command{program};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<const wchar_t*> argv;
    for (const wxString& arg : command) {
        argv.push_back(arg.wc_str());
    }
    argv.push_back(nullptr);
    wxExecuteEnv env;
    wxGetEnvMap(&env.env);
    env.env.erase("DISPLAY");
    env.env.erase("WAYLAND_DISPLAY");
    wxProcess process;
    process.Redirect();
    RunResultClass result;
    result.Code = wxExecute(argv.data(), wxEXEC_SYNC, &process, &env);
    result.Out = ReadStream(process.GetInputStream());
    result.Err = ReadStream(process.GetErrorStream());
    return result;
}

wxString VersionFileText() {
    wxTextFile file(QVN_SOURCE_DIR "/assets/version.txt");
    EXPECT_TRUE(file.Open());
    return file.IsOpened() && file.GetLineCount() > 0 ? file.GetFirstLine().Strip(wxString::both) : wxString();
}

}  // namespace

TEST(ProgramCommandLine, UsageVersionAndErrorsNeedNoDisplay) {
    struct CaseClass {
        std::vector<wxString> Args;
        long Code;
        bool UsageOut;  // the usage on standard output
        bool UsageErr;  // the usage on standard error
        bool Version;   // "Quorvin <version>" on standard output
    };
    const CaseClass cases[] = {
        {{"--help"}, 0, true, false, false},
        {{"-h"}, 0, true, false, false},
        {{"--version"}, 0, false, false, true},
        // The toolkit's own options do not count as unknown.
        {{"--display=:0", "--version"}, 0, false, false, true},
        {{"--display", ":0", "--help"}, 0, true, false, false},
        {{"--bogus"}, 2, false, true, false},
        {{"-f", "a.php", "b.php"}, 2, false, true, false},
    };
    const wxString version = "Quorvin " + VersionFileText();
    for (const CaseClass& c : cases) {
        SCOPED_TRACE(wxJoin(wxArrayString(c.Args.size(), c.Args.data()), ' ').ToStdString());
        const RunResultClass run = RunProgram(c.Args);
        EXPECT_EQ(c.Code, run.Code) << run.Err;
        EXPECT_EQ(c.UsageOut, run.Out.Contains("Usage:")) << run.Out;
        EXPECT_EQ(c.UsageErr, run.Err.Contains("Usage:")) << run.Err;
        EXPECT_EQ(c.Version, run.Out.StartsWith(version)) << run.Out;
        if (c.UsageOut) {
            for (const char* option : {"--file", "--project", "--version"}) {
                EXPECT_TRUE(run.Out.Contains(option)) << option << "\n" << run.Out;
            }
        }
        if (c.Code == 0) {
            EXPECT_EQ("", run.Err) << "a successful line prints nothing on standard error";
        }
    }
}

// The change log that the first start of a version shows describes that
// version: its first version heading is the version file's text.
TEST(ProgramCommandLine, ChangeLogStartsWithTheVersionOfTheVersionFile) {
    wxTextFile log(QVN_SOURCE_DIR "/assets/ChangeLog.md");
    ASSERT_TRUE(log.Open());
    wxString heading;
    for (wxString line = log.GetFirstLine(); !log.Eof(); line = log.GetNextLine()) {
        if (line.StartsWith("## ")) {
            heading = line.Mid(3).Strip(wxString::both);
            break;
        }
    }
    EXPECT_EQ(VersionFileText(), heading.BeforeFirst(' '));
}
