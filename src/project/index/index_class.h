// The index framework of the tag cache: what every index implements, the
// factories that make indexes on a session, the application's registry of
// factories, and the walker that feeds the files of a directory search to
// every index inside write transactions of at most 200 files.
//
// Errors: an index catches the SQL errors of its own work unless its header
// says otherwise; an error that escapes an index leaves the list's operation
// unfinished (the walking task's catch ends the task) and the list's
// destructor rolls the open transaction back.
//
// Threads: factories and the registry live on the GUI thread; an index list,
// its session and its indexes are used by one thread at a time (the worker of
// the task that owns the list) and take no lock; an index may hand the work
// of a walked file that needs no database to the shared work pool and waits
// for it before it writes.
#pragma once

#include <soci/soci.h>
#include <unicode/unistr.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "project/files/directory.h"
#include "project/db/sqlite_error_report.h"

namespace sqlite_api {
struct sqlite3;
}

namespace qvn {

using icu::UnicodeString;

// The busy timeout of the sessions of a typing update and of the deletion
// tasks: long enough to wait for a running walk's 200-file batch, so that
// those writes never fail because a walk is writing.
constexpr int kIndexWriterBusyTimeoutMs = 60000;

// Marks a typing update or a deletion that is about to write the tag cache
// while it lives. A walk, after committing a batch, lets every marked writer
// go first (SQLite's busy handler alone would let the walk take the lock
// again at once, batch after batch). In-process only; any thread.
class IndexWriterTurnClass {
public:
    IndexWriterTurnClass();
    ~IndexWriterTurnClass();
    IndexWriterTurnClass(const IndexWriterTurnClass&) = delete;
    IndexWriterTurnClass& operator=(const IndexWriterTurnClass&) = delete;

    // Waits while marked writers exist, at most kIndexWriterBusyTimeoutMs.
    static void YieldToWaiting();
};

// A few threads that run the work of a walk that needs no database (reading
// and splitting or parsing files) beside the thread that writes the rows.
// Jobs run in any order; whoever submits one waits for its future before
// using or dropping what the job touches. Any thread.
class IndexWorkPoolClass {
public:
    // The process's pool, started on first use.
    static IndexWorkPoolClass& Shared();
    explicit IndexWorkPoolClass(int threads);
    // Runs the jobs still queued, then joins the threads.
    ~IndexWorkPoolClass();
    IndexWorkPoolClass(const IndexWorkPoolClass&) = delete;
    IndexWorkPoolClass& operator=(const IndexWorkPoolClass&) = delete;

    // Queues the job (it must not throw); on a pool without threads it runs here.
    std::future<void> Submit(std::function<void()> job);
    int ThreadCount() const { return static_cast<int>(Threads.size()); }

    // Threads of the shared pool: the processors but one, at most this many.
    static constexpr int kMaxSharedThreads = 8;

private:
    void Work();

    std::mutex Mutex;
    std::condition_variable Wake;
    std::deque<std::packaged_task<void()>> Jobs;
    std::vector<std::thread> Threads;
    bool Stopping = false;
};

// A thread for work beside its creator's, started away from the creator's
// processor: a new thread may start on its creator's processor and take it
// from the creator until it blocks (measured here: a typing update's parse
// lost a millisecond to the start of its writer). Where the creator may run
// on one processor only, the thread may too. Used as std::thread: join it
// before it is destroyed.
class ThreadBesideClass {
public:
    ThreadBesideClass() = default;
    // Starts work, which must not throw; throws std::system_error when no
    // thread can be had.
    explicit ThreadBesideClass(std::function<void()> work);
    ThreadBesideClass(ThreadBesideClass&& other) noexcept;
    ThreadBesideClass& operator=(ThreadBesideClass&& other) noexcept;
    ThreadBesideClass(const ThreadBesideClass&) = delete;
    ThreadBesideClass& operator=(const ThreadBesideClass&) = delete;
    // Ends the process when the thread was not joined, as std::thread does.
    ~ThreadBesideClass();

