// The start-up steps that check and prepare the cache databases: the schema
// checks of the tag cache and of the detector database (tasks for the sequence
// pool), and the opening of the detector-database session of GlobalsClass.
//
// Use: on the GUI thread a feature creates a check task, calls Init and hands
// it to SequenceRunnerClass::AddAsyncStep; the runner queues it on the
// sequence pool, which owns and deletes it. DetectorDbInitActionClass is added
// with SequenceRunnerClass::AddStep right after the detector check and runs on
// the GUI thread.
#pragma once

#include "project/tasks/action_class.h"
#include "project/db/cache_db.h"
#include "project/tasks/sequence_class.h"

#include <soci/soci.h>
#include <wx/filename.h>

#include <vector>

namespace qvn {

class GlobalsClass;

// The event ids of the three steps, and of the tag-cache steps and tasks
// that the PHP tag feature adds to the sequences.
enum {
    ID_EVENT_TAG_CACHE_INIT = 25999,
    ID_EVENT_PROJECT_INDEX = 26000,
    // The SQL metadata load step; the init step and the discovery task.
    ID_EVENT_SQL_META_DATA_LOAD = 26002,
    ID_EVENT_SQL_META_DATA = 26003,
    ID_EVENT_TAG_DELETE_SOURCE = 26011,
    ID_EVENT_TAG_CACHE_DB_VERSION_CHECK = 26012,
    ID_EVENT_DETECTOR_CACHE_DB_VERSION_CHECK = 26013,
    ID_EVENT_DETECTOR_DB_INIT = 26014,
};

// The schema check of cache database files, run on the sequence pool: each
// file of FileNames in order is opened, and a stored schema version other
// than the expected one drops every table and rebuilds it from the schema
// script (CacheDbCheck). The two checks below differ only in their database,
// version, script, journal mode, status text and label.
class CacheDbVersionActionClass : public ActionClass {
public:
    ~CacheDbVersionActionClass() override;

    // Worker thread: checks each file of FileNames in order, stopping when
    // cancelled (read before each file); a file whose directory is missing is
    // skipped. Never throws.
    void BackgroundWork() override;

    // The database files to check.
    std::vector<wxFileName> FileNames;

protected:
    // schemaScript is called on the worker thread for the script's location;
    // useWal puts the files in write-ahead logging; kind names the cache in
    // error records.
    CacheDbVersionActionClass(int eventId, int expectedVersion, wxFileName (*schemaScript)(), bool useWal,
                              CacheDbKind kind);

private:
    const int ExpectedVersion;
    wxFileName (*const SchemaScript)();
    const bool UseWal;
    const CacheDbKind Kind;
    // Opened and closed once per file during BackgroundWork.
    soci::session Session;
};

// Checks the tag cache "tags.db": a stored schema version other than 32 drops
// every table and rebuilds it from "resources.sql"; the file runs in
// write-ahead logging, since workers and detector scripts write while the GUI
// reads. A failed rebuild logs ERR_TAG_CACHE_READ.
class TagCacheDbVersionActionClass : public CacheDbVersionActionClass {
public:
    explicit TagCacheDbVersionActionClass(int eventId);
    ~TagCacheDbVersionActionClass() override;

    // GUI thread, before queueing: sets the status text and appends a copy of
    // the globals' tag-cache file name to FileNames. True.
    bool Init(GlobalsClass& globals);

    wxString GetLabel() const override;
};

// The same check for the detector database "detectors.db": version 9, script
// "detectors.sql".
class DetectorCacheDbVersionActionClass : public CacheDbVersionActionClass {
public:
    explicit DetectorCacheDbVersionActionClass(int eventId);
    ~DetectorCacheDbVersionActionClass() override;

    // GUI thread, before queueing: sets the status text and appends a copy of
    // the globals' detector-database file name to FileNames. True.
    bool Init(GlobalsClass& globals);

    // The check, then the file closed to other users (0600): detector scripts
    // may write connection details into it.
    void BackgroundWork() override;

    wxString GetLabel() const override;
};

// Opens GlobalsClass::UrlTagSession on the detector database when the file
// exists and the session does not answer yet; an open session is left as it
// is. A failure to open leaves the session closed; the step ends normally in
// every case. GUI thread.
class DetectorDbInitActionClass : public BlockingSequenceStepClass {
public:
    DetectorDbInitActionClass(GlobalsClass& globals, RunningThreadsClass& runningThreads, int eventId);
    ~DetectorDbInitActionClass() override;

protected:
    void DoExecute() override;

private:
    GlobalsClass& Globals;
};

}  // namespace qvn
