/*
 * Turns an Apache configuration into a table from document root to site URL, then uses it to give
 * the URL of a local path. SetHttpdPath resets the state and starts a recursive parse:
 * ParseApacheConfigFile tells files, wildcards and directories apart, ParseEntries hands each
 * directory entry back to it, and ParseFile reads directives and follows includes. The whole
 * recursion shares ServerRoot, ListenPort and IncludeChain, so a value set in one file holds for
 * what is read after it. GetUrl adds the Listen port only at lookup, when parsing is over.
 */
#include "project_php/apache_class.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <wx/convauto.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textfile.h>

namespace qvn {

namespace {

// Configuration files larger than this are not read.
constexpr wxFileOffset MAX_CONFIG_FILE_BYTES = 16 * 1024 * 1024;

// Whether the lower-cased line starts with the directive's whole name: the
// keyword followed by the end of the line, white space or (for a section
// tag) ">".
bool IsDirective(const wxString& lower, const char* keyword) {
    // The check on the next character keeps "include" from matching an "includeoptional" line,
    // while "<virtualhost>" still counts as the bare tag.
    wxString name(keyword);
    if (!lower.StartsWith(name)) {
        return false;
    }
    if (lower.length() == name.length()) {
        return true;
    }
    wxUniChar next = lower[name.length()];
    return next == ' ' || next == '\t' || (name[0] == '<' && next == '>');
}

// The line must already be known to start with the keyword, since only its length is used; the
// value keeps its original case.
wxString ValueAfter(const wxString& line, const char* keyword) {
    wxString value = line.Mid(wxString(keyword).length());
    value.Trim(false).Trim(true);
    return value;
}

wxString Unquoted(wxString value) {
    value.Replace("\"", "");
    value.Replace("'", "");
    return value;
}

// A whole decimal number from 0 to 65535, or -1.
int PortNumber(const wxString& text) {
    // Five digits at most keep the sum within 99999, so it cannot overflow; "65536" gets through
    // the loop and fails the final range test.
    if (text.empty() || text.length() > 5) {
        return -1;
    }
    long port = 0;
    for (wxUniChar c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        port = port * 10 + (c.GetValue() - '0');
    }
    return port <= 65535 ? static_cast<int>(port) : -1;
}

// Resolves symbolic links so that two spellings of one file compare equal in IncludeChain. A path
// that cannot be resolved comes back unchanged; realpath allocates the buffer, hence the free.
wxString Canonical(const wxString& path) {
    char* resolved = realpath(path.fn_str(), nullptr);
    if (!resolved) {
        return path;
    }
    wxString result = wxString::FromUTF8(resolved);
    free(resolved);
    return result;
}

wxString WithSeparator(wxString path) {
    if (!path.EndsWith(wxFILE_SEP_PATH)) {
        path += wxFILE_SEP_PATH;
    }
    return path;
}

wxString ForMatching(const wxString& path) {
    return wxFileName::IsCaseSensitive() ? path : path.Lower();
}

}  // namespace

ApacheClass::ApacheClass() : ManualConfiguration(false), ListenPort(0) {}

ApacheClass::ApacheClass(const ApacheClass& src) : DirectoryWalkerClass(), ManualConfiguration(false), ListenPort(0) {
    Copy(src);
}

ApacheClass& ApacheClass::operator=(const ApacheClass& src) {
    // Copy clears the target's mappings before reading the source's, so self-assignment would lose
    // them all.
    if (this != &src) {
        Copy(src);
    }
    return *this;
}

void ApacheClass::Copy(const ApacheClass& src) {
    ManualConfiguration = src.ManualConfiguration;
    // Going through wc_str builds each string from its characters, so the copy shares no buffer
    // with the source.
    HttpdPath = wxString(src.HttpdPath.wc_str());
    ServerRoot = wxString(src.ServerRoot.wc_str());
    ListenPort = src.ListenPort;
    ClearMappings();
    for (const auto& mapping : src.VirtualHostMappings) {
        VirtualHostMappings[wxString(mapping.first.wc_str())] = wxString(mapping.second.wc_str());
    }
    for (const wxString& root : src.MainServerRoots) {
        MainServerRoots.insert(wxString(root.wc_str()));
    }
}

bool ApacheClass::Walk(const wxString& file) {
    wxString original = wxString(wxFILE_SEP_PATH) + "original" + wxFILE_SEP_PATH;
    if (file.Contains(original)) {
        return false;
    }
    return file.EndsWith("httpd.conf") || file.EndsWith("apache2.conf");
}

bool ApacheClass::SetHttpdPath(const wxString& httpdPath) {
    // The path is stored even when nothing is parsed: with manual configuration, or a file name
    // Walk rejects, the existing mappings stay and the result is false.
    HttpdPath = httpdPath;
    if (ManualConfiguration || !Walk(httpdPath)) {
        return false;
    }
    ClearMappings();
    // Apache's ServerRoot when the directive is absent: the main file's directory.
    ServerRoot = wxFileName(httpdPath).GetPath(wxPATH_GET_VOLUME);
    ListenPort = 0;
    IncludeChain.clear();
    ParseApacheConfigFile(httpdPath, 0);
    IncludeChain.clear();
    return !VirtualHostMappings.empty();
}

void ApacheClass::ParseApacheConfigFile(const wxString& path, int depth) {
    if (depth > MAX_INCLUDE_DEPTH) {
        return;
    }
    // An existing file is tested first, so a name that really contains "*" is read as a file and
    // not expanded.
    if (wxFileName::FileExists(path)) {
        ParseFile(path, depth);
    } else if (path.Contains("*")) {
        wxFileName name(path);
        ParseEntries(name.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR), name.GetFullName(), depth);
    } else if (wxFileName::DirExists(path)) {
        ParseEntries(WithSeparator(path), wxEmptyString, depth);
    }
}

