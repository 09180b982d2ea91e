#include "project/index/index_class.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>

#include "project/state/errors.h"
#include "project/files/file_contents.h"
#include "project/db/sqlite.h"

#include <wx/debug.h>

#include <algorithm>

namespace qvn {

#ifdef __linux__

static void* RunBeside(void* work) {
    std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(work));
    (*owned)();
    return nullptr;
}

ThreadBesideClass::ThreadBesideClass(std::function<void()> work) {
    static_assert(sizeof(pthread_t) == sizeof(Handle), "pthread_t is an unsigned long");
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    cpu_set_t allowed;
    const int here = sched_getcpu();
    if (here >= 0 && sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_ISSET(here, &allowed) &&
        CPU_COUNT(&allowed) > 1) {
        CPU_CLR(here, &allowed);
        pthread_attr_setaffinity_np(&attributes, sizeof allowed, &allowed);
    }
    pthread_t handle;
    const int result = pthread_create(&handle, &attributes, &RunBeside, owned.get());
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        throw std::system_error(result, std::generic_category(), "pthread_create");
    }
    owned.release();  // the thread's now
    Handle = handle;
    Running = true;
}

ThreadBesideClass::ThreadBesideClass(ThreadBesideClass&& other) noexcept
    : Handle(other.Handle), Running(other.Running) {
    other.Running = false;
}

ThreadBesideClass& ThreadBesideClass::operator=(ThreadBesideClass&& other) noexcept {
    if (Running) {
        std::terminate();
    }
    Handle = other.Handle;
    Running = other.Running;
    other.Running = false;
    return *this;
}

ThreadBesideClass::~ThreadBesideClass() {
    if (Running) {
        std::terminate();
    }
}

bool ThreadBesideClass::joinable() const {
    return Running;
}

void ThreadBesideClass::join() {
    if (!Running) {
        throw std::system_error(std::make_error_code(std::errc::invalid_argument));
    }
    pthread_join(static_cast<pthread_t>(Handle), nullptr);
    Running = false;
}

#else

ThreadBesideClass::ThreadBesideClass(std::function<void()> work) : Thread(std::move(work)) {}
ThreadBesideClass::ThreadBesideClass(ThreadBesideClass&& other) noexcept = default;
ThreadBesideClass& ThreadBesideClass::operator=(ThreadBesideClass&& other) noexcept = default;
ThreadBesideClass::~ThreadBesideClass() = default;

bool ThreadBesideClass::joinable() const {
    return Thread.joinable();
}

void ThreadBesideClass::join() {
    Thread.join();
}

#endif

IndexClass::~IndexClass() = default;

void IndexClass::SetCurrentFile(int sourceId, int fileTagId) {
    SourceId = sourceId;
    FileTagId = fileTagId;
}

void IndexClass::EndBatch() {}

void IndexClass::BatchEnded(bool) {}

void IndexClass::StartEndBulk() {}

void IndexClass::BeforeEndBulk() {}

void IndexClass::AfterEndBulk() {}

bool IndexClass::PreparesFileContents() const {
    return false;
}

void IndexClass::PrepareFileContents(const UnicodeString&) {}

void IndexClass::ReadStoredRows(int, int) {}

void IndexClass::BeginBulk() {}

void IndexClass::EndBulk() {}

IndexWorkPoolClass& IndexWorkPoolClass::Shared() {
    static IndexWorkPoolClass pool([] {
        int processors = static_cast<int>(std::thread::hardware_concurrency());
        return std::max(1, std::min(kMaxSharedThreads, processors - 1));
    }());
    return pool;
}

IndexWorkPoolClass::IndexWorkPoolClass(int threads) {
    for (int i = 0; i < threads; ++i) {
        try {
            Threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;  // fewer threads, or none: Submit then runs jobs itself
        }
    }
}

IndexWorkPoolClass::~IndexWorkPoolClass() {
    {
        std::lock_guard<std::mutex> lock(Mutex);
        Stopping = true;
    }
    Wake.notify_all();
    for (std::thread& thread : Threads) {
        thread.join();
    }
}

std::future<void> IndexWorkPoolClass::Submit(std::function<void()> job) {
    std::packaged_task<void()> task(std::move(job));
    std::future<void> done = task.get_future();
    {
        std::unique_lock<std::mutex> lock(Mutex);
        // Without threads, or once the process ends and they stop: here.
        if (Threads.empty() || Stopping) {
            lock.unlock();
            task();
            return done;
        }
        Jobs.push_back(std::move(task));
    }
    Wake.notify_one();
    return done;
}

