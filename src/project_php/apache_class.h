// What the system knows of the local Apache HTTP server: which document-root
// directory it serves under which URL. The mappings are read from the Apache
// configuration files (automatic mode) or entered by the user (manual mode).
// The class is also the directory walker that tells Apache configuration
// files apart during a background scan of a directory tree.
//
// Reading follows Include and IncludeOptional (files, directories, globs read
// in name order), guarded against loops by the canonical paths on the include
// chain and a depth limit. ServerRoot defaults to the main file's directory,
// as on Debian where the directive is commented out. A virtual host with a
// DocumentRoot and no ServerName is served as "localhost". Unreadable, missing
// or binary files are skipped; nothing is reported.
//
// Keys are full directory paths ending in a separator, compared with the
// file system's own case rule (case-sensitive on Linux).
//
// Threads: one thread at a time, no lock; copies are deep.
#pragma once

#include <map>
#include <set>
#include <vector>

#include <wx/string.h>

#include "project/files/directory.h"

namespace qvn {

class ApacheClass : public DirectoryWalkerClass {
public:
    ApacheClass();
    ApacheClass(const ApacheClass& src);
    ApacheClass& operator=(const ApacheClass& src);

    // Remembers the configuration file and, in automatic mode, reads it.
    // True when at least one mapping exists afterwards.
    bool SetHttpdPath(const wxString& httpdPath);
    wxString GetHttpdPath() const { return HttpdPath; }

    // The URL under which Apache serves the file or directory; empty when no
    // mapping covers it. Listen's port is added only to the main server's
    // mappings (those made outside <VirtualHost>).
    wxString GetUrl(const wxString& fileOrDirPath) const;

    // Adds or replaces one mapping: the host gets a final "/" and, unless it
    // has a scheme, "http://".
    void SetVirtualHostMapping(const wxString& rootDirectory, wxString hostName);
    void RemoveVirtualHostMapping(const wxString& rootDirectory);
    void ClearMappings();
    std::map<wxString, wxString> GetVirtualHostMappings() const { return VirtualHostMappings; }

    void Copy(const ApacheClass& src);

    // True for a path ending in "httpd.conf" or "apache2.conf" that has no
    // directory named "original" on it.
    bool Walk(const wxString& file) override;

    // The key a root directory is stored under: its full path, a separator at the end.
    static wxString RootKey(const wxString& rootDirectory);

    bool ManualConfiguration;
    std::map<wxString, wxString> VirtualHostMappings;
    wxString HttpdPath;
    wxString ServerRoot;
    int ListenPort;

    // Include nesting deeper than this is not followed (Apache's own limit).
    static constexpr int MAX_INCLUDE_DEPTH = 128;

private:
    void ParseApacheConfigFile(const wxString& path, int depth);
    void ParseFile(const wxString& path, int depth);
    void ParseEntries(const wxString& directory, const wxString& pattern, int depth);
    wxString ResolveIncludePath(wxString includePath) const;

    // Keys of the mappings made outside <VirtualHost>, to which GetUrl adds
    // ListenPort.
    std::set<wxString> MainServerRoots;
    // Canonical paths of the files being read, outermost first.
    std::vector<wxString> IncludeChain;
};

}  // namespace qvn
