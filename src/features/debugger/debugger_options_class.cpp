/*
 * Translates file paths between the local machine and the debugged one, and loads and saves the
 * debugger's options, breakpoints and path mappings. Both translations use one map, local prefix
 * to remote prefix. Breakpoints and mappings are stored one per numbered configuration group, so a
 * save deletes the old groups before it writes the new ones. A load replaces both collections but
 * carries over what the configuration does not hold: the marker handle and the breakpoint id.
 */
#include "features/debugger/debugger_options_class.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include <wx/config.h>

#include "project/state/config_groups.h"

namespace qvn {

namespace {

const wxString BREAKPOINT_GROUP_PREFIX = "DebuggerBreakpoint_";
const wxString MAPPING_GROUP_PREFIX = "DebuggerMapping_";

// %XX escapes decoded; the bytes read as UTF-8 (Latin-1 when they are not).
wxString PercentDecode(const wxString& text) {
    // Escapes are decoded into bytes first and read as text only at the end, because one character
    // may span several: "%C3%A9" is two bytes but one letter.
    wxScopedCharBuffer utf8 = text.utf8_str();
    std::string in(utf8.data(), utf8.length());
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // A "%" without two hex digits behind it is copied as it stands, so stoi only sees valid
        // digits and cannot throw. The casts are needed since isxdigit is undefined for negative
        // char values.
        if (in[i] == '%' && i + 2 < in.size() && isxdigit(static_cast<unsigned char>(in[i + 1])) &&
            isxdigit(static_cast<unsigned char>(in[i + 2]))) {
            out += static_cast<char>(std::stoi(in.substr(i + 1, 2), nullptr, 16));
            // Together with the loop's own step this passes the three characters of the escape:
            // "a%20b" gives "a b".
            i += 2;
        } else {
            out += in[i];
        }
    }
    return DbgpBytesToText(out);
}

// Read leaves its target alone when the key is missing, so an absent entry keeps the new record's
// default. A field added here must be added to WriteBreakpoint too.
BreakpointWithHandleClass ReadBreakpoint(wxConfigBase& config, const wxString& group) {
    BreakpointWithHandleClass record;
    DbgpBreakpointClass& breakpoint = record.Breakpoint;
    wxString key = "/" + group + "/";
    config.Read(key + "Filename", &breakpoint.Filename);
    config.Read(key + "LineNumber", &breakpoint.LineNumber);
    config.Read(key + "IsEnabled", &breakpoint.IsEnabled);
    config.Read(key + "BreakpointType", &breakpoint.BreakpointType);
    config.Read(key + "Exception", &breakpoint.Exception);
    config.Read(key + "Expression", &breakpoint.Expression);
    config.Read(key + "Function", &breakpoint.Function);
    config.Read(key + "HitCondition", &breakpoint.HitCondition);
    config.Read(key + "HitValue", &breakpoint.HitValue);
    return record;
}

// With n = 3 the keys start with "/DebuggerBreakpoint_3/". Neither the marker handle nor the
// breakpoint id is written.
void WriteBreakpoint(wxConfigBase& config, int n, const DbgpBreakpointClass& breakpoint) {
    wxString key = wxString::Format("/%s%d/", BREAKPOINT_GROUP_PREFIX, n);
    config.Write(key + "Filename", breakpoint.Filename);
    config.Write(key + "LineNumber", breakpoint.LineNumber);
    config.Write(key + "IsEnabled", breakpoint.IsEnabled);
    config.Write(key + "BreakpointType", breakpoint.BreakpointType);
    config.Write(key + "Exception", breakpoint.Exception);
    config.Write(key + "Expression", breakpoint.Expression);
    config.Write(key + "Function", breakpoint.Function);
    config.Write(key + "HitCondition", breakpoint.HitCondition);
    config.Write(key + "HitValue", breakpoint.HitValue);
}

// Restores the configuration's path when it goes.
class RootPathClass {
public:
    // The current path belongs to the configuration object that the caller passes in, so it is
    // copied before SetPath changes it and put back on every way out of the scope.
    explicit RootPathClass(wxConfigBase& config) : Config(config), OldPath(config.GetPath()) { Config.SetPath("/"); }
    ~RootPathClass() { Config.SetPath(OldPath); }

private:
    wxConfigBase& Config;
    wxString OldPath;
};

}  // namespace

// These values stay in force for every entry that the configuration lacks at the first load.
DebuggerOptionsClass::DebuggerOptionsClass()
    : Port(DEBUGGER_DEFAULT_PORT),
      MaxChildren(100),
      MaxDepth(1),
      DoListenOnAppReady(false),
      DoBreakOnStart(false),
      DoListenOnAllAddresses(false) {}

// 0 stands for no marker, as valid handles start at 1.
BreakpointWithHandleClass::BreakpointWithHandleClass() : Handle(0) {}

// Prefixes are compared without case, but the rest of the path keeps its own. With "C:\www" mapped
// to "/var/www", "C:\WWW\Sub\a.php" becomes "/var/www/Sub/a.php". When several prefixes match, the
// first in the map's key order is used; when none does, the path comes back unchanged, backslashes
// included.
wxString MapLocalToRemote(const wxString& localPath, const std::map<wxString, wxString>& mappings) {
    wxString lower = localPath.Lower();
    for (const auto& mapping : mappings) {
        if (!mapping.first.empty() && lower.StartsWith(mapping.first.Lower())) {
            wxString remote = mapping.second + localPath.Mid(mapping.first.length());
            remote.Replace("\\", "/");
            return remote;
        }
    }
    return localPath;
}