// The directory must end with a separator, because entry names are appended to it directly. A
// directory already on the chain is skipped, which stops loops through symbolic links.
void ApacheClass::ParseEntries(const wxString& directory, const wxString& pattern, int depth) {
    wxString canonical = Canonical(directory);
    if (std::find(IncludeChain.begin(), IncludeChain.end(), canonical) != IncludeChain.end()) {
        return;
    }
    if (!wxFileName::DirExists(directory) || !wxFileName::IsDirReadable(directory)) {
        return;
    }
    // Names are collected first so that the directory handle is closed before the recursion opens
    // further files and directories.
    std::vector<wxString> names;
    {
        wxLogNull noLog;
        wxDir dir(directory);
        if (!dir.IsOpened()) {
            return;
        }
        wxString name;
        for (bool more = dir.GetFirst(&name, pattern, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
             more = dir.GetNext(&name)) {
            names.push_back(name);
        }
    }
    // Apache reads the entries in name order.
    std::sort(names.begin(), names.end());
    IncludeChain.push_back(canonical);
    for (const wxString& name : names) {
        ParseApacheConfigFile(directory + name, depth + 1);
    }
    IncludeChain.pop_back();
}

void ApacheClass::ParseFile(const wxString& path, int depth) {
    wxString canonical = Canonical(path);
    if (std::find(IncludeChain.begin(), IncludeChain.end(), canonical) != IncludeChain.end()) {
        return;
    }
    wxTextFile file;
    {
        wxLogNull noLog;
        wxFileName name(path);
        if (!name.IsFileReadable() || name.GetSize() == wxInvalidSize ||
            name.GetSize() > wxULongLong(MAX_CONFIG_FILE_BYTES) || !file.Open(path, wxConvAuto())) {
            return;
        }
    }
    // The chain holds just what is being read now, so a file may be included twice in succession
    // but not from within itself. Every early return comes before this push, which keeps it paired
    // with the pop.
    IncludeChain.push_back(canonical);

    wxString serverName, documentRoot, port;
    bool inVirtualHost = false;
    bool inIfModule = false;
    bool https = false;
    // Records the pending root and host, then clears them so that the same pair is not mapped
    // again on the next line or at the closing tag.
    auto map = [&]() {
        wxString host = serverName;
        if (https && !host.StartsWith("https://") && !host.StartsWith("http://")) {
            host = "https://" + host;
        }
        SetVirtualHostMapping(documentRoot, host);
        if (!inVirtualHost) {
            // Must follow SetVirtualHostMapping, which removes the root from this set.
            MainServerRoots.insert(RootKey(documentRoot));
        }
        serverName.clear();
        documentRoot.clear();
        port.clear();
    };

    for (size_t i = 0; i < file.GetLineCount(); ++i) {
        wxString line = file[i];
        line.Trim(false).Trim(true);
        wxString lower = line.Lower();
        if (IsDirective(lower, "<ifmodule")) {
            inIfModule = true;
        } else if (lower.StartsWith("</ifmodule>")) {
            inIfModule = false;
        } else if (!inIfModule) {
            if (IsDirective(lower, "<virtualhost")) {
                serverName.clear();
                documentRoot.clear();
                port.clear();
                https = false;
                inVirtualHost = true;
                // Searching from the end finds the port after the address: "<VirtualHost *:8080>"
                // gives "8080". Port 443 becomes the https scheme instead, and 80 or a non-number
                // such as "*" leaves the port empty.
                int colon = line.Find(':', true);
                if (colon != wxNOT_FOUND) {
                    wxString text = line.Mid(colon + 1).BeforeFirst('>');
                    text.Trim(true);
                    int number = PortNumber(text);
                    if (number == 443) {
                        https = true;
                    } else if (number >= 0 && number != 80) {
                        port = text;
                    }
                }
            } else if (lower.StartsWith("</virtualhost>")) {
                // A site without ServerName answers every name: localhost.
                if (inVirtualHost && !documentRoot.empty()) {
                    serverName = port.empty() ? wxString("localhost") : "localhost:" + port;
                    map();
                }
                serverName.clear();
                documentRoot.clear();
                inVirtualHost = false;
                https = false;
            } else if (IsDirective(lower, "serverroot")) {
                // Affects only relative includes that come later; earlier ones resolve against the
                // main file's directory.
                ServerRoot = Unquoted(ValueAfter(line, "serverroot"));
            } else if (IsDirective(lower, "include") || IsDirective(lower, "includeoptional")) {
                const char* keyword = IsDirective(lower, "include") ? "include" : "includeoptional";
                wxString value = Unquoted(ValueAfter(line, keyword));
                if (!value.empty()) {
                    ParseApacheConfigFile(ResolveIncludePath(value), depth + 1);
                }
            } else if (IsDirective(lower, "servername")) {
                serverName = ValueAfter(line, "servername");
                // A name that carries its own port keeps it once.
                wxString host = serverName.Contains("://") ? serverName.AfterFirst(':').Mid(2) : serverName;
                if (inVirtualHost && !port.empty() && !host.Contains(":")) {
                    serverName += ":" + port;
                }
            } else if (IsDirective(lower, "documentroot")) {
                documentRoot = Unquoted(ValueAfter(line, "documentroot"));
            } else if (IsDirective(lower, "listen")) {
                wxString value = ValueAfter(line, "listen").BeforeFirst(' ').BeforeFirst('\t');
                if (value.Contains(":")) {
                    value = value.AfterLast(':');
                }
                ListenPort = std::max(0, PortNumber(value));
            }
        }
        // Checked after every line because ServerName and DocumentRoot may come in either order
        // inside a virtual host; the mapping waits until both are known. Outside one, the root is
        // mapped at once to localhost, whatever ServerName said.
        if (!documentRoot.empty()) {
            if (!inVirtualHost) {
                serverName = "localhost";
                map();
            } else if (!serverName.empty()) {
                map();
            }
        }
    }
    IncludeChain.pop_back();
}

wxString ApacheClass::ResolveIncludePath(wxString includePath) const {
    wxString root = ServerRoot;
    root.Replace("/", wxString(wxFILE_SEP_PATH));
    includePath.Replace("/", wxString(wxFILE_SEP_PATH));
    wxFileName name(includePath);
    if (!name.IsAbsolute()) {
        name = wxFileName(WithSeparator(wxFileName::DirName(root).GetPath(wxPATH_GET_VOLUME)) + includePath);
    }
    return name.GetFullPath();
}

// Gives the one form used as key in both containers: absolute, with a trailing separator, so
// "/var/www" and "/var/www/" are the same root.
wxString ApacheClass::RootKey(const wxString& rootDirectory) {
    wxFileName name = wxFileName::DirName(rootDirectory);
    name.MakeAbsolute();
    return name.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

void ApacheClass::SetVirtualHostMapping(const wxString& rootDirectory, wxString hostName) {
    if (!hostName.EndsWith("/")) {
        hostName += "/";
    }
    if (!hostName.StartsWith("http://") && !hostName.StartsWith("https://")) {
        hostName = "http://" + hostName;
    }
    wxString key = RootKey(rootDirectory);
    VirtualHostMappings[key] = hostName;
    // A root given a host here no longer counts as a main-server root, so GetUrl will not add the
    // Listen port to it; ParseFile marks its own again.
    MainServerRoots.erase(key);
}

void ApacheClass::RemoveVirtualHostMapping(const wxString& rootDirectory) {
    wxString key = RootKey(rootDirectory);
    VirtualHostMappings.erase(key);
    MainServerRoots.erase(key);
}

void ApacheClass::ClearMappings() {
    VirtualHostMappings.clear();
    MainServerRoots.clear();
}

wxString ApacheClass::GetUrl(const wxString& fileOrDirPath) const {
    wxFileName name(fileOrDirPath);
    name.MakeAbsolute();
    wxString full = name.GetFullPath();
    // The added separator lets the root directory itself match its key.
    if (wxFileName::DirExists(full)) {
        full = WithSeparator(full);
    }
    wxString matching = ForMatching(full);
    for (const auto& mapping : VirtualHostMappings) {
        // The trailing separator keeps "/var/www2/a.php" from matching the root "/var/www".
        wxString key = ForMatching(WithSeparator(mapping.first));
        if (!matching.StartsWith(key)) {
            continue;
        }
        wxString url = mapping.second;
        int colon = url.Find(':', true);
        if (MainServerRoots.count(mapping.first) && ListenPort > 0 && ListenPort != 80 && colon <= 4) {
            url = url.BeforeLast('/') + wxString::Format(":%d/", ListenPort);
        }
        // The rest is cut from the path in its original case, not from the lower-cased copy used
        // for matching.
        return url + full.Mid(key.length());
    }
    return wxEmptyString;
}

}  // namespace qvn
