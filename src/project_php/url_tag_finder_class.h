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

#include "project/sqlite_result_class.h"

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

private:
    // Runs the route query with the condition and its one bound value, then
    // the directory list; appends up to limit rows.
    bool Query(const std::string& condition, const std::string& value, const std::vector<wxFileName>& sourceDirs,
               size_t limit, std::vector<UrlTagClass>& out);
};

}  // namespace qvn
