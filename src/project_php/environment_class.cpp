/*
 * Keeps the settings for PHP, Apache and the web browsers, with defaults by operating system and
 * storage in a wxConfig. Init sets the defaults first; LoadFromConfig then overrides what the
 * configuration holds, and SaveToConfig writes the same keys back. While the PHP version is on
 * automatic, loading also runs the PHP executable with "-v" in a child process and searches its
 * output, so a load can block up to the time limit.
 */
#include "project_php/environment_class.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <chrono>
#include <string>

#include <wx/config.h>
#include <wx/utils.h>

// Handed to posix_spawnp so that the child gets this process's environment, PATH included.
extern char** environ;

namespace qvn {

namespace {

struct DefaultBrowser {
    const char* Name;
    const char* Path;
};

// The order of a table becomes the order of the browser list, and an entry is added whether or not
// the program exists at its path.
const DefaultBrowser MAC_BROWSERS[] = {
    {"Safari", "/Applications/Safari.app/Contents/MacOS/Safari"},
    {"Mozilla Firefox", "/Applications/Firefox.app/Contents/MacOS/firefox"},
    {"Google Chrome", "/Applications/Google Chrome.app/Contents/MacOS/Google Chrome"},
    {"Opera", "/Applications/Opera.app/Contents/MacOS/Opera"},
};
// "~" stands for the user's home directory.
const DefaultBrowser WINDOWS_BROWSERS[] = {
    {"Mozilla Firefox", "C:\\Program Files (x86)\\Mozilla Firefox\\firefox.exe"},
    {"Google Chrome", "~\\AppData\\Local\\Google\\Chrome\\Application\\chrome.exe"},
    {"Internet Explorer", "C:\\Program Files (x86)\\Internet Explorer\\iexplore.exe"},
    {"Opera", "C:\\Program Files (x86)\\Opera\\opera.exe"},
    {"Safari", "C:\\Program Files (x86)\\Safari\\Safari.exe"},
};
const DefaultBrowser LINUX_BROWSERS[] = {
    {"Mozilla Firefox", "/usr/bin/firefox"},
    {"Google Chrome", "/usr/bin/google-chrome"},
    {"Opera", "/usr/bin/opera"},
};

enum SystemFamily { OTHER_SYSTEM, MAC_SYSTEM, WINDOWS_SYSTEM, LINUX_SYSTEM };

SystemFamily FamilyOf(wxOperatingSystemId system) {
    // wxOS_MAC is a mask over several system ids, hence the bit test. The other families are
    // single ids compared exactly, so a different Unix ends up as OTHER_SYSTEM and gets no
    // defaults.
    if (system & wxOS_MAC) {
        return MAC_SYSTEM;
    }
    if (system == wxOS_WINDOWS_NT) {
        return WINDOWS_SYSTEM;
    }
    if (system == wxOS_UNIX_LINUX) {
        return LINUX_SYSTEM;
    }
    return OTHER_SYSTEM;
}

wxOperatingSystemId RunningSystem() {
    return wxPlatformInfo::Get().GetOperatingSystemId();
}

// The number after "WebBrowser_" in a group name; groups without one sort last.
long GroupNumber(const wxString& group, const wxString& prefix) {
    long number = 0;
    // "WebBrowser_10" leaves "10". The group must contain the prefix, which LoadFromConfig makes
    // sure of when it collects the groups.
    wxString rest = group.Mid(group.Find(prefix) + prefix.length());
    return rest.ToLong(&number) && number >= 0 ? number : LONG_MAX;
}

// Lists the groups directly below the current path, so the caller sets the path first. The names
// are collected before use because deleting groups during the enumeration would disturb its
// cookie.
std::vector<wxString> SubgroupsOf(wxConfigBase* config) {
    std::vector<wxString> groups;
    wxString group;
    long cookie = 0;
    for (bool more = config->GetFirstGroup(group, cookie); more; more = config->GetNextGroup(group, cookie)) {
        groups.push_back(group);
    }
    return groups;
}

void DeleteGroupsContaining(wxConfigBase* config, const wxString& text) {
    wxString oldPath = config->GetPath();
    // SetPath changes state shared by every user of the config object, so the old path is put back
    // at the end.
    config->SetPath("Environment");
    for (const wxString& group : SubgroupsOf(config)) {
        if (group.Contains(text)) {
            config->DeleteGroup(group);
        }
    }
    config->SetPath(oldPath);
}

// Runs argv with standard input closed and standard error discarded, in its
// own process group, and collects its standard output until it ends or the
// time limit passes; then its group is killed and reaped.
std::string RunForOutput(const std::string& program, const std::vector<std::string>& args, int timeLimitMs) {
    int pipeFds[2];
    // With O_CLOEXEC neither pipe end leaks into a spawned program. The child's own output
    // survives because the copy made by dup2 on descriptor 1 does not carry the flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return std::string();
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 makes the child the leader of a new group whose id is its pid, so the kill below
    // reaches its descendants but not this process. The empty mask and default signal actions keep
    // the child from inheriting signals blocked or ignored here.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);

    std::vector<char*> argv;
    // The pointers refer into program and args, which outlive the spawn; the const_cast only
    // satisfies the signature.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The "p" variant searches PATH for a name without a slash, which the default "php" relies on.
    // Failure comes back as the return value, not through errno.
    int spawned = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // While this process held the write end, read would never report the end of the output.
    close(pipeFds[1]);
    std::string output;
    if (spawned != 0) {
        close(pipeFds[0]);
        return output;
    }

    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
    bool exited = false;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd readable = {pipeFds[0], POLLIN, 0};
        // A short wait, so that the end of a child whose descendants still
        // hold the pipe is seen too.
        int ready = poll(&readable, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
        if (ready > 0) {
            char buffer[4096];
            ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n > 0) {
                output.append(buffer, static_cast<size_t>(n));
                // Past 1 MiB reading stops and the child is killed, which bounds the memory a
                // chatty program can take.
                if (output.size() > 1024 * 1024) {
                    break;
                }
                continue;
            }
            if (n == 0) {
                break;  // end of output
            }
        }
        int status = 0;
        // WNOHANG only asks whether the child has ended. Once it is reaped here, the flag prevents
        // a second waitpid on the same pid.
        if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            // What the child wrote before it ended is still in the pipe.
            fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
            char buffer[4096];
            ssize_t n;
            // The pipe is non-blocking by now, so the loop ends when it is drained even if a
            // descendant still holds the write end.
            while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
                output.append(buffer, static_cast<size_t>(n));
            }
            break;
        }
    }
    close(pipeFds[0]);
    // The negative pid addresses the whole group. This also ends a child that closed its output
    // but kept running.
    kill(-pid, SIGKILL);
    if (!exited) {
        // After SIGKILL the blocking wait is short, and without it the child would remain as a
        // zombie.
        waitpid(pid, nullptr, 0);
    }
    return output;
}

}  // namespace