wxFileName MapRemoteToLocal(const wxString& fileUri, const std::map<wxString, wxString>& mappings) {
    // "file:///var/www/a.php" keeps "/var/www/a.php"; "file:///D:/www/a.php"
    // gives "D:/www/a.php". The colon is looked for before decoding, so an
    // escaped one in a file name does not count.
    wxString path = fileUri.Mid(8);
    if (!path.Contains(":")) {
        path = fileUri.Mid(7);
    }
    // Decoding comes before the comparison because the mappings hold plain text: a remote folder
    // "/my site" would not match "/my%20site".
    path = PercentDecode(path);
    wxString lower = path.Lower();
    for (const auto& mapping : mappings) {
        // The remote side may be entered with backslashes, while a file URI uses slashes, so both
        // are brought to the same form for the comparison only.
        wxString remote = mapping.second.Lower();
        remote.Replace("\\", "/");
        if (!remote.empty() && lower.StartsWith(remote)) {
            path = mapping.first + path.Mid(remote.length());
            break;
        }
    }
    wxFileName file(path, wxPATH_NATIVE);
    // Neither case nor environment variables: the engine's path names one
    // file, and a "$" in it is part of its name.
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG |
                   wxPATH_NORM_SHORTCUT);
    return file;
}

void LoadDebuggerPreferences(DebuggerOptionsClass& options, wxConfigBase& config,
                             std::vector<BreakpointWithHandleClass>& breakpoints) {
    RootPathClass root(config);
    // On a later load, a missing entry keeps the option's current value, not the constructor's
    // default.
    config.Read("/Debugger/Port", &options.Port);
    config.Read("/Debugger/MaxChildren", &options.MaxChildren);
    config.Read("/Debugger/MaxDepth", &options.MaxDepth);
    config.Read("/Debugger/DoListenOnAppReady", &options.DoListenOnAppReady);
    config.Read("/Debugger/DoBreakOnStart", &options.DoBreakOnStart);
    config.Read("/Debugger/DoListenOnAllAddresses", &options.DoListenOnAllAddresses);

    std::vector<BreakpointWithHandleClass> loaded;
    for (const wxString& group : ConfigGroupsWithPrefix(config, BREAKPOINT_GROUP_PREFIX)) {
        BreakpointWithHandleClass record = ReadBreakpoint(config, group);
        auto held = std::find_if(breakpoints.begin(), breakpoints.end(), [&record](const BreakpointWithHandleClass& b) {
            return b.Breakpoint.Filename == record.Breakpoint.Filename &&
                   b.Breakpoint.LineNumber == record.Breakpoint.LineNumber;
        });
        if (held != breakpoints.end()) {
            record.Handle = held->Handle;
            record.Breakpoint.BreakpointId = held->Breakpoint.BreakpointId;
        }
        loaded.push_back(std::move(record));
    }
    breakpoints.swap(loaded);

    std::map<wxString, wxString> mappings;
    for (const wxString& group : ConfigGroupsWithPrefix(config, MAPPING_GROUP_PREFIX)) {
        wxString local = config.Read("/" + group + "/LocalPath", wxString());
        wxString remote = config.Read("/" + group + "/RemotePath", wxString());
        // A mapping with one side empty is dropped, since translating with it would cut the prefix
        // off and put nothing in its place. If two groups name the same local path, the one read
        // last wins.
        if (!local.empty() && !remote.empty()) {
            mappings[local] = remote;
        }
    }
    options.SourceCodeMappings.swap(mappings);
}

void SaveDebuggerPreferences(wxConfigBase& config, const DebuggerOptionsClass& options,
                             const std::vector<BreakpointWithHandleClass>& breakpoints) {
    RootPathClass root(config);
    config.Write("/Debugger/Port", options.Port);
    config.Write("/Debugger/MaxChildren", options.MaxChildren);
    config.Write("/Debugger/MaxDepth", options.MaxDepth);
    config.Write("/Debugger/DoListenOnAppReady", options.DoListenOnAppReady);
    config.Write("/Debugger/DoBreakOnStart", options.DoBreakOnStart);
    config.Write("/Debugger/DoListenOnAllAddresses", options.DoListenOnAllAddresses);
    // Without this, a list that shrank from five breakpoints to three would leave groups 3 and 4
    // behind, and the next load would bring them back.
    DeleteConfigGroupsWithPrefix(config, BREAKPOINT_GROUP_PREFIX);
    DeleteConfigGroupsWithPrefix(config, MAPPING_GROUP_PREFIX);
    int n = 0;
    for (const BreakpointWithHandleClass& record : breakpoints) {
        WriteBreakpoint(config, n++, record.Breakpoint);
    }
    n = 0;
    for (const auto& mapping : options.SourceCodeMappings) {
        wxString key = wxString::Format("/%s%d/", MAPPING_GROUP_PREFIX, n++);
        config.Write(key + "LocalPath", mapping.first);
        config.Write(key + "RemotePath", mapping.second);
    }
    config.Flush();
}

void DeleteConfigGroupsWithPrefix(wxConfigBase& config, const wxString& prefix) {
    for (const wxString& name : ConfigGroupsWithPrefix(config, prefix)) {
        // The name has no leading slash, so it is resolved against the current path;
        // SaveDebuggerPreferences has set that to the root beforehand.
        config.DeleteGroup(name);
    }
}

}  // namespace qvn