void IndexWorkPoolClass::Work() {
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock<std::mutex> lock(Mutex);
            Wake.wait(lock, [this] { return Stopping || !Jobs.empty(); });
            if (Jobs.empty()) {
                return;
            }
            task = std::move(Jobs.front());
            Jobs.pop_front();
        }
        task();
    }
}

// Copies the write-ahead log of a bulk walk into the database file on a thread
// and connection of its own. Its checkpoints are passive: they never block the
// walk's writes, and they sync the log and the file as the walk's own
// checkpoints would; the walk's commits no longer wait for those page writes
// and syncs.
class WalCheckpointerClass {
public:
    // False when the connection or the thread cannot be had.
    bool Start(const wxString& dbFileName) {
        if (!SqliteOpen(Session, dbFileName)) {
            return false;
        }
        try {
            // A connection checkpoints only once it has read the log's index.
            int tables = 0;
            Session << "SELECT COUNT(*) FROM sqlite_master", soci::into(tables);
            Thread = std::thread([this] { Work(); });
        } catch (const std::exception&) {
            Session.close();
            return false;
        }
        return true;
    }
    // Runs the pass asked for, then closes the connection.
    ~WalCheckpointerClass() {
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Stopping = true;
        }
        Wake.notify_all();
        if (Thread.joinable()) {
            Thread.join();
        }
        Session.close();
    }
    WalCheckpointerClass() = default;
    WalCheckpointerClass(const WalCheckpointerClass&) = delete;
    WalCheckpointerClass& operator=(const WalCheckpointerClass&) = delete;

    // Asks for a pass over the frames committed so far.
    void Request() {
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Requested = true;
        }
        Wake.notify_all();
    }
    // Waits until the passes asked for are done.
    void WaitIdle() {
        std::unique_lock<std::mutex> lock(Mutex);
        Idle.wait(lock, [this] { return !Requested && !Running; });
    }

private:
    void Work() {
        std::unique_lock<std::mutex> lock(Mutex);
        for (;;) {
            Wake.wait(lock, [this] { return Stopping || Requested; });
            if (!Requested) {
                return;
            }
            Requested = false;
            Running = true;
            lock.unlock();
            // A pass that meets another checkpoint or fails leaves the frames
            // for the next one; the walk's data is in the log either way.
            sqlite_api::sqlite3_wal_checkpoint_v2(SqliteNativeHandle(Session), "main", SQLITE_CHECKPOINT_PASSIVE,
                                                  nullptr, nullptr);
            lock.lock();
            Running = false;
            Idle.notify_all();
        }
    }

    soci::session Session;
    std::thread Thread;
    std::mutex Mutex;
    std::condition_variable Wake;
    std::condition_variable Idle;
    bool Requested = false;
    bool Running = false;
    bool Stopping = false;
};

IndexFactoryClass::~IndexFactoryClass() = default;

void IndexFactoryListClass::AddFactory(IndexFactoryClass* factory) {
    if (factory && std::find(Factories.begin(), Factories.end(), factory) == Factories.end()) {
        Factories.push_back(factory);
    }
}

std::unique_ptr<IndexListClass> IndexFactoryListClass::CreateIndexList(const wxFileName& tagCacheDbFileName) const {
    auto list = std::make_unique<IndexListClass>(tagCacheDbFileName);
    for (IndexFactoryClass* factory : Factories) {
        list->Indexes.push_back(factory->Create(list->Session));
    }
    return list;
}

WriteTransactionClass::WriteTransactionClass(soci::session& session) : Session(session) {
    Session << "BEGIN IMMEDIATE";
}

WriteTransactionClass::~WriteTransactionClass() {
    if (!Open) {
        return;
    }
    try {
        Session << "ROLLBACK";
    } catch (const std::exception&) {
        // The connection rolled back by itself.
    }
}

void WriteTransactionClass::commit() {
    Session << "COMMIT";
    Open = false;
}

IndexListClass::IndexListClass(const wxFileName& tagCacheDbFileName)
    : TagCacheDbFileName(wxString(tagCacheDbFileName.GetFullPath().wc_str())) {}

