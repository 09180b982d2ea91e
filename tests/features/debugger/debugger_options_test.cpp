// The debugger's options, breakpoints and mappings in a real settings file,
// and the two path translations.
#include <gtest/gtest.h>

#include <memory>

#include <wx/fileconf.h>

#include "features/debugger/debugger_options_class.h"
#include "support/temp_dir.h"

namespace {

using qvn::BreakpointWithHandleClass;
using qvn::DebuggerOptionsClass;

// Sets file, line and enabled flag and leaves the other fields, Handle and the hit fields among
// them, as their class initialises them. Tests that need one of those set it on the record
// afterwards.
BreakpointWithHandleClass Breakpoint(const wxString& file, int line, bool enabled = true) {
    BreakpointWithHandleClass record;
    record.Breakpoint.Filename = file;
    record.Breakpoint.LineNumber = line;
    record.Breakpoint.IsEnabled = enabled;
    return record;
}

// Every test gets a fixture object of its own, and with it an empty directory, a settings file in
// it, default options and an empty breakpoint list. Tests write keys or records, call the load or
// save function under test, and go through Reopen when the result has to have passed through the
// file.
class DebuggerSettingsTest : public ::testing::Test {
protected:
    // Open runs in the constructor body, when all members exist, because it needs Dir for the
    // path.
    DebuggerSettingsTest() { Open(); }

    // A configuration over the file, as the program opens its settings.
    void Open() {
        // The local file is named by its full path and the global file name is empty, so that no
        // settings of the user running the tests get in.
        Config = std::make_unique<wxFileConfig>("", "", Dir.Join("quorvin.ini"), "", wxCONFIG_USE_LOCAL_FILE);
    }
    // The file as it was written, read by a fresh configuration.
    void Reopen() {
        // Flush has to come first: Open builds the new configuration before the assignment
        // destroys the old one, so changes still held in memory would be missed by the new
        // object's read.
        Config->Flush();
        Open();
    }

