// The holders of database sessions that the application object owns for the
// whole run and hands to the features by reference: the JavaScript tag cache
// (the SQL globals are project_sql/sql_globals_class.h). For now it holds its
// session and closes it; the JavaScript support gives it its contents.
//
// Threads: GUI thread only. Each holder owns the sessions it opened and
// closes them in Close and in its destructor.
#pragma once

#include <soci/soci.h>
#include <wx/filename.h>

namespace qvn {

class AppStateClass;

// The JavaScript tag cache: its own session of "js_tags.db", unopened at construction.
class JsTagCacheClass {
public:
    explicit JsTagCacheClass(AppStateClass& appState);
    void Close();

    AppStateClass& AppState;
    soci::session Session;
    // "js_tags.db" of the settings directory.
    wxFileName FileName;
};

// Closes the session when it is open; a failing close is swallowed.
void CloseSession(soci::session& session);

}  // namespace qvn