    bool joinable() const;
    void join();

private:
#ifdef __linux__
    unsigned long Handle = 0;  // pthread_t
    bool Running = false;
#else
    std::thread Thread;
#endif
};

// The jobs of one index in walk order: each runs on the shared pool, and the
// owner finishes them (writes their rows) on its own thread in the order it
// queued them. A job that no pool thread has started yet when its turn comes
// runs on the owner's thread instead, so that a busy machine never leaves the
// owner waiting for a job that nobody runs.
template <typename Job>
class IndexJobQueueClass {
public:
    ~IndexJobQueueClass() { Discard(); }

    // Queues the job and starts `work(job)` on the pool.
    void Submit(std::unique_ptr<Job> job, std::function<void(Job&)> work) {
        EntryClass entry;
        entry.Claimed = std::make_shared<std::atomic<bool>>(false);
        entry.Work = std::move(work);
        Job* raw = job.get();
        entry.Item = std::move(job);
        // The pool's copy runs only when the owner did not take the job: it
        // never touches a job that the owner may have dropped.
        std::shared_ptr<std::atomic<bool>> claimed = entry.Claimed;
        std::function<void(Job&)> run = entry.Work;
        entry.Done = IndexWorkPoolClass::Shared().Submit([raw, run, claimed] {
            if (!claimed->exchange(true)) {
                run(*raw);
            }
        });
        Pending.push_back(std::move(entry));
    }
    // Finishes the oldest jobs until at most `left` remain: runs a job not
    // started yet here, waits for one that is running. A `finish` that throws
    // loses its job; the rest stay queued.
    template <typename Finish>
    void FinishUntil(size_t left, Finish finish) {
        FinishUntil(left, finish, [] { return false; });
    }
    // The same; while a job it waits for still runs, calls `meanwhile` (work
    // of the owner's that need not wait, a piece at a time) until that
    // returns false. A `meanwhile` that throws leaves every job queued.
    template <typename Finish, typename Meanwhile>
    void FinishUntil(size_t left, Finish finish, Meanwhile meanwhile) {
        while (Pending.size() > left) {
            EntryClass& oldest = Pending.front();
            if (!oldest.Claimed->exchange(true)) {
                oldest.Work(*oldest.Item);
            } else {
                while (oldest.Done.wait_for(std::chrono::seconds(0)) != std::future_status::ready && meanwhile()) {
                }
                oldest.Done.wait();
            }
            EntryClass entry = std::move(oldest);
            Pending.pop_front();
            finish(*entry.Item);
        }
    }
    // Forgets the queued jobs unfinished, after waiting for those running.
    void Discard() {
        for (EntryClass& entry : Pending) {
            if (entry.Claimed->exchange(true)) {
                entry.Done.wait();
            }
        }
        Pending.clear();
    }
    size_t Size() const { return Pending.size(); }

    // Jobs a walk keeps queued before it finishes the oldest one.
    static constexpr size_t kMaxPending = 16;

private:
    struct EntryClass {
        std::unique_ptr<Job> Item;
        std::function<void(Job&)> Work;
        std::shared_ptr<std::atomic<bool>> Claimed;
        std::future<void> Done;
    };
    std::deque<EntryClass> Pending;
};

// Whether text is the one a preparation was started for: a copy of the text
// shares its buffer, so a 100,000-character text needs no comparison then.
bool IsPreparedText(const icu::UnicodeString& prepared, const icu::UnicodeString& text);

// One index of the tag cache. Operations with a bool result give true on
// success and when there is nothing to do; false when an SQL error was met
// (the index caught it and reported it through SqlErrors).
class IndexClass {
public:
    virtual ~IndexClass();

    // Sets SourceId and FileTagId together.
    void SetCurrentFile(int sourceId, int fileTagId);

