// The program's command line.
#include <gtest/gtest.h>

#include "main/gui_app_class.h"

TEST(CommandLine, OptionsAndHelp) {
    struct Case {
        std::vector<wxString> Args;
        bool Help;
        bool Error;
        std::vector<wxString> Files;
    };
    const Case cases[] = {
        {{"quorvin"}, false, false, {}},
        {{"quorvin", "--help"}, true, false, {}},
        {{"quorvin", "-h"}, true, false, {}},
        {{"quorvin", "-f", "/tmp/a.php"}, false, false, {"/tmp/a.php"}},
        {{"quorvin", "--file=/tmp/a.php", "--project=/www"}, false, false, {"/tmp/a.php"}},
        {{"quorvin", "-p", "/www", "-f", "b.php"}, false, false, {"b.php"}},
        // One value only: a second file is a syntax error, and start-up goes on without files.
        {{"quorvin", "-f", "a.php", "b.php"}, false, true, {}},
        {{"quorvin", "--bogus"}, false, true, {}},
    };
    for (const Case& c : cases) {
        std::vector<wxString> files;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int result = qvn::ParseCommandLineArgs(c.Args, files);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        wxString line = wxJoin(wxArrayString(c.Args.size(), c.Args.data()), ' ');
        EXPECT_EQ(c.Help, result == -1) << line;
        EXPECT_EQ(c.Error, result > 0) << line;
        EXPECT_EQ(c.Files, files) << line;
        // The usage asked for goes to standard output, the one after an
        // error to standard error; a good line prints nothing.
        const bool usageOut = out.find("-f, --file") != std::string::npos;
        const bool usageErr = err.find("-f, --file") != std::string::npos;
        EXPECT_EQ(c.Help, usageOut) << line << "\n" << out;
        EXPECT_EQ(c.Error, usageErr) << line << "\n" << err;
        EXPECT_EQ(c.Help || c.Error, usageOut || usageErr) << line;
    }
}
