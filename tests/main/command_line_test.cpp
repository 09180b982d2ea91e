// The program's command line.
#include <gtest/gtest.h>

#include "main/gui_app_class.h"

TEST(CommandLine, OptionsAndHelp) {
    struct Case {
        std::vector<wxString> Args;
        int Result;  // COMMAND_LINE_HELP, COMMAND_LINE_VERSION, 0 or 1 (an error)
        std::vector<wxString> Files;
    };
    const Case cases[] = {
        {{"quorvin"}, 0, {}},
        {{"quorvin", "--help"}, qvn::COMMAND_LINE_HELP, {}},
        {{"quorvin", "-h"}, qvn::COMMAND_LINE_HELP, {}},
        {{"quorvin", "--version"}, qvn::COMMAND_LINE_VERSION, {}},
        {{"quorvin", "-f", "/tmp/a.php"}, 0, {"/tmp/a.php"}},
        {{"quorvin", "--file=/tmp/a.php", "--project=/www"}, 0, {"/tmp/a.php"}},
        {{"quorvin", "-p", "/www", "-f", "b.php"}, 0, {"b.php"}},
        // One value only: a second file is a syntax error, and start-up goes on without files.
        {{"quorvin", "-f", "a.php", "b.php"}, 1, {}},
        {{"quorvin", "--bogus"}, 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<wxString> files;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int result = qvn::ParseCommandLineArgs(c.Args, files);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        wxString line = wxJoin(wxArrayString(c.Args.size(), c.Args.data()), ' ');
        const bool help = c.Result == qvn::COMMAND_LINE_HELP;
        const bool error = c.Result > 0;
        EXPECT_EQ(c.Result, result) << line;
        EXPECT_EQ(c.Files, files) << line;
        // The usage asked for goes to standard output, the one after an
        // error to standard error; a good line prints nothing.
        const bool usageOut = out.find("-f, --file") != std::string::npos;
        const bool usageErr = err.find("-f, --file") != std::string::npos;
        EXPECT_EQ(help, usageOut) << line << "\n" << out;
        EXPECT_EQ(error, usageErr) << line << "\n" << err;
        EXPECT_EQ(help || error, usageOut || usageErr) << line;
        // The version is printed only when asked for, on standard output.
        EXPECT_EQ(c.Result == qvn::COMMAND_LINE_VERSION, out.find("Quorvin ") == 0) << line << "\n" << out;
    }
}

// A file name that is not valid UTF-8 is refused before the toolkit starts
// (which would drop it): the exit code of a malformed line and one message
// naming the file, escaped; a valid one goes on.
TEST(CommandLine, FileNameThatIsNotUtf8IsRefused) {
    struct Case {
        std::vector<std::string> Args;
        int Exit;
    };
    const Case cases[] = {
        {{"quorvin", "-f", "caf\xE9.php"}, qvn::COMMAND_LINE_ERROR_EXIT},
        {{"quorvin", "--file", "caf\xE9.php"}, qvn::COMMAND_LINE_ERROR_EXIT},
        {{"quorvin", "--file=caf\xE9.php"}, qvn::COMMAND_LINE_ERROR_EXIT},
        {{"quorvin", "-f", "caf\xC3\xA9.php"}, -1},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        std::vector<std::string> args = c.Args;
        for (std::string& arg : args) {
            argv.push_back(&arg[0]);
        }
        testing::internal::CaptureStderr();
        const int exit = qvn::CommandLineExitCode(static_cast<int>(argv.size()), argv.data());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(exit, c.Exit) << c.Args.back();
        EXPECT_EQ(err.find("caf\\xE9.php") != std::string::npos, c.Exit > 0) << err;
        EXPECT_EQ(err.find("not valid UTF-8") != std::string::npos, c.Exit > 0) << err;
    }
}