    // A source root is about to be walked.
    virtual void BeginIndex(const wxString& sourceRoot) = 0;
    // One file of the current source.
    virtual void Walk(const wxString& fullPath) = 0;
    // The current source's files are done: rows held back are written, then
    // statements may be released.
    virtual void EndIndex() = 0;
    // The walk's transaction is about to be committed: rows an index held back
    // (to write them in key order) are written now. Does nothing by default.
    virtual void EndBatch();
    // The walk's transaction was committed (at a batch's end or a source's),
    // or rolled back (a failed commit at a source's end, a cancelled walk's
    // open batch): the walk's rows since the last such end are stored, or
    // gone. Does nothing by default.
    virtual void BatchEnded(bool committed);
    // A walk of whole projects begins or ends (IndexListClass::BeginBulk,
    // EndBulk), in a transaction of its own: an index may drop a secondary
    // index of a table that is empty now and build it at the end. Let SQL
    // errors pass. Do nothing by default.
    virtual void BeginBulk();
    virtual void EndBulk();
    // The end of a walk of whole projects, outside any transaction: first
    // StartEndBulk of every index (work that may run on other threads while
    // the indexes end their walks one by one), then, index by index,
    // BeforeEndBulk, EndBulk in a transaction of its own and AfterEndBulk
    // (after the transaction ended, committed or rolled back). An index that
    // copies rows from a database of its own attaches it in BeforeEndBulk
    // and detaches it in AfterEndBulk. Let SQL errors pass. Do nothing by
    // default.
    virtual void StartEndBulk();
    virtual void BeforeEndBulk();
    virtual void AfterEndBulk();
    // Deletes every row the index owns.
    virtual bool WipeAll() = 0;
    // Deletes the rows of one source (a directory name).
    virtual bool DeleteSource(const wxFileName& sourceRoot) = 0;
    // Deletes the rows of every file under any of the directories.
    virtual bool DeleteDirectories(const std::vector<wxFileName>& dirs) = 0;
    // Deletes the rows of one file.
    virtual bool DeleteFromFile(const wxString& fullPath) = 0;
    // Moves the rows of a file to its new path.
    virtual bool RenameFile(const wxFileName& oldFile, const wxFileName& newFile) = 0;
    // Moves the rows of every file under a directory to its new path.
    virtual bool RenameDir(const wxFileName& oldDir, const wxFileName& newDir) = 0;
    // Indexes an editor's unsaved text as the contents of that file.
    virtual bool UpdateFileContents(int sourceId, int fileTagId, const UnicodeString& contents) = 0;
    // Whether PrepareFileContents does any work (false by default).
    virtual bool PreparesFileContents() const;
    // The work on an editor's text that needs no database (parsing it, say),
    // run on a thread of its own (or the caller's) while the other indexes
    // prepare theirs or write theirs, just before UpdateFileContents of the
    // same text; touches neither the session nor anything another index uses.
    // Throws nothing. Does nothing by default.
    virtual void PrepareFileContents(const UnicodeString& contents);
    // Reads what UpdateFileContents of the file compares the text with (its
    // stored rows), inside that call's transaction, while PrepareFileContents
    // runs on its threads: so it touches nothing PrepareFileContents uses.
    // Does nothing by default.
    virtual void ReadStoredRows(int sourceId, int fileTagId);

    int FileTagId = 0;  // file_tags id of the file being indexed
    int SourceId = 0;   // sources id of the source being indexed
    // The SQL errors the index caught, logged once per operation while the
    // index lives (one task).
    SqliteErrorReportClass SqlErrors;
};

// Makes one kind of index.
class IndexFactoryClass {
public:
    virtual ~IndexFactoryClass();
    // A new index working on `session`, which must outlive it.
    virtual std::unique_ptr<IndexClass> Create(soci::session& session) = 0;
};

class IndexListClass;
class WalCheckpointerClass;

// The application's factories in registration order (AppClass::IndexFactories).
// Points at factories that their features own. GUI thread only.
class IndexFactoryListClass {
public:
    // Appends the factory unless that same pointer is registered already.
    void AddFactory(IndexFactoryClass* factory);
    // A list on the tag-cache file holding one index of every factory, in
    // registration order.
    std::unique_ptr<IndexListClass> CreateIndexList(const wxFileName& tagCacheDbFileName) const;

