// The holders of database sessions that the application object owns for the
// whole run and hands to the features by reference: the SQL globals and the
// JavaScript tag cache. For now they hold their sessions and close them; the
// SQL browser and the JavaScript support give them their contents.
//
// Threads: GUI thread only. Each holder owns the sessions it opened and
// closes them in Close and in its destructor.
#pragma once

#include <soci/soci.h>
#include <wx/filename.h>

namespace qvn {

class AppStateClass;

// The SQL browser's globals: two sessions, unopened at construction.
class SqlGlobalsClass {
public:
    explicit SqlGlobalsClass(AppStateClass& appState);
    void Close();

    AppStateClass& AppState;
    soci::session TagCacheSession;
    soci::session DetectorCacheSession;
    // The tag cache and the detector database of the settings directory.
    wxFileName ResourceDbFileName;
    wxFileName DetectorDbFileName;
};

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
