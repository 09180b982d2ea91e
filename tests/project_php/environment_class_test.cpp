// The PHP part of the environment record and its four settings keys.
#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "project_php/environment_class.h"

namespace {

// Builds a config held in memory. The constructor reads the whole stream, so the local input may
// go out of scope. Empty text gives a config without keys or groups.
std::unique_ptr<wxFileConfig> ConfigFrom(const char* text) {
    wxStringInputStream input(text);
    return std::make_unique<wxFileConfig>(input);
}

}  // namespace

TEST(EnvironmentClass, StartsAutomaticNotInstalledAtPhp53) {
    qvn::EnvironmentClass environment;
    EXPECT_TRUE(environment.Php.PhpExecutablePath.empty());
    EXPECT_EQ(dabrin::PHP_53, environment.Php.Version);
    EXPECT_TRUE(environment.Php.IsAuto);
    EXPECT_FALSE(environment.Php.Installed);
    EXPECT_TRUE(environment.Php.NotInstalled());
    // The flag alone is not enough: with an empty path PHP still counts as not installed, until
    // line and path agree below.
    environment.Php.Installed = true;
    EXPECT_TRUE(environment.Php.NotInstalled());
    environment.Php.PhpExecutablePath = "php";
    EXPECT_FALSE(environment.Php.NotInstalled());
}

TEST(EnvironmentClass, LoadsTheStoredVersionAndKeepsWhatIsAbsentOrUnknown) {
    struct {
        // PhpVersion is stored as a number: 1 loads as PHP_53 and 2 as PHP_54. An unknown 7 leaves
        // the version that was set before the load.
        const char* Settings;
        dabrin::Versions Version;
        const char* Path;
        bool IsAuto;
        bool Installed;
    } cases[] = {
        {"[Environment]\nPhpVersion=2\nPhpVersionIsAuto=0\nPhpInstalled=1\nPhpExecutablePath=/usr/bin/php\n",
         dabrin::PHP_54, "/usr/bin/php", false, true},
        {"[Environment]\nPhpVersion=1\n", dabrin::PHP_53, "/opt/php", false, false},
        {"[Environment]\nPhpVersion=7\n", dabrin::PHP_54, "/opt/php", false, false},
        {"", dabrin::PHP_54, "/opt/php", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Settings);
        qvn::EnvironmentClass environment;
        // These values differ from those of a new object, so a field that the load keeps can be
        // told from one it resets.
        environment.Php.Version = dabrin::PHP_54;
        environment.Php.PhpExecutablePath = "/opt/php";
        environment.Php.IsAuto = false;  // no version report to take
        // The temporary config lives until the end of this statement, long enough for the raw
        // pointer passed to the load.
        environment.LoadFromConfig(ConfigFrom(c.Settings).get());
        EXPECT_EQ(c.Version, environment.Php.Version);
        EXPECT_EQ(c.Path, environment.Php.PhpExecutablePath);
        EXPECT_EQ(c.IsAuto, environment.Php.IsAuto);
        EXPECT_EQ(c.Installed, environment.Php.Installed);
    }
}

TEST(EnvironmentClass, SavesFourKeysThatLoadBack) {
    for (dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        qvn::EnvironmentClass saved;
        saved.Php.PhpExecutablePath = "/usr/local/bin/php";
        saved.Php.Version = version;
        saved.Php.Installed = true;
        // With automatic detection on, the load below would run the executable and its report
        // would replace the stored version.
        saved.Php.IsAuto = false;
        auto config = ConfigFrom("");
        saved.SaveToConfig(config.get());
        // The fallbacks 0 here and true below are both wrong answers, so a key that was not
        // written fails the test.
        EXPECT_EQ(version == dabrin::PHP_53 ? 1 : 2, config->ReadLong("Environment/PhpVersion", 0));
        EXPECT_FALSE(config->ReadBool("Environment/PhpVersionIsAuto", true));

        qvn::EnvironmentClass loaded;
        loaded.LoadFromConfig(config.get());
        EXPECT_EQ(version, loaded.Php.Version);
        EXPECT_EQ("/usr/local/bin/php", loaded.Php.PhpExecutablePath);
        EXPECT_TRUE(loaded.Php.Installed);
    }
}