// Shared by all objects. When the limit passes, the output received so far is still searched for a
// version.
int PhpEnvironmentClass::VersionTimeLimitMs = 5000;

void PhpEnvironmentClass::Init() {
    Init(RunningSystem());
}

void PhpEnvironmentClass::Init(wxOperatingSystemId system) {
    switch (FamilyOf(system)) {
        case MAC_SYSTEM:
        case LINUX_SYSTEM:
            PhpExecutablePath = "php";
            break;
        case WINDOWS_SYSTEM:
            // php-win.exe is the PHP build that opens no console window.
            PhpExecutablePath = "php-win.exe";
            break;
        case OTHER_SYSTEM:
            break;
    }
}

void PhpEnvironmentClass::AutoDetermine() {
    if (!IsAuto) {
        return;
    }
    // Set before the checks, so that a missing PHP, empty output or any other version, such as
    // "PHP 7.4", ends as 5.3.
    Version = dabrin::PHP_53;
    if (NotInstalled()) {
        return;
    }
    wxString output = wxString::FromUTF8(
        RunForOutput(std::string(PhpExecutablePath.fn_str()), {"-v"}, VersionTimeLimitMs).c_str());
    // The '\0' turns off wxSplit's escape character; with the default, a backslash before a line
    // break would join two lines.
    wxArrayString lines = wxSplit(output, '\n', '\0');
    for (const wxString& line : lines) {
        if (line.Contains("PHP 5.3")) {
            Version = dabrin::PHP_53;
            return;
        }
        if (line.Contains("PHP 5.4")) {
            Version = dabrin::PHP_54;
            return;
        }
    }
}

