// The built program asked for its usage: the text on standard output and exit
// code 0, so that scripts do not take it for a failure.
#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/process.h>
#include <wx/sstream.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

TEST(ProgramCommandLine, HelpPrintsTheUsageAndExitsWithSuccess) {
    const wxString program = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep() + "quorvin";
    ASSERT_TRUE(wxFileName::IsFileExecutable(program)) << program;
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const wxString command[] = {program, option};
        const wchar_t* argv[] = {command[0].wc_str(), command[1].wc_str(), nullptr};
        wxProcess process;
        process.Redirect();
        long code = wxExecute(argv, wxEXEC_SYNC, &process);
        EXPECT_EQ(0, code);
        wxString text;
        wxStringOutputStream collected(&text);
        process.GetInputStream()->Read(collected);
        EXPECT_TRUE(text.Contains("Usage:")) << text;
        EXPECT_TRUE(text.Contains("--file")) << text;
        EXPECT_TRUE(text.Contains("--project")) << text;
    }
}
