/*
 * Checks which external file manager and shell the explorer picks, how those two choices are kept
 * in the configuration, and how they become a started process. The first tests compare plain
 * values: defaults by operating system, then preferences read from an ini file and written back
 * through events. The command test inspects argument lists without starting anything. The launch
 * tests run a real script that records its directory and arguments on disk, so they wait in the
 * event loop for its files before comparing.
 */
#include "features/explorer/explorer_feature_class.h"
#include "features/explorer/explorer_launch.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/wfstream.h>

#include "support/hub_fixture.h"
#include "project/events.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

using namespace qvn;
using namespace qvn_test;

namespace {

TEST(ExplorerDefaultsTest, PerOperatingSystem) {
    struct Case {
        wxOperatingSystemId os;
        const char* fileManager;
        const char* shell;
        // The style in which the paths are printed for comparison; the host's own style would not
        // give the backslashes of the Windows rows.
        wxPathFormat format;
    };
    // FreeBSD expects the same programs as Windows NT, not those of Linux.
    const std::vector<Case> cases = {
        {wxOS_UNIX_LINUX, "/usr/bin/xdg-open", "/usr/bin/x-terminal-emulator", wxPATH_UNIX},
        {wxOS_MAC_OSX_DARWIN, "/usr/bin/open", "/Applications/Utilities/Terminal.app/Contents/MacOS/Terminal",
         wxPATH_UNIX},
        {wxOS_WINDOWS_NT, "C:\\windows\\system32\\explorer.exe", "C:\\windows\\system32\\cmd.exe", wxPATH_WIN},
        {wxOS_UNIX_FREEBSD, "C:\\windows\\system32\\explorer.exe", "C:\\windows\\system32\\cmd.exe", wxPATH_WIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileManager);
        ExplorerProgramsClass programs = DefaultExplorerPrograms(c.os);
        EXPECT_EQ(programs.FileManager.GetFullPath(c.format), c.fileManager);
        EXPECT_EQ(programs.Shell.GetFullPath(c.format), c.shell);
    }
}

class ExplorerFeatureTest : public HubFixtureClass {};

TEST_F(ExplorerFeatureTest, LoadsNonEmptyKeysAndSavesBoth) {
    ExplorerFeatureClass feature(*Hub, wxOS_UNIX_LINUX);
    TempDirClass dir("explorer ini");
    // The empty shell key must not overwrite the Linux default that the constructor set.
    wxString ini = dir.Write("settings.ini",
                             "[Explorer]\nFileManagerExecutable=/opt/fm/bin/fm\nShellExecutable=\n");
    wxFileInputStream in(ini);
    wxFileConfig loaded(in);
    feature.LoadPreferences(&loaded);
    EXPECT_EQ(feature.FileManager.GetFullPath(), "/opt/fm/bin/fm");
    EXPECT_EQ(feature.Shell.GetFullPath(), "/usr/bin/x-terminal-emulator");

    feature.LoadPreferences(nullptr);  // no configuration: nothing changes
    EXPECT_EQ(feature.FileManager.GetFullPath(), "/opt/fm/bin/fm");

    auto* saved = new wxFileConfig(wxEmptyString, wxEmptyString, dir.Join("out.ini"), wxEmptyString,
                                   wxCONFIG_USE_LOCAL_FILE);
    // Set returns the configuration it replaces, which is then the caller's to delete. The new one
    // stays global, so the values the events save can be read straight from it.
    delete wxConfigBase::Set(saved);
    feature.Shell.Assign("/bin/my shell");
    wxCommandEvent event(EVENT_APP_PREFERENCES_SAVED);
    feature.ProcessEvent(event);
    EXPECT_EQ(saved->Read(EXPLORER_FILE_MANAGER_KEY, wxString()), "/opt/fm/bin/fm");
    EXPECT_EQ(saved->Read(EXPLORER_SHELL_KEY, wxString()), "/bin/my shell");

    feature.FileManager.Assign("/usr/bin/other");
    wxCommandEvent updated(EVENT_APP_PREFERENCES_UPDATED);
    feature.ProcessEvent(updated);
    EXPECT_EQ(saved->Read(EXPLORER_FILE_MANAGER_KEY, wxString()), "/usr/bin/other");
}

TEST(ExplorerCommandTest, ArgumentsAndDirectoryPerPlatform) {
    const wxString dir = "/srv/a \"b\"";
    ExplorerCommandClass linux = ExplorerShellCommand(wxFileName("/usr/bin/x-terminal-emulator"), dir, wxOS_UNIX_LINUX);
    EXPECT_EQ(linux.Arguments, std::vector<wxString>({"/usr/bin/x-terminal-emulator"}));
    EXPECT_EQ(linux.WorkingDirectory, dir);

    // The program has a slash path because wxFileName parses it in the host's format, whatever
    // system id is passed.
    ExplorerCommandClass windows = ExplorerShellCommand(wxFileName("/cmd.exe"), "D:\\work", wxOS_WINDOWS_NT);
    EXPECT_EQ(windows.Arguments, std::vector<wxString>({"/cmd.exe", "/k", "cd", "D:\\work"}));
    EXPECT_EQ(windows.WorkingDirectory, "D:\\work");

    ExplorerCommandClass manager = ExplorerFileManagerCommand(wxFileName("/usr/bin/xdg-open"), dir);
    EXPECT_EQ(manager.Arguments, std::vector<wxString>({"/usr/bin/xdg-open", dir}));
    EXPECT_EQ(manager.WorkingDirectory, dir);
}

// A recording program started in a directory whose name would run a
// command in any shell line gets exactly that directory, and nothing runs.
class ExplorerLaunchTest : public ::testing::Test {
protected:
    ExplorerLaunchTest() : Root("explorer launch") {
        // Each argument ends in a NUL, so a newline inside one cannot be mistaken for its end. The
        // arguments are written last, which makes their file the sign that the directory was
        // recorded too.
        Script = Root.Write("record.sh", "#!/bin/sh\npwd -P > '" + (Root.Root / "pwd").string() +
                                             "'\nprintf '%s\\0' \"$@\" > '" + (Root.Root / "args").string() +
                                             "'\n");
        chmod(Script.fn_str(), 0755);
        // If a shell expanded this name, touch would leave a file called x behind. The quotes and
        // the final newline show whether the name is split or trimmed.
        Dir = Root.MakeDir("a \"b\" $(touch x)\n");
    }