// Building the strings from their raw characters gives the object its own buffers, sharing none
// with the arguments; the copy constructor and the assignment do the same.
WebBrowserClass::WebBrowserClass(const wxString& name, const wxFileName& fullPath)
    : Name(name.wc_str()), FullPath(wxString(fullPath.GetFullPath().wc_str())) {}

WebBrowserClass::WebBrowserClass(const WebBrowserClass& src)
    : Name(src.Name.wc_str()), FullPath(wxString(src.FullPath.GetFullPath().wc_str())) {}

WebBrowserClass& WebBrowserClass::operator=(const WebBrowserClass& src) {
    if (this != &src) {
        Name = wxString(src.Name.wc_str());
        FullPath = wxFileName(wxString(src.FullPath.GetFullPath().wc_str()));
    }
    return *this;
}

// These values hold until Init or LoadFromConfig runs; the browser list is filled only there.
EnvironmentClass::EnvironmentClass() {
    Php.Version = dabrin::PHP_53;
    Php.IsAuto = true;
    Php.Installed = false;
}

void EnvironmentClass::Init() {
    Init(RunningSystem());
}

void EnvironmentClass::Init(wxOperatingSystemId system) {
    Php.Init(system);
    // The defaults replace the list, so that a reload does not repeat them.
    WebBrowsers.clear();
    AddDefaultWebBrowsers(system);
}

void EnvironmentClass::AddDefaultWebBrowsers() {
    AddDefaultWebBrowsers(RunningSystem());
}

void EnvironmentClass::AddDefaultWebBrowsers(wxOperatingSystemId system) {
    auto add = [this](const DefaultBrowser* begin, const DefaultBrowser* end) {
        for (const DefaultBrowser* browser = begin; browser != end; ++browser) {
            wxString path(browser->Path);
            if (path.StartsWith("~")) {
                // Mid(1) drops just the tilde: with the home "C:\Users\me", "~\AppData" becomes
                // "C:\Users\me\AppData".
                path = wxGetHomeDir() + path.Mid(1);
            }
            WebBrowsers.emplace_back(browser->Name, wxFileName(path));
        }
    };
    switch (FamilyOf(system)) {
        case MAC_SYSTEM:
            add(std::begin(MAC_BROWSERS), std::end(MAC_BROWSERS));
            break;
        case WINDOWS_SYSTEM:
            add(std::begin(WINDOWS_BROWSERS), std::end(WINDOWS_BROWSERS));
            break;
        case LINUX_SYSTEM:
            add(std::begin(LINUX_BROWSERS), std::end(LINUX_BROWSERS));
            break;
        case OTHER_SYSTEM:
            break;
    }
}

