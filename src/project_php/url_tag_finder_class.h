// The URL routes that the framework detectors found (table url_tags of the
// detector database "detectors.db"), and the queries over them that pick
// routes by URL within a set of source directories.
//
// Errors: a failed query is caught and answers what was read before it
// (nothing shown to the user). Threads: the thread that owns the session.
#pragma once

#include <string>
#include <vector>

#include <soci/soci.h>
#include <wx/filename.h>
#include <wx/uri.h>

#include "project/db/sqlite_result_class.h"

namespace qvn {

// One detected URL route: the URL and the controller file, class and method
// behind it. Copies share no string buffers.
class UrlTagClass {
public:
    UrlTagClass() = default;
    UrlTagClass(const UrlTagClass& other) { Copy(other); }
    UrlTagClass& operator=(const UrlTagClass& other) {
        Copy(other);
        return *this;
    }
    void Copy(const UrlTagClass& other);
    // The URL parsed from an empty text, and empty names.
    void Reset();

    wxURI Url;
    wxFileName FileName;
    wxString ClassName;
    wxString MethodName;
};

class UrlTagFinderClass : public SqliteFinderClass {
public:
    // Works on the open detector-database session (not owned).
    explicit UrlTagFinderClass(soci::session& session) : SqliteFinderClass(session) {}

    // The first route with exactly that URL in one of the source directories
    // into out; false, out unchanged, when there is none or no directory.
    bool FindByUrl(const wxURI& url, const std::vector<wxFileName>& sourceDirs, UrlTagClass& out);

    // Appends the routes whose URL contains the text literally ("%", "_" and
    // "'" are no wildcards), within the source directories, at most 100, in
    // the database's order. No directory matches nothing.
    void FilterUrls(const wxString& text, const std::vector<wxFileName>& sourceDirs, std::vector<UrlTagClass>& out);

    // The first route of that class and method; false when there is none or
    // no directory.
    bool FindByClassMethod(const wxString& className, const wxString& methodName,
                           const std::vector<wxFileName>& sourceDirs, UrlTagClass& out);
    // The number of routes in the directories; 0 without directories or on an error.
    int Count(const std::vector<wxFileName>& sourceDirs);
    // The distinct controller names, and the distinct methods of one
    // controller, in the database's order.
    std::vector<wxString> AllControllerNames(const std::vector<wxFileName>& sourceDirs);
    std::vector<wxString> AllMethodNames(const wxString& className, const std::vector<wxFileName>& sourceDirs);
    // Appends every route of that controller file; true when there was one.
    bool FilterByFullPath(const wxString& fullPath, const std::vector<wxFileName>& sourceDirs,
                          std::vector<UrlTagClass>& out);

private:
    // Runs the route query with the condition and its bound values, then the
    // directory list; appends up to limit rows (0: no limit).
    bool Query(const std::string& condition, const std::vector<std::string>& values,
               const std::vector<wxFileName>& sourceDirs, size_t limit, std::vector<UrlTagClass>& out);
    // The first column of a one-column query over the same tables.
    std::vector<std::string> Column(const std::string& select, const std::string& condition,
                                    const std::vector<std::string>& values, const std::vector<wxFileName>& sourceDirs);
};

// A configuration file of a project with its display label.
class ConfigTagClass {
public:
    wxString Label;
    wxFileName ConfigFileName;

    // The label as a menu item's text: every "&" doubled.
    wxString MenuLabel() const;
};

class ConfigTagFinderClass : public SqliteFinderClass {
public:
    // Works on the open detector-database session (not owned).
    explicit ConfigTagFinderClass(soci::session& session) : SqliteFinderClass(session) {}

    // The configuration files of the directories in the database's order;
    // none without directories. An error is logged (ERR_TAG_CACHE_READ) and
    // the rows read before it are kept.
    std::vector<ConfigTagClass> ConfigTags(const std::vector<wxFileName>& sourceDirs);
};

}  // namespace qvn