    std::string Recorded(const char* name) {
        EXPECT_TRUE(RunEventLoopUntil([&] { return std::filesystem::exists(Root.Root / name) &&
                                                   std::filesystem::exists(Root.Root / "args"); }));
        // The redirection creates the file before printf fills it, so existence alone does not
        // mean the content is there.
        RunEventLoopFor(100);
        std::ifstream in(Root.Root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void ExpectNothingRan() {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Root.Root)) {
            EXPECT_NE(entry.path().filename(), "x") << entry.path();
        }
        // A relative path, for a command run in the test's own working directory instead of below
        // Root.
        EXPECT_FALSE(std::filesystem::exists("x"));
    }

    TempDirClass Root;
    wxString Script;
    wxString Dir;
};

TEST_F(ExplorerLaunchTest, FileManagerGetsTheDirectoryAsOneArgument) {
    ASSERT_TRUE(LaunchExplorerCommand(ExplorerFileManagerCommand(wxFileName(Script), Dir)));
    std::string dir = Dir.utf8_string();
    EXPECT_EQ(Recorded("pwd"), dir + "\n");
    // The NUL is built by length, since a "\0" literal would convert to an empty string.
    EXPECT_EQ(Recorded("args"), dir + std::string(1, '\0'));
    ExpectNothingRan();
}

TEST_F(ExplorerLaunchTest, ShellStartsInTheDirectory) {
    ASSERT_TRUE(LaunchExplorerCommand(ExplorerShellCommand(wxFileName(Script), Dir, wxOS_UNIX_LINUX)));
    EXPECT_EQ(Recorded("pwd"), Dir.utf8_string() + "\n");
    // With no arguments, printf still applies its format once, with an empty string, so a lone NUL
    // means none were passed.
    EXPECT_EQ(Recorded("args"), std::string(1, '\0'));
    ExpectNothingRan();
}

TEST_F(ExplorerLaunchTest, MissingProgramIsLoggedByName) {
    auto* log = new LogKeeperClass();
    wxLog* old = wxLog::SetActiveTarget(log);
    bool started = LaunchExplorerCommand(ExplorerFileManagerCommand(wxFileName(Root.Join("no such fm")), Dir));
    // The old target returns before the checks, because a failed ASSERT leaves the test at once.
    wxLog::SetActiveTarget(old);
    EXPECT_FALSE(started);
    ASSERT_EQ(log->Records.size(), 1u);
    EXPECT_NE(log->Records[0].find(Root.Join("no such fm")), wxString::npos) << log->Records[0];
    delete log;
}

}  // namespace
