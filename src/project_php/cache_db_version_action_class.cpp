/*
 * Checks the schema of cache database files on a worker thread and opens the detector session on
 * the GUI thread. The two check classes choose the parameters that their base hands to
 * CacheDbCheck, and Init fills FileNames, so Init must run before BackgroundWork or the loop has
 * nothing to do. The worker uses the task's own copies of the file names. The opening step keeps a
 * session that still answers and otherwise closes and reopens it, so it belongs after the check
 * that may rebuild the file.
 */
#include "project_php/cache_db_version_action_class.h"

#include "project/files/assets.h"
#include "project/db/cache_db.h"
#include "project/db/sqlite.h"
#include "project_php/globals_class.h"

#include <wx/intl.h>

#include <sys/stat.h>

namespace qvn {

namespace {

// A copy of the file name built from its characters, so that the task shares
// no string buffer with the GUI thread.
wxFileName CopyFileName(const wxFileName& fileName) {
    return wxFileName(wxString(fileName.GetFullPath().wc_str()));
}

}  // namespace

CacheDbVersionActionClass::CacheDbVersionActionClass(int eventId, int expectedVersion,
                                                     wxFileName (*schemaScript)(), bool useWal,
                                                     CacheDbKind kind)
    : ActionClass(eventId), ExpectedVersion(expectedVersion), SchemaScript(schemaScript), UseWal(useWal),
      Kind(kind) {}

CacheDbVersionActionClass::~CacheDbVersionActionClass() = default;

void CacheDbVersionActionClass::BackgroundWork() {
    const wxFileName script = SchemaScript();
    for (const wxFileName& fileName : FileNames) {
        // Cancelling takes effect between files; the loop does not break off a check it has begun.
        if (IsCancelled()) {
            return;
        }
        CacheDbCheckClass check;
        check.DbFileName = fileName;
        check.ExpectedVersion = ExpectedVersion;
        check.SchemaScript = script;
        check.UseWal = UseWal;
        check.Kind = Kind;
        CacheDbCheck(Session, check);
    }
}

TagCacheDbVersionActionClass::TagCacheDbVersionActionClass(int eventId)
    : CacheDbVersionActionClass(eventId, kTagCacheSchemaVersion, ResourceSqlSchemaAsset, true, CACHE_DB_TAGS) {}

TagCacheDbVersionActionClass::~TagCacheDbVersionActionClass() = default;

bool TagCacheDbVersionActionClass::Init(GlobalsClass& globals) {
    SetStatus(_("Tag Cache Check"));
    // Without a tag cache name the list stays empty and the task ends without checking a file; the
    // result is still true.
    if (globals.TagCacheDbFileName) {
        FileNames.push_back(CopyFileName(*globals.TagCacheDbFileName));
    }
    return true;
}

wxString TagCacheDbVersionActionClass::GetLabel() const {
    return _("Tag Cache Version Check");
}

DetectorCacheDbVersionActionClass::DetectorCacheDbVersionActionClass(int eventId)
    : CacheDbVersionActionClass(eventId, kDetectorCacheSchemaVersion, DetectorSqlSchemaAsset, false,
                                CACHE_DB_DETECTORS) {}

DetectorCacheDbVersionActionClass::~DetectorCacheDbVersionActionClass() = default;

bool DetectorCacheDbVersionActionClass::Init(GlobalsClass& globals) {
    SetStatus(_("Detector Cache Check"));
    FileNames.push_back(CopyFileName(globals.DetectorCacheDbFileName));
    return true;
}

void DetectorCacheDbVersionActionClass::BackgroundWork() {
    // The check runs first so that a file it creates gets the mode below too. A cancelled check
    // simply returns, so the mode is set in that case as well.
    CacheDbVersionActionClass::BackgroundWork();
    // Only a file: a directory in the database's place keeps its own modes.
    for (const wxFileName& fileName : FileNames) {
        struct stat info {};
        if (stat(fileName.GetFullPath().fn_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            chmod(fileName.GetFullPath().fn_str(), 0600);
        }
    }
}

wxString DetectorCacheDbVersionActionClass::GetLabel() const {
    return _("Detector Cache Version Check");
}

DetectorDbInitActionClass::DetectorDbInitActionClass(GlobalsClass& globals, RunningThreadsClass& runningThreads,
                                                     int eventId)
    : BlockingSequenceStepClass(runningThreads, eventId), Globals(globals) {}

DetectorDbInitActionClass::~DetectorDbInitActionClass() = default;

void DetectorDbInitActionClass::DoExecute() {
    SetStatus(_("Detector Db Init"));
    wxString path = Globals.DetectorCacheDbFileName.GetFullPath();
    // Any kind of directory entry counts as present. Only a missing path ends the step here, with
    // the session untouched.
    if (!wxFileName::Exists(path, wxFILE_EXISTS_ANY)) {
        return;
    }
    try {
        // A cheap probe: soci throws when the session is not connected, which leads to the
        // reopening below.
        Globals.UrlTagSession << "SELECT 1";
        return;
    } catch (const std::exception&) {
        // Not open yet (or broken): open it afresh below.
    }
    Globals.UrlTagSession.close();
    SqliteOpen(Globals.UrlTagSession, path);
}

}  // namespace qvn
