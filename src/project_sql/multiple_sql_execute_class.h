// The background task that runs a SQL text on one connection: it opens its own
// session, runs the text's statements one after another and posts each
// statement's result to the window that started it, in statement order.
//
// Calling order (GUI thread): construct with the window's id as event id,
// Init (a false return means nothing to run: delete the task), optionally
// SetRowBatches, queue on the first pool; then one EVENT_QUERY_COMPLETE per
// statement with that id, and the pool's EVENT_ACTION_COMPLETE at the end.
//
// Cancelling interrupts the running statement at once; no result is posted
// for it and no later statement runs. Results posted before stay valid.
//
// Ownership: each result travels in a shared pointer; whoever keeps the event
// or the pointer keeps the result, and a result that reaches no handler is
// freed with its last event.
//
// Threads: BackgroundWork on one worker; DoCancel on the GUI thread; the
// native handle they share is guarded by a mutex, so that an interrupt never
// meets a connection that is being opened or closed.
#pragma once

#include <memory>

#include <wx/event.h>
#include <wx/thread.h>

#include "project/tasks/action_class.h"
#include "project/db/sqlite.h"
#include "project_sql/sql_events.h"
#include "project_sql/sql_lexical_analyzer_class.h"
#include "project_sql/sql_query_class.h"

namespace qvn {

// A statement's result (EVENT_QUERY_COMPLETE) or a batch of its rows
// (EVENT_QUERY_ROWS). Copies of one event share one result.
class QueryCompleteEventClass : public wxEvent {
public:
    QueryCompleteEventClass(wxEventType type, std::shared_ptr<SqlResultClass> result);
    wxEvent* Clone() const override;

    std::shared_ptr<SqlResultClass> Result;
};

class MultipleSqlExecuteClass : public ActionClass {
public:
    explicit MultipleSqlExecuteClass(int eventId);
    ~MultipleSqlExecuteClass() override;

    // Copies the connection and opens the text. With singleStatement the text
    // is one statement that the program built and is never split (a text
    // holding more than one statement then fails without running). False
    // when the text is empty.
    bool Init(const UnicodeString& sql, const DatabaseTagClass& connection, bool singleStatement = false);

    // With batches on, a statement's rows come in EVENT_QUERY_ROWS events
    // while it runs (the first after about a screenful, then about every
    // 50 ms; each holds the column names and the new rows only), and its
    // EVENT_QUERY_COMPLETE holds the rows after the last batch. Off by default.
    void SetRowBatches(bool batches);

    void BackgroundWork() override;
    wxString GetLabel() const override;
    void DoCancel() override;

private:
    bool NextStatement(UnicodeString& statement, int& line);
    void RunStatement(const UnicodeString& statement, int line);
    void PostResult(wxEventType type, std::shared_ptr<SqlResultClass> result);
    void PublishHandle(sqlite_api::sqlite3* handle);
    // SQLite's progress callback: non-zero (stop the statement) once cancelled.
    static int OnProgress(void* task);

    // Virtual machine steps between two looks at the cancel flag.
    static constexpr int kCancelCheckSteps = 1000;

    SqlLexicalAnalyzerClass Lexer;
    SqlQueryClass Query;
    soci::session Session;

    UnicodeString SingleStatement;
    bool IsSingleStatement;
    bool SingleStatementTaken;
    bool RowBatches;
    // The open session's handle for DoCancel; null while opening or closed.
    wxMutex HandleMutex;
    sqlite_api::sqlite3* Handle;
};

}  // namespace qvn