    // Dir stands before Config because members are destroyed in reverse order. A wxFileConfig
    // writes pending changes when it is destroyed, and its directory must still exist then.
    qvn_test::TempDirClass Dir{"debugger-settings"};
    std::unique_ptr<wxFileConfig> Config;
    DebuggerOptionsClass Options;
    std::vector<BreakpointWithHandleClass> Breakpoints;
};

TEST_F(DebuggerSettingsTest, PortDefaultsTo9003AndAStoredPortStays) {
    EXPECT_EQ(Options.Port, 9003);
    // The file has no keys yet, so this load shows that a missing port leaves 9003 in place and a
    // missing address flag gives false.
    qvn::LoadDebuggerPreferences(Options, *Config, Breakpoints);
    EXPECT_EQ(Options.Port, 9003);
    EXPECT_FALSE(Options.DoListenOnAllAddresses);

    // No Flush is needed here, since a configuration answers reads from what was written to it in
    // memory. The load goes into a fresh options object, so nothing from the first load can stand
    // in for a stored value.
    Config->Write("/Debugger/Port", 9000);
    Config->Write("/Debugger/DoListenOnAllAddresses", true);
    DebuggerOptionsClass stored;
    qvn::LoadDebuggerPreferences(stored, *Config, Breakpoints);
    EXPECT_EQ(stored.Port, 9000);
    EXPECT_TRUE(stored.DoListenOnAllAddresses);
}

TEST_F(DebuggerSettingsTest, OptionsBreakpointsAndMappingsComeBackInTheirOrder) {
    Options.Port = 9100;
    Options.MaxChildren = 25;
    Options.MaxDepth = 3;
    Options.DoListenOnAppReady = true;
    Options.DoBreakOnStart = true;
    Options.DoListenOnAllAddresses = true;
    Options.SourceCodeMappings = {{"/home/u/a/", "/var/www/a/"}, {"/home/u/b/", "/var/www/b/"}};
    for (int i = 0; i < 12; ++i) {
        Breakpoints.push_back(Breakpoint(wxString::Format("/p/file%d.php", i), 100 - i, i % 2 == 0));
    }
    // One record in the middle carries the hit fields, so a shift between records would show. The
    // condition ">=" holds the character that also separates key and value in the settings file.
    Breakpoints[3].Breakpoint.HitValue = 4;
    Breakpoints[3].Breakpoint.HitCondition = ">=";
    Breakpoints[3].Breakpoint.BreakpointType = "line";
    qvn::SaveDebuggerPreferences(*Config, Options, Breakpoints);
    Reopen();

    // The load goes into new, empty objects, so each value checked below must come from the file
    // or from a default.
    DebuggerOptionsClass loaded;
    std::vector<BreakpointWithHandleClass> list;
    qvn::LoadDebuggerPreferences(loaded, *Config, list);
    EXPECT_EQ(loaded.Port, 9100);
    EXPECT_EQ(loaded.MaxChildren, 25);
    EXPECT_EQ(loaded.MaxDepth, 3);
    EXPECT_TRUE(loaded.DoListenOnAppReady);
    EXPECT_TRUE(loaded.DoBreakOnStart);
    EXPECT_TRUE(loaded.DoListenOnAllAddresses);
    EXPECT_EQ(loaded.SourceCodeMappings, Options.SourceCodeMappings);
    ASSERT_EQ(list.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(list[i].Breakpoint.Filename, wxString::Format("/p/file%d.php", i));
        EXPECT_EQ(list[i].Breakpoint.LineNumber, 100 - i);
        EXPECT_EQ(list[i].Breakpoint.IsEnabled, i % 2 == 0);
        // A record that was not in the list before the load has no marker yet, which is handle 0.
        EXPECT_EQ(list[i].Handle, 0);
    }
    EXPECT_EQ(list[3].Breakpoint.HitValue, 4);
    EXPECT_EQ(list[3].Breakpoint.HitCondition, ">=");
    EXPECT_EQ(list[3].Breakpoint.BreakpointType, "line");

    // A reload (the settings file changed outside) replaces the list; a held
    // breakpoint keeps its marker and its id.
    list[5].Handle = 7;
    // Neither the handle nor this id was saved, so both can survive only by being carried over
    // from the old list to the matching new record. Index 6 is checked as a neighbour that must
    // not receive the handle.
    list[5].Breakpoint.BreakpointId = "55";
    qvn::LoadDebuggerPreferences(loaded, *Config, list);
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list[5].Handle, 7);
    EXPECT_EQ(list[5].Breakpoint.BreakpointId, "55");
    EXPECT_EQ(list[6].Handle, 0);
}

TEST_F(DebuggerSettingsTest, EmptySaveDeletesEveryGroupOfBothPrefixes) {
    // The groups cover a regular number, a suffix that is no number, and a number with gaps before
    // it. A save that deleted by counting up from 0 would miss the last two. /Other has neither
    // prefix and has to stay.
    Config->Write("/DebuggerBreakpoint_0/Filename", "/p/a.php");
    Config->Write("/DebuggerBreakpoint_old/Filename", "/p/foreign.php");
    Config->Write("/DebuggerMapping_3/LocalPath", "/l/");
    Config->Write("/DebuggerMapping_3/RemotePath", "/r/");
    Config->Write("/Other/Key", "kept");
    // Options has no mappings and Breakpoints is empty, so the save has no numbered group to write
    // and what remains under either prefix would be a leftover.
    qvn::SaveDebuggerPreferences(*Config, Options, Breakpoints);
    Reopen();
    wxString group;
    long cookie = 0;
    std::vector<wxString> groups;
    // The current path is the root, so this lists the top groups. The cookie holds the position
    // between the two calls and must not be changed in the loop.
    for (bool more = Config->GetFirstGroup(group, cookie); more; more = Config->GetNextGroup(group, cookie)) {
        groups.push_back(group);
    }
    EXPECT_EQ(groups, (std::vector<wxString>{"Debugger", "Other"}));
    EXPECT_EQ(Config->Read("/Other/Key", ""), "kept");
}