    std::vector<IndexFactoryClass*> Factories;
};

// A write transaction that takes SQLite's write lock when it begins (BEGIN
// IMMEDIATE), waiting for it through the session's busy timeout. A deferred
// transaction that has read could not wait when it came to write while another
// connection held the lock: SQLite refuses that upgrade at once. The
// destructor rolls back what was not committed.
class WriteTransactionClass {
public:
    // Throws when the lock is not had within the busy timeout.
    explicit WriteTransactionClass(soci::session& session);
    ~WriteTransactionClass();
    WriteTransactionClass(const WriteTransactionClass&) = delete;
    WriteTransactionClass& operator=(const WriteTransactionClass&) = delete;
    // Throws when the commit fails; the transaction then stays open.
    void commit();

private:
    soci::session& Session;
    bool Open = true;
};

// Feeds every file of a directory search to all its indexes. A walk is, per
// source root: BeginSearch, Walk for each file, EndSearch; the writes of a
// source are committed after every 200th file and at EndSearch. RenameFile,
// RenameDir and UpdateFileContents are called outside a walk; each call runs
// in one transaction of its own (inside the walk's when one is open), rolled
// back when an error escapes an index (the error is then passed on).
class IndexListClass : public DirectoryWalkerClass {
public:
    // Keeps a copy of the file name; the session is opened on first use (on
    // the worker), so that queued tasks hold no open file. A session that
    // fails to open makes the first BeginSearch throw.
    explicit IndexListClass(const wxFileName& tagCacheDbFileName);
    // Deletes the indexes, rolls back an open transaction, closes Session.
    ~IndexListClass() override;

    IndexListClass(const IndexListClass&) = delete;
    IndexListClass& operator=(const IndexListClass&) = delete;

    // BeginIndex of every index, then a new transaction; throws when the
    // transaction cannot begin (a database locked beyond the busy timeout).
    void BeginSearch(const wxString& sourceRoot) override;
    // Walk of every index; a file larger than MAX_FILE_CONTENTS_SIZE (the
    // editor's limit) is walked by none, with one ERR_FILE_TOO_LARGE warning
    // naming it. After every 200th file, EndBatch of every index,
    // then a commit and a new transaction. Always true: every walked file
    // counts as matched.
    bool Walk(const wxString& fullPath) override;
    // EndIndex of every index; commits the open transaction.
    void EndSearch() override;

    // Around the walks of a whole task over the projects: BeginBulk of every
    // index in one transaction; EndBulk of every index in a transaction of
    // its own, with StartEndBulk, BeforeEndBulk and AfterEndBulk around it
    // (IndexClass). EndBulk first rolls back a transaction left open (a
    // cancelled walk's batch). Errors are logged (SqlErrors) and swallowed.
    // On a write-ahead log, from BeginBulk to EndBulk a thread with a
    // connection of its own copies the log into the file (passive
    // checkpoints) while the walk writes on; EndBulk starts a copy before
    // its indexes' builds and after each index's end, and waits for the last
    // copy.
    void BeginBulk();
    void EndBulk();

    // Opens Session on the tag-cache file unless that was tried already;
    // true when the session is open. Every operation below calls it.
    bool Open();

    void RenameFile(const wxFileName& oldFile, const wxFileName& newFile);
    void RenameDir(const wxFileName& oldDir, const wxFileName& newDir);
    // Starts PrepareFileContents of every index that prepares, each on a
    // thread of its own (on this one when no thread can be had; on the
    // update's when the update needs it before its thread has begun it), for
    // the UpdateFileContents of the same text that follows; the list keeps a copy
    // of the text, and waits for the threads at the latest in its destructor.
    // With leaveFirstToCaller the first index that prepares is not started:
    // the caller must run it with RunCallerPreparation (on its own thread,
    // while another thread calls UpdateFileContents, which waits for it).
    void PrepareFileContents(const UnicodeString& contents, bool leaveFirstToCaller = false);
    // The preparation that PrepareFileContents left to the caller, if any.
    void RunCallerPreparation();
    // PrepareFileContents (unless started for this text), ReadStoredRows of
    // every index while the threads run, then UpdateFileContents of every
    // index, all in one transaction; true when at least one returned true.
    // An index writes as soon as its own preparation is done, while another
    // one, before or after it in the list, may still prepare.
    bool UpdateFileContents(int sourceId, int fileTagId, const UnicodeString& contents);
    // UpdateFileContents in two halves, for a caller that runs the preparation
    // left to it while another thread begins: BeginFileContents opens the
    // transaction, reads the stored rows and writes every index as its
    // preparation ends, but returns instead of waiting for the caller's;
    // FinishFileContents, on the caller's thread once its preparation is done,
    // writes the indexes left and commits. The caller's writes then need no
    // other thread to wake up. Begin gives false when the transaction did not
    // begin (Finish then does nothing but wait for the preparations); Finish
    // gives UpdateFileContents' result. An error escaping an index rolls the
    // transaction back and is passed on; Finish then does nothing either.
    bool BeginFileContents(int sourceId, int fileTagId, const UnicodeString& contents);
    bool FinishFileContents();