// ---- defaults, browsers and the version report ----

#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "support/temp_dir.h"

namespace {

// A fake php: a shell script at dir/name, executable.
wxString FakePhp(const qvn_test::TempDirClass& dir, const std::string& name, const std::string& body) {
    wxString path = dir.Write(name, "#!/bin/sh\n" + body + "\n");
    // Without the execute bit the script could not be started, and a test would see the result of
    // a failed run instead.
    chmod(path.fn_str(), 0755);
    return path;
}

// Runs detection on one executable. It starts from PHP_54, so an answer of PHP_53 shows that
// AutoDetermine replaced the version. Both flags and a path must be set, or the executable is not
// run.
dabrin::Versions VersionOf(const wxString& executable) {
    qvn::PhpEnvironmentClass php;
    php.PhpExecutablePath = executable;
    php.IsAuto = true;
    php.Installed = true;
    php.Version = dabrin::PHP_54;
    php.AutoDetermine();
    return php.Version;
}

// PATH with dir first, for the life of the object.
class PathFirstClass {
public:
    explicit PathFirstClass(const wxString& dir) : Old(getenv("PATH") ? getenv("PATH") : "") {
        // The directory goes in front, so a bare name such as php finds the fake before a system
        // program. The change holds for the whole process, and child processes inherit it.
        setenv("PATH", (std::string(dir.fn_str()) + ":" + Old).c_str(), 1);
    }
    ~PathFirstClass() { setenv("PATH", Old.c_str(), 1); }

private:
    // An own copy of the text, because the pointer from getenv may stop being valid once setenv
    // changes the variable.
    std::string Old;
};

// Waits up to about two seconds, 100 tries of 20 ms, for a process to end. A process without a
// readable stat file is gone. So is a zombie, whose state Z follows the command name in
// parentheses: it has ended and just waits for its parent to collect it.
bool Gone(long pid) {
    for (int i = 0; i < 100; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.find(") Z ") != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

TEST(EnvironmentClass, AnEmptyFileGivesTheLinuxDefaultsWithoutRunningPhp) {
    qvn_test::TempDirClass dir("env-defaults");
    wxString marker = dir.Join("ran");
    // The fake leaves a marker file when it runs, which is how the test can tell that nothing was
    // started.
    FakePhp(dir, "php", "touch '" + std::string(marker.fn_str()) + "'\necho 'PHP 5.4.45 (cli)'");
    PathFirstClass path(dir.Path());

    qvn::EnvironmentClass environment;
    // Init comes first because it fills in the defaults; the load then finds no keys and leaves
    // them as they are.
    environment.Init();
    environment.LoadFromConfig(ConfigFrom("").get());
    EXPECT_EQ("php", environment.Php.PhpExecutablePath);
    EXPECT_FALSE(environment.Php.Installed);
    EXPECT_EQ(dabrin::PHP_53, environment.Php.Version);
    EXPECT_FALSE(wxFileExists(marker));
    // Stops the test on a wrong count, since the lines below index the list.
    ASSERT_EQ(3u, environment.WebBrowsers.size());
    EXPECT_EQ((std::vector<wxString>{"Mozilla Firefox", "Google Chrome", "Opera"}), environment.BrowserNames());
    EXPECT_EQ("/usr/bin/firefox", environment.WebBrowsers[0].FullPath.GetFullPath());
    EXPECT_EQ("/usr/bin/google-chrome", environment.WebBrowsers[1].FullPath.GetFullPath());
    EXPECT_EQ("/usr/bin/opera", environment.WebBrowsers[2].FullPath.GetFullPath());
}

TEST(EnvironmentClass, DefaultsFollowTheSystemAndAReloadDoesNotRepeatThem) {
    struct {
        wxOperatingSystemId System;
        const char* Php;
        std::vector<wxString> Browsers;
    } cases[] = {
        {wxOS_UNIX_LINUX, "php", {"Mozilla Firefox", "Google Chrome", "Opera"}},
        {wxOS_MAC_OSX_DARWIN, "php", {"Safari", "Mozilla Firefox", "Google Chrome", "Opera"}},
        {wxOS_WINDOWS_NT, "php-win.exe", {"Mozilla Firefox", "Google Chrome", "Internet Explorer", "Opera", "Safari"}},
        {wxOS_UNIX_FREEBSD, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Php);
        qvn::EnvironmentClass environment;
        environment.Init(c.System);
        // The second call must leave the same list; appending would give six browsers on Linux
        // instead of three.
        environment.Init(c.System);
        EXPECT_EQ(c.Php, environment.Php.PhpExecutablePath);
        EXPECT_EQ(c.Browsers, environment.BrowserNames());
    }
    qvn::EnvironmentClass windows;
    windows.Init(wxOS_WINDOWS_NT);
    // Index 1 is Google Chrome, whose Windows default lies under the user's home directory rather
    // than at a fixed path.
    EXPECT_TRUE(windows.WebBrowsers[1].FullPath.GetFullPath().StartsWith(wxGetHomeDir()));
    // A default executable name is set here, but Installed is still false, so PHP counts as not
    // installed.
    EXPECT_TRUE(windows.Php.NotInstalled());
}

TEST(EnvironmentClass, BrowserGroupsReplaceTheDefaultsInTheirNumberOrder) {
    struct {
        // Plain keys under Environment keep the defaults, but a subgroup clears them, even when it
        // is a virtual host and no browser follows. The last case is ordered by number: sorting
        // the group names as text would put WebBrowser_10 before WebBrowser_2 and give A, B, K, C.
        const char* Settings;
        std::vector<wxString> Names;
    } cases[] = {
        {"", {"Mozilla Firefox", "Google Chrome", "Opera"}},
        {"[Environment]\nPhpInstalled=0\n", {"Mozilla Firefox", "Google Chrome", "Opera"}},
        {"[Environment/VirtualHost_0]\nRootDirectory=/srv/www/\nHostName=http://a/\n", {}},
        {"[Environment/WebBrowser_1]\nName=B\nPath=/b\n[Environment/WebBrowser_10]\nName=K\nPath=/k\n"
         "[Environment/WebBrowser_2]\nName=C\nPath=/c\n[Environment/WebBrowser_0]\nName=A\nPath=/a\n",
         {"A", "B", "C", "K"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Settings);
        qvn::EnvironmentClass environment;
        environment.Init(wxOS_UNIX_LINUX);
        environment.LoadFromConfig(ConfigFrom(c.Settings).get());
        EXPECT_EQ(c.Names, environment.BrowserNames());
    }
}

TEST(EnvironmentClass, RemovedBrowsersStayRemovedAndNoGroupsBringTheDefaultsBack) {
    qvn::EnvironmentClass environment;
    environment.Init(wxOS_UNIX_LINUX);
    auto config = ConfigFrom("");
    environment.SaveToConfig(config.get());
    environment.WebBrowsers.pop_back();
    // Saves into the same config again, so the group of the removed third browser has to be
    // deleted. Left behind, WebBrowser_2 would bring Opera back at the next load.
    environment.SaveToConfig(config.get());
    EXPECT_FALSE(config->HasGroup("Environment/WebBrowser_2"));

    qvn::EnvironmentClass reloaded;
    reloaded.Init(wxOS_UNIX_LINUX);
    reloaded.LoadFromConfig(config.get());
    EXPECT_EQ((std::vector<wxString>{"Mozilla Firefox", "Google Chrome"}), reloaded.BrowserNames());
    wxFileName path;
    EXPECT_TRUE(reloaded.FindBrowserByName("Google Chrome", path));
    EXPECT_EQ("/usr/bin/google-chrome", path.GetFullPath());

    // An emptied list writes no browser groups. The load cannot tell that from a config that never
    // had any, so the three defaults return.
    reloaded.WebBrowsers.clear();
    reloaded.SaveToConfig(config.get());
    qvn::EnvironmentClass again;
    again.Init(wxOS_UNIX_LINUX);
    again.LoadFromConfig(config.get());
    EXPECT_EQ(3u, again.WebBrowsers.size());

    qvn::EnvironmentClass mac;
    mac.Init(wxOS_MAC_OSX_DARWIN);
    // A failed search must leave the output path alone. Names match by exact case, so safari does
    // not find Safari.
    wxFileName untouched("/keep");
    EXPECT_FALSE(mac.FindBrowserByName("safari", untouched));
    EXPECT_EQ("/keep", untouched.GetFullPath());
    EXPECT_TRUE(mac.FindBrowserByName("Safari", untouched));
}

TEST(EnvironmentClass, ManualVirtualHostsAreStoredAndReadOnlyInManualMode) {
    qvn::EnvironmentClass environment;
    environment.Apache.ManualConfiguration = true;
    environment.Apache.SetVirtualHostMapping("/srv/a", "a.localhost");
    environment.Apache.SetVirtualHostMapping("/srv/b", "b.localhost:8080");
    auto config = ConfigFrom("");
    environment.SaveToConfig(config.get());
    environment.Apache.RemoveVirtualHostMapping("/srv/a");
    // One mapping is left and takes number 0, so the old group with number 1 has to go.
    environment.SaveToConfig(config.get());
    EXPECT_FALSE(config->HasGroup("Environment/VirtualHost_1"));

    qvn::EnvironmentClass manual;
    manual.LoadFromConfig(config.get());
    EXPECT_EQ((std::map<wxString, wxString>{{"/srv/b/", "http://b.localhost:8080/"}}),
              manual.Apache.GetVirtualHostMappings());

    // In automatic mode the load skips the stored hosts. The save that follows must still keep
    // their groups, or the manual entries would be lost as soon as the mode changed.
    config->Write("Environment/ManualConfiguration", false);
    qvn::EnvironmentClass automatic;
    automatic.LoadFromConfig(config.get());
    EXPECT_TRUE(automatic.Apache.GetVirtualHostMappings().empty());
    automatic.SaveToConfig(config.get());
    EXPECT_TRUE(config->HasGroup("Environment/VirtualHost_0"));
}

TEST(EnvironmentClass, CopiesOfABrowserShareNoText) {
    qvn::WebBrowserClass browser("Firefox", wxFileName("/usr/bin/firefox"));
    qvn::WebBrowserClass copy(browser);
    qvn::WebBrowserClass assigned;
    assigned = browser;
    // Changes one character in place, so a text buffer shared with the copies would show the X
    // there too.
    browser.Name[0] = 'X';
    EXPECT_EQ("Firefox", copy.Name);
    EXPECT_EQ("Firefox", assigned.Name);
    EXPECT_EQ("/usr/bin/firefox", assigned.FullPath.GetFullPath());
}

TEST(PhpEnvironmentClass, TheFirstVersionLineOfStandardOutputDecides) {
    qvn_test::TempDirClass dir("php-version");
    struct {
        // Just 5.4 gives PHP_54; 5.6 and 7.4 fall back to PHP_53, as does a line that names both
        // versions. Lines without a PHP version are skipped, and standard error is ignored. Called
        // with -v alone, the last script reaches read and prints its version if that fails, so
        // standard input must be at its end.
        const char* Body;
        dabrin::Versions Version;
    } cases[] = {
        {"echo 'PHP 5.4.45 (cli) (built: Sep  1 2017 12:00:00)'\necho 'Copyright (c) The PHP Group'", dabrin::PHP_54},
        {"echo 'PHP 5.3.29 (cli)'", dabrin::PHP_53},
        {"echo 'PHP 5.6.40 (cli)'", dabrin::PHP_53},
        {"echo 'PHP 7.4.33 (cli)'", dabrin::PHP_53},
        {"echo 'with Xdebug v2.2.7'\necho 'PHP 5.4.1 (cli)'", dabrin::PHP_54},
        {"echo 'PHP 5.4 and PHP 5.3 both'", dabrin::PHP_53},
        {"echo 'PHP 5.4.45 (cli)' >&2", dabrin::PHP_53},
        {"[ \"$1\" = -v ] && [ $# = 1 ] && read line || echo 'PHP 5.4.45 (cli)'", dabrin::PHP_54},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        EXPECT_EQ(c.Version, VersionOf(FakePhp(dir, "php" + std::to_string(i++), c.Body)));
    }
    // The space and the quote in the path must reach the system unchanged, not be split or
    // unquoted as shell text.
    EXPECT_EQ(dabrin::PHP_54, VersionOf(FakePhp(dir, "my php's dir/php", "echo 'PHP 5.4.45 (cli)'")));
    EXPECT_EQ(dabrin::PHP_53, VersionOf(dir.Join("missing")));
    EXPECT_EQ(dabrin::PHP_53, VersionOf("php"));  // the real PHP 8
}

TEST(PhpEnvironmentClass, NothingRunsWhenManualOrNotInstalled) {
    qvn_test::TempDirClass dir("php-manual");
    wxString marker = dir.Join("ran");
    wxString php = FakePhp(dir, "php", "touch '" + std::string(marker.fn_str()) + "'\necho 'PHP 5.4.45 (cli)'");
    // The values are path, version, IsAuto and Installed. Manual mode keeps PHP_54, while the
    // automatic but not installed one below falls back to PHP_53.
    qvn::PhpEnvironmentClass manual{php, dabrin::PHP_54, false, true};
    manual.AutoDetermine();
    EXPECT_EQ(dabrin::PHP_54, manual.Version);
    qvn::PhpEnvironmentClass absent{php, dabrin::PHP_54, true, false};
    absent.AutoDetermine();
    EXPECT_EQ(dabrin::PHP_53, absent.Version);
    // Has to be checked before the load below, which does run the fake and creates the marker.
    EXPECT_FALSE(wxFileExists(marker));

    // Automatic with PHP installed: the executable's report wins over the key.
    PathFirstClass path(dir.Path());
    qvn::EnvironmentClass environment;
    environment.LoadFromConfig(
        ConfigFrom("[Environment]\nPhpVersion=1\nPhpVersionIsAuto=1\nPhpInstalled=1\nPhpExecutablePath=php\n").get());
    EXPECT_EQ(dabrin::PHP_54, environment.Php.Version);
    EXPECT_TRUE(wxFileExists(marker));
}

TEST(PhpEnvironmentClass, AHangingExecutableIsKilledWithItsGroupAtTheTimeLimit) {
    qvn_test::TempDirClass dir("php-hang");
    wxString pids = dir.Join("pids");
    std::string file(pids.fn_str());
    // The script records its own process id and that of a background sleep, then waits. Killing
    // just the shell would leave the sleep running for 30 seconds with the inherited output still
    // open.
    wxString php = FakePhp(dir, "php", "echo $$ > '" + file + "'\nsleep 30 &\necho $! >> '" + file + "'\nwait");
    int old = qvn::PhpEnvironmentClass::VersionTimeLimitMs;
    // The limit is static and shared by all objects, so it is put back right after the call,
    // before an assertion can leave the test.
    qvn::PhpEnvironmentClass::VersionTimeLimitMs = 300;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dabrin::PHP_53, VersionOf(php));
    qvn::PhpEnvironmentClass::VersionTimeLimitMs = old;
    // Five seconds is far above the 300 ms limit and far below the 30 second sleep, so a slow
    // machine passes but waiting for the sleep fails.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    std::ifstream in(file);
    long shell = 0, sleeper = 0;
    in >> shell >> sleeper;
    // An id of 0 means that the script did not get to write it. Gone would then find no such
    // process and pass for nothing.
    ASSERT_GT(shell, 0);
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(Gone(shell));
    EXPECT_TRUE(Gone(sleeper));
}
