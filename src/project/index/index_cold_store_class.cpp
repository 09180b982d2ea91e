/*
 * Collects rows in a temporary SQLite file that a thread of its own writes, so that the submitting
 * thread need not wait for each write. Start makes the file and runs the schema, Submit queues
 * jobs that the thread runs in order inside one transaction, and Finish drains the queue and
 * commits. The file can then be attached to another session, whose rows it is ready to supply.
 * Mutex guards the queue and the state flags; Changed announces their changes in both directions.
 */
#include "project/index/index_cold_store_class.h"

#include <stdlib.h>
#include <unistd.h>
#include <wx/filename.h>

#include <system_error>

#include "project/db/sqlite.h"

namespace qvn {

IndexColdStoreClass::~IndexColdStoreClass() {
    // Joins the thread, which closes Session, before the file is unlinked.
    Stop();
    if (!FilePath.empty()) {
        ::unlink(FilePath.c_str());
    }
}

bool IndexColdStoreClass::Start(const std::vector<std::string>& schema) {
    std::string pattern = std::string(wxFileName::GetTempDir().fn_str()) + "/quorvin-walk-XXXXXX";
    const int handle = ::mkstemp(&pattern[0]);
    if (handle < 0) {
        ErrorText = "cannot make a temporary file in " + std::string(wxFileName::GetTempDir().utf8_str());
        return false;
    }
    ::close(handle);
    FilePath = pattern;
    try {
        Thread = ThreadBesideClass([this, schema] { Work(schema); });
    } catch (const std::system_error& e) {
        ErrorText = e.what();
        return false;
    }
    std::unique_lock<std::mutex> lock(Mutex);
    Changed.wait(lock, [this] { return Started; });
    if (!Failed) {
        return true;
    }
    // Stop locks Mutex itself and joins a thread that needs it, so keeping the lock here would
    // deadlock.
    lock.unlock();
    Stop();
    return false;
}

void IndexColdStoreClass::Fail(const std::string& error) {
    std::lock_guard<std::mutex> lock(Mutex);
    // The first error is kept; later ones are usually its consequences.
    if (!Failed) {
        Failed = true;
        ErrorText = error;
    }
}

void IndexColdStoreClass::Work(const std::vector<std::string>& schema) {
    wxString error;
    try {
        if (!SqliteOpen(Session, wxString(FilePath.c_str(), wxConvFile), error)) {
            throw std::runtime_error(std::string(error.utf8_str()));
        }
        // Nothing to roll back to and nothing to keep after a crash.
        Session << "PRAGMA journal_mode = OFF";
        Session << "PRAGMA synchronous = OFF";
        Session << "PRAGMA cache_size = -" + std::to_string(kCacheKibibytes);
        Session << "BEGIN";
        for (const std::string& sql : schema) {
            Session << sql;
        }
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    std::unique_lock<std::mutex> lock(Mutex);
    // Set after a failed opening too, or Start would wait forever.
    Started = true;
    Changed.notify_all();
    for (;;) {
        Changed.wait(lock, [this] { return Stopping || Finishing || !Jobs.empty(); });
        // Finishing leaves only once the queue is empty; Stopping leaves at once.
        if (Stopping || (Jobs.empty() && Finishing)) {
            break;
        }
        std::function<void()> job = std::move(Jobs.front());
        Jobs.pop_front();
        Running = true;
        const bool skip = Failed;
        lock.unlock();
        // The pop made room, so a Submit blocked on a full queue can go on.
        Changed.notify_all();
        if (!skip) {
            try {
                job();
            } catch (const std::exception& e) {
                Fail(e.what());
            } catch (...) {
                Fail("out of memory");
            }
        }
        // Destroys what the job captured outside the lock and before Running turns false.
        job = nullptr;
        lock.lock();
        Running = false;
        Changed.notify_all();
    }
    const bool commit = Finishing && !Stopping && !Failed;
    lock.unlock();
    try {
        if (commit) {
            Session << "COMMIT";
        }
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    // Runs on this thread while Session is still open, after a failure or a stop too.
    if (BeforeClose) {
        BeforeClose();
    }
    Session.close();
}

void IndexColdStoreClass::Submit(std::function<void()> job) {
    std::unique_lock<std::mutex> lock(Mutex);
    // A full queue blocks the caller, which bounds the memory held by waiting jobs.
    Changed.wait(lock, [this] { return Jobs.size() < kMaxJobs || Stopping; });
    Jobs.push_back(std::move(job));
    Changed.notify_all();
}

bool IndexColdStoreClass::Finish() {
    if (!Thread.joinable()) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(Mutex);
        Finishing = true;
    }
    Changed.notify_all();
    Thread.join();
    // Needs no lock: the join has ended the only other writer.
    return !Failed;
}

void IndexColdStoreClass::Attach(soci::session& session, const std::string& name) {
    session << "ATTACH DATABASE ? AS " + name, soci::use(FilePath);
    AttachedTo = &session;
    AttachedName = name;
}

void IndexColdStoreClass::Detach() {
    if (!AttachedTo) {
        return;
    }
    soci::session& session = *AttachedTo;
    // Cleared first, so a DETACH that throws is not repeated by a later call.
    AttachedTo = nullptr;
    session << "DETACH DATABASE " + AttachedName;
}

void IndexColdStoreClass::Stop() {
    if (!Thread.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(Mutex);
        Stopping = true;
        // Drops waiting jobs; one already running is finished before the join returns.
        Jobs.clear();
    }
    Changed.notify_all();
    Thread.join();
}

}  // namespace qvn