bool IndexListClass::Open() {
    if (OpenTried) {
        return Session.is_connected();
    }
    OpenTried = true;
    // A walk's batch waits for a typing update's write, never fails for it.
    if (!SqliteOpen(Session, TagCacheDbFileName.GetFullPath()) ||
        !SqliteSetBusyTimeout(Session, kIndexWriterBusyTimeoutMs)) {
        return false;
    }
    // A walk's batches spread their word and n-gram rows over the whole key
    // range of those tables: a page cache that holds the tables' upper levels
    // saves most re-reads.
    try {
        Session << "PRAGMA cache_size = -" + std::to_string(kCacheKibibytes);
        // With write-ahead logging a commit need not wait for the disk: a crash
        // still leaves a consistent file, at worst without the last batches,
        // which the next walk writes again. A rollback journal keeps full syncs.
        std::string mode;
        Session << "PRAGMA journal_mode", soci::into(mode);
        if (mode == "wal") {
            Session << "PRAGMA synchronous = NORMAL";
            // A batch dirties thousands of pages: copying them back into the
            // file after every second batch, not after each one, writes each
            // page back fewer times.
            Session << "PRAGMA wal_autocheckpoint = " + std::to_string(kWalCheckpointPages);
        }
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::IndexListClass::Open", e);
    }
    return true;
}

IndexListClass::~IndexListClass() {
    JoinPreparing();
    Indexes.clear();
    // The transactions' destructors roll back what was not committed.
    ContentsTransaction.reset();
    Transaction.reset();
    StopCheckpointer();
    Session.close();
}

// Runs the call; an error escaping it is logged, then passed on.
template <typename Call>
static auto LoggingEscapes(SqliteErrorReportClass& errors, const char* operation, Call call) -> decltype(call()) {
    try {
        return call();
    } catch (const std::exception& e) {
        errors.Failed(operation, e);
        throw;
    }
}

void IndexListClass::BeginSearch(const wxString& sourceRoot) {
    Open();
    LoggingEscapes(SqlErrors, "qvn::IndexListClass::BeginSearch", [&] {
        for (auto& index : Indexes) {
            index->BeginIndex(sourceRoot);
        }
        wxASSERT_MSG(Transaction == 0, "Transaction must not have  been started");
        // A transaction left open keeps its writes: they go with this source's.
        if (!Transaction) {
            Transaction = std::make_unique<WriteTransactionClass>(Session);
        }
    });
    FileCount = 0;
}

// Whether the file is larger than the editor opens; such a file is logged by
// name and left out of every index, so that no index reads it whole.
static bool IsTooLargeToIndex(const wxString& fullPath) {
    struct stat info {};
    if (::stat(fullPath.fn_str(), &info) != 0 || info.st_size <= MAX_FILE_CONTENTS_SIZE) {
        return false;
    }
    EditorLogWarning(ERR_FILE_TOO_LARGE, fullPath);
    return true;
}

bool IndexListClass::Walk(const wxString& fullPath) {
    if (IsTooLargeToIndex(fullPath)) {
        return true;
    }
    LoggingEscapes(SqlErrors, "qvn::IndexListClass::Walk", [&] {
        for (auto& index : Indexes) {
            index->Walk(fullPath);
        }
        ++FileCount;
        if (FileCount % kFilesPerTransaction == 0 && Transaction) {
            Commit();
        }
    });
    return true;
}

static std::mutex WriterTurnMutex;
static std::condition_variable WriterTurnDone;
static int WaitingWriters = 0;

IndexWriterTurnClass::IndexWriterTurnClass() {
    std::lock_guard<std::mutex> lock(WriterTurnMutex);
    ++WaitingWriters;
}

IndexWriterTurnClass::~IndexWriterTurnClass() {
    {
        std::lock_guard<std::mutex> lock(WriterTurnMutex);
        --WaitingWriters;
    }
    WriterTurnDone.notify_all();
}

void IndexWriterTurnClass::YieldToWaiting() {
    std::unique_lock<std::mutex> lock(WriterTurnMutex);
    WriterTurnDone.wait_for(lock, std::chrono::milliseconds(kIndexWriterBusyTimeoutMs),
                            [] { return WaitingWriters == 0; });
}

void IndexListClass::Commit() {
    // Not caught: an index that cannot write its held rows ends the walk.
    for (auto& index : Indexes) {
        index->EndBatch();
    }
    try {
        Transaction->commit();
    } catch (const std::exception& e) {
        // The writes stay in the open transaction for the next commit point.
        SqlErrors.Failed("qvn::IndexListClass::Commit", e);
        return;
    }
    Transaction.reset();
    EndBatches(true);
    CheckpointAfterCommit();
    IndexWriterTurnClass::YieldToWaiting();
    try {
        Transaction = std::make_unique<WriteTransactionClass>(Session);
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::IndexListClass::Commit begin", e);
    }
}