TEST_F(DebuggerSettingsTest, IncompleteGroupsLoadAsFarAsTheyGo) {
    // A breakpoint loads with its file name alone, its line then 0 and its flag false. A mapping
    // needs both halves: group 0 lacks the remote path and group 1 the local one, so both are
    // passed over, and the load still has to go on to group 2.
    Config->Write("/DebuggerBreakpoint_0/Filename", "/p/a.php");
    Config->Write("/DebuggerMapping_0/LocalPath", "/l/");
    Config->Write("/DebuggerMapping_1/RemotePath", "/r/");
    Config->Write("/DebuggerMapping_2/LocalPath", "/l2/");
    Config->Write("/DebuggerMapping_2/RemotePath", "/r2/");
    qvn::LoadDebuggerPreferences(Options, *Config, Breakpoints);
    ASSERT_EQ(Breakpoints.size(), 1u);
    EXPECT_EQ(Breakpoints[0].Breakpoint.LineNumber, 0);
    EXPECT_FALSE(Breakpoints[0].Breakpoint.IsEnabled);
    EXPECT_EQ(Options.SourceCodeMappings, (std::map<wxString, wxString>{{"/l2/", "/r2/"}}));
}

// A mapping applies when its local path starts the file name, compared without regard to case, and
// replaces that start once. The closing slash keeps "/home/u/site/" from matching
// "/home/u/site2/". Backslashes turn into slashes only in a mapped path: "D:\www\app\a.php" gives
// "/var/www/" plus "app/a.php", while the same kind of path without a mapping is returned as it
// is.
TEST(DebuggerMappingsTest, LocalToRemote) {
    const std::map<wxString, wxString> site = {{"/home/u/site/", "/var/www/site/"}};
    const std::map<wxString, wxString> windows = {{"D:\\www\\", "/var/www/"}};
    struct Case {
        const std::map<wxString, wxString>* Mappings;
        const char* Local;
        const char* Remote;
    } cases[] = {
        {&site, "/home/u/site/app/a.php", "/var/www/site/app/a.php"},
        {&site, "/HOME/u/site/a.php", "/var/www/site/a.php"},
        {&site, "/home/u/site/x/home/u/site/b.php", "/var/www/site/x/home/u/site/b.php"},
        {&site, "/home/u/site2/a.php", "/home/u/site2/a.php"},
        {nullptr, "D:\\www\\a.php", "D:\\www\\a.php"},
        {&windows, "d:\\WWW\\app\\a.php", "/var/www/app/a.php"},
        {&windows, "D:\\www\\app\\a.php", "/var/www/app/a.php"},
    };
    const std::map<wxString, wxString> none;
    for (const Case& c : cases) {
        // A null Mappings in a row stands for no mappings and is replaced by the empty map.
        EXPECT_EQ(qvn::MapLocalToRemote(c.Local, c.Mappings ? *c.Mappings : none), c.Remote) << c.Local;
    }
}

// The way back starts from a file URI: the scheme goes, percent codes are decoded, and the same
// rules on prefix, case and single replacement apply to the remote side. "%C3%A9" is two bytes
// that make one UTF-8 character. The last row has "a/.." folded away, while "$HOME" stays text and
// is not expanded as a variable.
TEST(DebuggerMappingsTest, RemoteToLocal) {
    const std::map<wxString, wxString> site = {{"/home/u/site/", "/var/www/site/"}};
    const std::map<wxString, wxString> none;
    struct Case {
        const std::map<wxString, wxString>* Mappings;
        const char* Uri;
        const char* Local;
    } cases[] = {
        {&site, "file:///var/www/site/a.php", "/home/u/site/a.php"},
        {&site, "file:///VAR/www/site/b/c.php", "/home/u/site/b/c.php"},
        {&site, "file:///var/www/site/x/var/www/site/d.php", "/home/u/site/x/var/www/site/d.php"},
        {&site, "file:///var/www/site2/a.php", "/var/www/site2/a.php"},
        {&none, "file:///var/www/my%20site/caf%C3%A9.php", "/var/www/my site/caf\xC3\xA9.php"},
        {&none, "file:///var/www/a/../b/$HOME.php", "/var/www/b/$HOME.php"},
    };
    for (const Case& c : cases) {
        // The expected text is read as UTF-8 explicitly, so the accented row does not depend on
        // the locale of the test run.
        EXPECT_EQ(qvn::MapRemoteToLocal(c.Uri, *c.Mappings).GetFullPath(), wxString::FromUTF8(c.Local)) << c.Uri;
    }
}

}  // namespace
