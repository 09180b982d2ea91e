// Stored commands: the command line a record makes, and the settings groups
// on a real INI file written, flushed and read back.
#include <gtest/gtest.h>

#include <memory>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "features/run_console/cli_command_class.h"
#include "project/tasks/process_with_heartbeat_class.h"

namespace qvn {
namespace {

// These tests check how a CliCommandClass becomes a command line and how lists of commands survive
// in a settings file. The command line is also split again with SplitCommandLine to show that the
// quoting can be undone. The settings tests write through CliCommandsSave, reopen the file and
// read with CliCommandsLoad, looking at the raw groups and keys as well.
TEST(CliCommandTest, CmdLineQuotesTheExecutableAndKeepsTheArguments) {
    struct Case {
        const char* executable;
        const char* arguments;
        const char* line;
    };
    // Only an executable with a space gets quotes; the arguments are taken over as typed, since
    // they may hold quotes of their own. With no executable the separating space remains, giving "
    // -v", but two empty fields give an empty line.
    const Case cases[] = {
        {"php", "-q script.php", "php -q script.php"},
        {"/opt/my php/php", "-v 'a b'", "'/opt/my php/php' -v 'a b'"},
        {"/usr/bin/php", "", "/usr/bin/php"},
        {"", "-v", " -v"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        CliCommandClass command;
        command.Executable = c.executable;
        command.Arguments = c.arguments;
        EXPECT_EQ(command.CmdLine(), c.line) << c.executable;
    }
    CliCommandClass command;
    command.Executable = "/opt/my php/php";
    command.Arguments = "-v 'a b'";
    std::vector<wxString> words;
    wxString error;
    ASSERT_TRUE(SplitCommandLine(command.CmdLine(), words, error));
    // Three words: the space in the executable and the one in 'a b' must not split them, and the
    // quotes are gone.
    EXPECT_EQ(words, (std::vector<wxString>{"/opt/my php/php", "-v", "a b"}));
}

class CliCommandSettingsTest : public ::testing::Test {
protected:
    // Path is declared before Config and set here before Open uses it.
    CliCommandSettingsTest() : Path(wxFileName::CreateTempFileName("qvn-cli")) { Open(); }
    ~CliCommandSettingsTest() override {
        // The config goes first, because its destructor can still write pending changes to the
        // file that the next line removes.
        Config.reset();
        wxRemoveFile(Path);
    }
    // Flushes and reopens the file, as a restart would.
    void Open() {
        // The new object reads the file before the assignment destroys the old one, so without an
        // explicit flush it would miss the latest changes. On the first call there is no config
        // yet.
        if (Config) Config->Flush();
        Config = std::make_unique<wxFileConfig>(wxString(), wxString(), Path, wxString(),
                                                wxCONFIG_USE_LOCAL_FILE);
    }
    std::vector<wxString> Groups() {
        std::vector<wxString> groups;
        wxString group;
        long cookie = 0;
        // Groups are listed below the current path, so it is set to the root in case an earlier
        // call left it elsewhere.
        Config->SetPath("/");
        for (bool more = Config->GetFirstGroup(group, cookie); more; more = Config->GetNextGroup(group, cookie)) {
            groups.push_back(group);
        }
        return groups;
    }
    // The number varies the fields: 0 sets both flags, 2 only the toolbar, 3 only the wait, and 1
    // neither, but it alone has a working directory, with a space in its path.
    static CliCommandClass Command(int n) {
        CliCommandClass command;
        command.Executable = wxString::Format("/bin/tool%d", n);
        command.Arguments = wxString::Format("--n=%d 'a b'", n);
        command.Description = wxString::Format("Tool %d", n);
        command.ShowInToolbar = n % 2 == 0;
        command.WaitForArguments = n % 3 == 0;
        if (n == 1) command.WorkingDirectory.AssignDir("/tmp/a dir");
        return command;
    }
    wxString Path;
    std::unique_ptr<wxFileConfig> Config;
};

TEST_F(CliCommandSettingsTest, TwelveCommandsKeepTheirOrderAndFieldsOverAReload) {
    std::vector<CliCommandClass> commands;
    // Twelve commands reach two-digit group numbers. By name CliCommand_10 sorts before
    // CliCommand_2, so loading in the order of names would fail here.
    for (int n = 0; n < 12; ++n) commands.push_back(Command(n));
    CliCommandsSave(*Config, commands);
    Open();
    std::vector<CliCommandClass> loaded = CliCommandsLoad(*Config);
    ASSERT_EQ(loaded.size(), 12u);
    for (int n = 0; n < 12; ++n) {
        EXPECT_EQ(loaded[n].Executable, commands[n].Executable) << n;
        EXPECT_EQ(loaded[n].Arguments, commands[n].Arguments) << n;
        EXPECT_EQ(loaded[n].Description, commands[n].Description) << n;
        EXPECT_EQ(loaded[n].ShowInToolbar, commands[n].ShowInToolbar) << n;
        EXPECT_EQ(loaded[n].WaitForArguments, commands[n].WaitForArguments) << n;
        EXPECT_EQ(loaded[n].WorkingDirectory.IsOk(), n == 1) << n;
    }
    EXPECT_EQ(loaded[1].WorkingDirectory.GetPath(), "/tmp/a dir");
    EXPECT_EQ(Config->Read("/CliCommand_1/WorkingDirectory", wxString()), "/tmp/a dir");
    // The default "unset" tells a key stored as empty from a missing one: an unset directory is
    // still written.
    EXPECT_EQ(Config->Read("/CliCommand_0/WorkingDirectory", "unset"), "");
}

TEST_F(CliCommandSettingsTest, SavingFewerCommandsLeavesNoOldGroupsAndOthersAlone) {
    // The name contains the commands' group name but does not start with it, so matching anywhere
    // in the name would wrongly delete or load this group.
    Config->Write("/XCliCommand_0/Executable", "/bin/other");
    Config->Write("/Project/Name", "kept");
    CliCommandsSave(*Config, {Command(0), Command(1), Command(2)});
    Open();
    EXPECT_EQ(Groups(), (std::vector<wxString>{"CliCommand_0", "CliCommand_1", "CliCommand_2", "Project",
                                               "XCliCommand_0"}));
    // The list dialog deleted the second and the third.
    CliCommandsSave(*Config, {Command(0)});
    Open();
    // Groups 1 and 2 must go completely; if they stayed, the next load would bring the deleted
    // commands back.
    EXPECT_EQ(Groups(), (std::vector<wxString>{"CliCommand_0", "Project", "XCliCommand_0"}));
    std::vector<CliCommandClass> loaded = CliCommandsLoad(*Config);
    ASSERT_EQ(loaded.size(), 1u);  // the foreign group is neither loaded nor written again
    EXPECT_EQ(loaded[0].Executable, "/bin/tool0");
    EXPECT_EQ(Config->Read("/XCliCommand_0/Executable", wxString()), "/bin/other");
}

TEST_F(CliCommandSettingsTest, MissingKeysReadAsEmptyAndFalse) {
    Config->Write("/CliCommand_0/Executable", "php");
    Config->Write("/CliCommand_1/Description", "no executable");
    std::vector<CliCommandClass> loaded = CliCommandsLoad(*Config);
    // The second group has no Executable key and still counts as a command, with that field empty.
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].Executable, "php");
    EXPECT_TRUE(loaded[0].Arguments.empty());
    EXPECT_TRUE(loaded[0].Description.empty());
    EXPECT_FALSE(loaded[0].WorkingDirectory.IsOk());
    EXPECT_FALSE(loaded[0].ShowInToolbar);
    EXPECT_FALSE(loaded[0].WaitForArguments);
    EXPECT_TRUE(loaded[1].Executable.empty());
    EXPECT_EQ(loaded[1].Description, "no executable");
}

}  // namespace
}  // namespace qvn