void IndexListClass::EndBatches(bool committed) {
    for (auto& index : Indexes) {
        index->BatchEnded(committed);
    }
}

void IndexListClass::EndSearch() {
    LoggingEscapes(SqlErrors, "qvn::IndexListClass::EndSearch", [&] {
        for (auto& index : Indexes) {
            index->EndIndex();
        }
    });
    if (!Transaction) {
        return;
    }
    try {
        Transaction->commit();
        Transaction.reset();
        EndBatches(true);
        CheckpointAfterCommit();
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::IndexListClass::EndSearch commit", e);
    }
    if (Transaction) {
        Transaction.reset();
        EndBatches(false);
    }
}

int IndexListClass::CountWalFrames(void* list, sqlite_api::sqlite3*, const char*, int frames) {
    static_cast<IndexListClass*>(list)->WalFrames = frames;
    return SQLITE_OK;
}

void IndexListClass::CheckpointAfterCommit() {
    if (!Checkpointer || WalFrames < kWalCheckpointPages) {
        return;
    }
    Checkpointer->Request();
    // A log that the passes never caught up with between two commits starts
    // again once this pass has copied all of it: it stays bounded.
    if (WalFrames >= kWalMaxPages) {
        Checkpointer->WaitIdle();
    }
}

void IndexListClass::StopCheckpointer() {
    if (!Checkpointer) {
        return;
    }
    // The last frames are copied before the walk ends, as its own commits' checkpoints did.
    Checkpointer->Request();
    Checkpointer.reset();
    if (sqlite_api::sqlite3* handle = SqliteNativeHandle(Session)) {
        sqlite_api::sqlite3_wal_autocheckpoint(handle, kWalCheckpointPages);
    }
}

template <typename Call>
bool IndexListClass::InOneTransaction(const char* operation, Call call) {
    if (Transaction) {
        return LoggingEscapes(SqlErrors, operation, call);
    }
    std::unique_ptr<WriteTransactionClass> own;
    if (!BeginOwnTransaction(own)) {
        return false;
    }
    // An error escaping an index leaves through here; own's destructor then
    // rolls back what the indexes wrote before it.
    bool result = LoggingEscapes(SqlErrors, operation, call);
    return CommitOwnTransaction(std::move(own)) && result;
}

bool IndexListClass::BeginOwnTransaction(std::unique_ptr<WriteTransactionClass>& own) {
    try {
        own = std::make_unique<WriteTransactionClass>(Session);
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::IndexListClass::InOneTransaction begin", e);
        return false;
    }
    return true;
}

bool IndexListClass::CommitOwnTransaction(std::unique_ptr<WriteTransactionClass> own) {
    try {
        own->commit();
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::IndexListClass::InOneTransaction commit", e);
        return false;
    }
    return true;
}

void IndexListClass::BeginBulk() {
    if (!Open()) {
        return;
    }
    try {
        InOneTransaction("qvn::IndexListClass::BeginBulk", [&] {
            for (auto& index : Indexes) {
                index->BeginBulk();
            }
            return true;
        });
    } catch (const std::exception&) {
        // Logged by InOneTransaction; the walk goes on without the bulk set-up.
    }
    // On a write-ahead log the walk's commits leave its checkpoints to a
    // thread of their own (without one, the commits checkpoint as before).
    std::string mode;
    try {
        Session << "PRAGMA journal_mode", soci::into(mode);
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::IndexListClass::BeginBulk", e);
    }
    sqlite_api::sqlite3* handle = SqliteNativeHandle(Session);
    if (mode != "wal" || !handle || Checkpointer) {
        return;
    }
    auto checkpointer = std::make_unique<WalCheckpointerClass>();
    if (checkpointer->Start(TagCacheDbFileName.GetFullPath())) {
        Checkpointer = std::move(checkpointer);
        WalFrames = 0;
        // Replaces the session's automatic checkpoints until StopCheckpointer.
        sqlite_api::sqlite3_wal_hook(handle, &IndexListClass::CountWalFrames, this);
    }
}