void EnvironmentClass::LoadFromConfig(wxConfigBase* config) {
    if (!config) {
        return;
    }
    // Read leaves the variable alone when the key is missing, so the values set by Init survive an
    // empty or partial configuration.
    config->Read("Environment/PhpExecutablePath", &Php.PhpExecutablePath);
    config->Read("Environment/PhpVersionIsAuto", &Php.IsAuto);
    // Stored as 1 for 5.3 and 2 for 5.4, independent of the enum's values. A missing key stays 0
    // and, like any other number, keeps the current version.
    long version = 0;
    config->Read("Environment/PhpVersion", &version);
    if (version == 1) {
        Php.Version = dabrin::PHP_53;
    } else if (version == 2) {
        Php.Version = dabrin::PHP_54;
    }
    config->Read("Environment/PhpInstalled", &Php.Installed);
    if (Php.IsAuto) {
        // Has to follow the reads of the path and the installed flag, as detection uses both. Its
        // result replaces the stored version.
        Php.AutoDetermine();
    }

    wxString httpdPath;
    config->Read("Environment/ApacheHttpdPath", &httpdPath);
    // Read before the group loop, which takes virtual hosts only in manual configuration.
    config->Read("Environment/ManualConfiguration", &Apache.ManualConfiguration);
    if (!httpdPath.empty()) {
        Apache.SetHttpdPath(httpdPath);
    }

    wxString oldPath = config->GetPath();
    config->SetPath("Environment");
    std::vector<wxString> groups = SubgroupsOf(config);
    // Without any stored group the default browsers from Init stay in the list.
    if (!groups.empty()) {
        WebBrowsers.clear();
    }
    // The configuration lists groups in its own order (sorted as text, so
    // that 10 comes before 2): the browsers go by their number.
    const wxString browserPrefix = "WebBrowser_";
    std::vector<wxString> browserGroups;
    for (const wxString& group : groups) {
        if (group.Contains(browserPrefix)) {
            browserGroups.push_back(group);
        } else if (group.Contains("VirtualHost_") && Apache.ManualConfiguration) {
            wxString root = config->Read(group + "/RootDirectory", wxEmptyString);
            wxString host = config->Read(group + "/HostName", wxEmptyString);
            Apache.SetVirtualHostMapping(root, host);
        }
    }
    // Groups "WebBrowser_10" and "WebBrowser_2" come out as 2, then 10. A stable sort keeps groups
    // with equal or unreadable numbers in the configuration's order.
    std::stable_sort(browserGroups.begin(), browserGroups.end(), [&](const wxString& a, const wxString& b) {
        return GroupNumber(a, browserPrefix) < GroupNumber(b, browserPrefix);
    });
    for (const wxString& group : browserGroups) {
        wxString name = config->Read(group + "/Name", wxEmptyString);
        wxString path = config->Read(group + "/Path", wxEmptyString);
        WebBrowsers.emplace_back(name, wxFileName(path));
    }
    config->SetPath(oldPath);
}

void EnvironmentClass::SaveToConfig(wxConfigBase* config) const {
    if (!config) {
        return;
    }
    config->Write("Environment/PhpExecutablePath", Php.PhpExecutablePath);
    config->Write("Environment/PhpVersionIsAuto", Php.IsAuto);
    // Counterpart of the mapping in LoadFromConfig; any version but 5.3 is written as 2.
    config->Write("Environment/PhpVersion", Php.Version == dabrin::PHP_53 ? 1 : 2);
    config->Write("Environment/PhpInstalled", Php.Installed);
    config->Write("Environment/ApacheHttpdPath", Apache.GetHttpdPath());
    config->Write("Environment/ManualConfiguration", Apache.ManualConfiguration);

    // The old groups go first: when five browsers were stored and three remain, WebBrowser_3 and
    // WebBrowser_4 would otherwise return at the next load.
    DeleteGroupsContaining(config, "WebBrowser_");
    for (size_t i = 0; i < WebBrowsers.size(); ++i) {
        config->Write(wxString::Format("Environment/WebBrowser_%d/Name", static_cast<int>(i)), WebBrowsers[i].Name);
        config->Write(wxString::Format("Environment/WebBrowser_%d/Path", static_cast<int>(i)),
                      WebBrowsers[i].FullPath.GetFullPath());
    }
    // Outside manual configuration the stored virtual hosts stay as they are, and LoadFromConfig
    // skips them.
    if (Apache.ManualConfiguration) {
        DeleteGroupsContaining(config, "VirtualHost_");
        int i = 0;
        for (const auto& mapping : Apache.GetVirtualHostMappings()) {
            config->Write(wxString::Format("Environment/VirtualHost_%d/RootDirectory", i), mapping.first);
            config->Write(wxString::Format("Environment/VirtualHost_%d/HostName", i), mapping.second);
            ++i;
        }
    }
}

// The first browser with exactly this name wins, case included. When none matches, fullPath keeps
// its value.
bool EnvironmentClass::FindBrowserByName(const wxString& name, wxFileName& fullPath) const {
    for (const WebBrowserClass& browser : WebBrowsers) {
        if (browser.Name == name) {
            fullPath = browser.FullPath;
            return true;
        }
    }
    return false;
}

std::vector<wxString> EnvironmentClass::BrowserNames() const {
    std::vector<wxString> names;
    for (const WebBrowserClass& browser : WebBrowsers) {
        names.push_back(browser.Name);
    }
    return names;
}

}  // namespace qvn