    // Files committed per transaction of a walk.
    static constexpr int kFilesPerTransaction = 200;
    // SQLite's page cache of the list's session, in KiB (SQLite's default is 2,000).
    static constexpr int kCacheKibibytes = 32768;
    // Pages of the write-ahead log that make the list's commit copy them into
    // the file (SQLite's default is 1,000); during a bulk walk, that make the
    // checkpointer thread copy them.
    static constexpr int kWalCheckpointPages = 8192;
    // Pages of the log at which a bulk walk's commit waits for the checkpointer
    // to copy all of them, so that the log starts again from its beginning.
    static constexpr int kWalMaxPages = 4 * kWalCheckpointPages;

    soci::session Session;
    std::vector<std::unique_ptr<IndexClass>> Indexes;
    std::unique_ptr<WriteTransactionClass> Transaction;
    int FileCount = 0;
    // The SQL errors of the list's own statements and those that escape an
    // index, logged once per operation while the list lives.
    SqliteErrorReportClass SqlErrors;

private:
    wxFileName TagCacheDbFileName;
    bool OpenTried = false;
    std::vector<ThreadBesideClass> PreparingThreads;
    UnicodeString PreparedText;  // the text PrepareFileContents was started for
    bool PrepareStarted = false;
    // The indexes whose PrepareFileContents still runs on its thread.
    std::mutex PreparingMutex;
    std::condition_variable PreparedCondition;
    std::vector<IndexClass*> StillPreparing;
    IndexClass* CallerPreparation = nullptr;  // left to RunCallerPreparation
    IndexClass* CallerIndex = nullptr;        // whose preparation was left to the caller
    std::vector<IndexClass*> NotStarted;      // preparations whose threads have not begun them
    // Between BeginFileContents and FinishFileContents: the transaction (none
    // inside a walk's), the indexes not written yet, whether one wrote.
    std::unique_ptr<WriteTransactionClass> ContentsTransaction;
    std::vector<IndexClass*> ContentsLeft;
    bool ContentsBegun = false;
    bool ContentsAny = false;
    int ContentsSourceId = 0;
    int ContentsFileTagId = 0;
    UnicodeString ContentsText;

    void JoinPreparing();
    // BatchEnded of every index.
    void EndBatches(bool committed);
    // During a bulk walk on a write-ahead log: hands the copying of the log
    // into the file to the checkpointer, after a commit.
    void CheckpointAfterCommit();
    void StopCheckpointer();
    // Frames in the log after the session's last commit (SQLite's WAL hook).
    static int CountWalFrames(void* list, sqlite_api::sqlite3*, const char*, int frames);

    std::unique_ptr<WalCheckpointerClass> Checkpointer;
    int WalFrames = 0;
    // Runs the preparation here; then takes it out of StillPreparing.
    void RunPreparation(IndexClass* preparing, const UnicodeString& text);
    // Takes out of left the first index whose preparation has ended, waiting
    // until one has; runs one here whose thread has not begun it yet. With
    // leaveCaller, gives null instead of waiting when only CallerIndex is
    // left, still preparing or not started.
    IndexClass* TakePrepared(std::vector<IndexClass*>& left, bool leaveCaller = false);
    // The contents update's writes of the indexes in ContentsLeft, as their
    // preparations end; at the beginning the stored rows are read first, and
    // the caller's preparation is left to FinishFileContents. An error
    // escaping an index rolls the update's transaction back and is passed on.
    void WriteContentsLeft(bool beginning);
    // A transaction of this list's own, begun into own; false, reported, when
    // it could not begin.
    bool BeginOwnTransaction(std::unique_ptr<WriteTransactionClass>& own);
    // Commits own; false, reported, when that fails.
    bool CommitOwnTransaction(std::unique_ptr<WriteTransactionClass> own);

    void Commit();
    // Runs the call in one transaction (the open one, else its own); an
    // error escaping the call is logged as `operation` and passed on.
    template <typename Call>
    bool InOneTransaction(const char* operation, Call call);
};

}  // namespace qvn
