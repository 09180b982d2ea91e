// The app-wide SQL state: the sessions on the two cache databases and the one
// list of SQL connections of the running program.
//
// Threads: GUI thread only. Background tasks never see DatabaseTags: they get
// copies of the records they need.
#pragma once

#include <soci/soci.h>
#include <wx/filename.h>

#include <vector>

#include "project_sql/database_tag_class.h"
#include "project_sql/sql_resource_finder_class.h"

namespace qvn {

class AppStateClass;

class SqlGlobalsClass {
public:
    // Both sessions unopened, the file names of "tags.db" and "detectors.db",
    // no connections.
    explicit SqlGlobalsClass(AppStateClass& appState);

    // Closes ResourceSession, then DetectorSession; a later metadata init
    // reopens them.
    void Close();

    // Copies the last connection whose ConnectionHash equals `hash` exactly
    // into `out`. False, with `out` untouched, when none matches.
    bool FindDatabaseTagByHash(const wxString& hash, DatabaseTagClass& out) const;

    // Copies of the enabled connections, in list order.
    std::vector<DatabaseTagClass> EnabledDatabaseTags() const;

    soci::session ResourceSession;
    soci::session DetectorSession;
    wxFileName ResourceDbFileName;
    wxFileName DetectorDbFileName;
    // User-defined connections first, in settings order, then detected ones
    // in the detector database's row order; never de-duplicated.
    std::vector<DatabaseTagClass> DatabaseTags;
    // The table and column names of the connections, on ResourceSession.
    SqlResourceFinderClass SqlResourceFinder;
    AppStateClass& AppState;
};

}  // namespace qvn