void IndexListClass::EndBulk() {
    if (!Open()) {
        return;
    }
    // A cancelled walk keeps nothing of its open batch.
    if (Transaction) {
        Transaction.reset();
        EndBatches(false);
    }
    // The walk's frames are copied into the file while the indexes build
    // what they deferred: the last copy then holds only those builds' pages.
    if (Checkpointer) {
        Checkpointer->Request();
    }
    auto outside = [this](IndexClass& index, const char* operation, void (IndexClass::*call)()) {
        try {
            (index.*call)();
        } catch (const std::exception& e) {
            SqlErrors.Failed(operation, e);
        }
    };
    for (auto& index : Indexes) {
        outside(*index, "qvn::IndexListClass::EndBulk start", &IndexClass::StartEndBulk);
    }
    // Each index's end is one transaction: a failure leaves none of its own
    // writes, and the other indexes' ends stand.
    for (auto& index : Indexes) {
        outside(*index, "qvn::IndexListClass::EndBulk before", &IndexClass::BeforeEndBulk);
        try {
            InOneTransaction("qvn::IndexListClass::EndBulk", [&] {
                index->EndBulk();
                return true;
            });
        } catch (const std::exception&) {
            // Logged by InOneTransaction.
        }
        // The log's new frames are copied into the file while the next index ends.
        if (Checkpointer) {
            Checkpointer->Request();
        }
        outside(*index, "qvn::IndexListClass::EndBulk after", &IndexClass::AfterEndBulk);
    }
    StopCheckpointer();
}

void IndexListClass::RenameFile(const wxFileName& oldFile, const wxFileName& newFile) {
    Open();
    InOneTransaction("qvn::IndexListClass::RenameFile", [&] {
        for (auto& index : Indexes) {
            index->RenameFile(oldFile, newFile);
        }
        return true;
    });
}

void IndexListClass::RenameDir(const wxFileName& oldDir, const wxFileName& newDir) {
    Open();
    InOneTransaction("qvn::IndexListClass::RenameDir", [&] {
        for (auto& index : Indexes) {
            index->RenameDir(oldDir, newDir);
        }
        return true;
    });
}

void IndexListClass::PrepareFileContents(const UnicodeString& contents, bool leaveFirstToCaller) {
    JoinPreparing();
    RunCallerPreparation();
    PreparedText = contents;
    PrepareStarted = true;
    CallerIndex = nullptr;
    const UnicodeString& text = PreparedText;
    // Room for every thread: adding a started one never fails.
    PreparingThreads.reserve(Indexes.size());
    for (auto& index : Indexes) {
        if (!index->PreparesFileContents()) {
            continue;
        }
        IndexClass* preparing = index.get();
        {
            std::lock_guard<std::mutex> lock(PreparingMutex);
            StillPreparing.push_back(preparing);
            if (!leaveFirstToCaller) {
                NotStarted.push_back(preparing);
            }
        }
        if (leaveFirstToCaller) {
            CallerPreparation = preparing;
            CallerIndex = preparing;
            leaveFirstToCaller = false;
            continue;
        }
        // Its thread runs it unless an update that needed it first took it.
        auto prepare = [this, preparing, &text] {
            {
                std::lock_guard<std::mutex> lock(PreparingMutex);
                auto found = std::find(NotStarted.begin(), NotStarted.end(), preparing);
                if (found == NotStarted.end()) {
                    return;
                }
                NotStarted.erase(found);
            }
            RunPreparation(preparing, text);
        };
        try {
            PreparingThreads.emplace_back(prepare);
        } catch (const std::system_error&) {
            prepare();  // no thread to be had: here, then
        }
    }
}

void IndexListClass::RunPreparation(IndexClass* preparing, const UnicodeString& text) {
    // Whatever leaves the preparation, an update waiting for it goes on.
    struct DoneClass {
        IndexListClass& List;
        IndexClass* Index;
        ~DoneClass() {
            std::lock_guard<std::mutex> lock(List.PreparingMutex);
            List.StillPreparing.erase(std::find(List.StillPreparing.begin(), List.StillPreparing.end(), Index));
            List.PreparedCondition.notify_all();
        }
    } done{*this, preparing};
    preparing->PrepareFileContents(text);
}

void IndexListClass::RunCallerPreparation() {
    IndexClass* preparing = nullptr;
    {
        std::lock_guard<std::mutex> lock(PreparingMutex);
        std::swap(preparing, CallerPreparation);
    }
    if (preparing) {
        RunPreparation(preparing, PreparedText);
    }
}

