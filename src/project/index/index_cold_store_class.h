// A temporary database that an index of a walk on empty tables fills on a
// thread of its own, so that its rows and their indexes are built beside the
// walk's writer instead of by it; the index then copies its tables into the
// tag cache in one statement each (SQLite copies the records and index
// entries of a table into an empty one of the same schema as they are).
//
// The file lives in the temporary directory, holds no journal and is never
// synced (a crash loses it and nothing else: the walk's files stay unmarked
// and the next walk reads them again); its writes run in one transaction,
// committed by Finish. It is deleted with the store.
//
// Errors: a job that throws ends the store's work: the jobs after it are
// skipped and Finish gives false (Error says why).
// Threads: the store is used by the thread that made it; Session only by the
// store's jobs, on the store's thread, until Finish or Stop.
#pragma once

#include <soci/soci.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "project/index/index_class.h"

namespace qvn {

class IndexColdStoreClass {
public:
    IndexColdStoreClass() = default;
    // Stop, then the file is deleted.
    ~IndexColdStoreClass();
    IndexColdStoreClass(const IndexColdStoreClass&) = delete;
    IndexColdStoreClass& operator=(const IndexColdStoreClass&) = delete;

    // Makes the file, starts the thread, which opens Session on it and runs
    // the schema's statements; false (Error set, nothing left running) when
    // any of that fails.
    bool Start(const std::vector<std::string>& schema);
    // Queues a job for the store's thread; waits while kMaxJobs are queued,
    // so that a slower store holds the walk back rather than its rows.
    void Submit(std::function<void()> job);
    // Runs the queued jobs, commits and closes Session; true when every job
    // and the commit succeeded. The file is then complete for another
    // connection to read.
    bool Finish();
    // Forgets the queued jobs, waits for the running one, closes Session.
    void Stop();
    // After a Finish that succeeded, outside a transaction of the session:
    // attaches the file to it under the name. Throws on an SQL error.
    void Attach(soci::session& session, const std::string& name);
    // Detaches it again, if attached. Throws on an SQL error.
    void Detach();

    const std::string& Path() const { return FilePath; }
    const std::string& Error() const { return ErrorText; }

    soci::session Session;
    // Runs on the store's thread just before Session closes, however the store
    // ends (set before Start): statements on Session go here.
    std::function<void()> BeforeClose;

    // Jobs queued at most.
    static constexpr size_t kMaxJobs = 64;
    // The page cache of Session, in KiB: the rest of the file stays in the
    // system's file cache, not in the program's memory.
    static constexpr int kCacheKibibytes = 8192;

private:
    void Work(const std::vector<std::string>& schema);
    void Fail(const std::string& error);

    std::string FilePath;
    soci::session* AttachedTo = nullptr;
    std::string AttachedName;
    std::string ErrorText;
    bool Failed = false;
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<std::function<void()>> Jobs;
    bool Started = false;    // the session is open and the schema made (or it failed)
    bool Finishing = false;  // commit and close once the queue is empty
    bool Stopping = false;   // close at once
    bool Running = false;    // a job runs now
    ThreadBesideClass Thread;
};

}  // namespace qvn