IndexClass* IndexListClass::TakePrepared(std::vector<IndexClass*>& left, bool leaveCaller) {
    std::unique_lock<std::mutex> lock(PreparingMutex);
    for (;;) {
        for (auto it = left.begin(); it != left.end(); ++it) {
            if (std::find(StillPreparing.begin(), StillPreparing.end(), *it) == StillPreparing.end()) {
                IndexClass* index = *it;
                left.erase(it);
                return index;
            }
        }
        // One whose thread has not started yet (a busy machine) runs here
        // rather than keep this waiting for it.
        auto notStarted = std::find_first_of(left.begin(), left.end(), NotStarted.begin(), NotStarted.end());
        if (notStarted != left.end()) {
            IndexClass* index = *notStarted;
            NotStarted.erase(std::find(NotStarted.begin(), NotStarted.end(), index));
            lock.unlock();
            RunPreparation(index, PreparedText);
            lock.lock();
            continue;
        }
        if (leaveCaller) {
            if (left.size() == 1 && left.front() == CallerIndex) {
                return nullptr;
            }
        } else if (CallerPreparation) {
            // Left to a caller that has not come to it (yet): run it here
            // rather than wait for what may never start.
            lock.unlock();
            RunCallerPreparation();
            lock.lock();
            continue;
        }
        PreparedCondition.wait(lock);
    }
}

void IndexListClass::JoinPreparing() {
    for (ThreadBesideClass& thread : PreparingThreads) {
        thread.join();
    }
    PreparingThreads.clear();
}

bool IsPreparedText(const icu::UnicodeString& prepared, const icu::UnicodeString& text) {
    if (prepared.length() != text.length()) {
        return false;
    }
    return prepared.getBuffer() == text.getBuffer() || prepared == text;
}

bool IndexListClass::UpdateFileContents(int sourceId, int fileTagId, const UnicodeString& contents) {
    BeginFileContents(sourceId, fileTagId, contents);
    return FinishFileContents();
}

bool IndexListClass::BeginFileContents(int sourceId, int fileTagId, const UnicodeString& contents) {
    ContentsBegun = false;
    ContentsAny = false;
    ContentsLeft.clear();
    ContentsTransaction.reset();
    Open();
    if (!PrepareStarted || !IsPreparedText(PreparedText, contents)) {
        PrepareFileContents(contents);
    }
    PrepareStarted = false;
    // Inside a walk the walk's transaction takes the writes.
    if (!Transaction && !BeginOwnTransaction(ContentsTransaction)) {
        return false;
    }
    ContentsSourceId = sourceId;
    ContentsFileTagId = fileTagId;
    ContentsText = contents;
    for (auto& index : Indexes) {
        ContentsLeft.push_back(index.get());
    }
    WriteContentsLeft(true);
    ContentsBegun = true;
    return true;
}

bool IndexListClass::FinishFileContents() {
    // The threads are waited for however this ends: they use the indexes.
    struct JoinAtEnd {
        IndexListClass& List;
        ~JoinAtEnd() { List.JoinPreparing(); }
    } joinAtEnd{*this};
    if (!ContentsBegun) {
        return false;
    }
    ContentsBegun = false;
    WriteContentsLeft(false);
    ContentsText.remove();
    if (!ContentsTransaction) {
        return ContentsAny;
    }
    return CommitOwnTransaction(std::move(ContentsTransaction)) && ContentsAny;
}

void IndexListClass::WriteContentsLeft(bool beginning) {
    try {
        LoggingEscapes(SqlErrors, "qvn::IndexListClass::UpdateFileContents", [&] {
            if (beginning) {
                // The stored rows are read while the text is parsed.
                for (auto& index : Indexes) {
                    index->ReadStoredRows(ContentsSourceId, ContentsFileTagId);
                }
            }
            // Each index writes as soon as its own preparation is done: a quick
            // one need not wait for a slower one before it in the list.
            while (!ContentsLeft.empty()) {
                IndexClass* index = TakePrepared(ContentsLeft, beginning);
                if (!index) {
                    break;
                }
                ContentsAny =
                    index->UpdateFileContents(ContentsSourceId, ContentsFileTagId, ContentsText) || ContentsAny;
            }
        });
    } catch (...) {
        // What the indexes wrote goes with the rollback.
        ContentsTransaction.reset();
        ContentsLeft.clear();
        throw;
    }
}

}  // namespace qvn
