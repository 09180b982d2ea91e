/*
 * Runs a SQL text statement by statement on a worker: BackgroundWork connects, then alternates
 * NextStatement and RunStatement until the text ends or the task is cancelled. A cancel takes
 * effect in two ways, through the interrupt that DoCancel sends and through a progress callback
 * that polls the flag. Both act on the native handle, which is published only between a successful
 * connect and the close. Init and SetRowBatches fill plain fields without a lock, so they have to
 * come before the task is queued.
 */
#include "project_sql/multiple_sql_execute_class.h"

#include <wx/time.h>

#include "project/state/app_services.h"

namespace qvn {

QueryCompleteEventClass::QueryCompleteEventClass(wxEventType type, std::shared_ptr<SqlResultClass> result)
    : wxEvent(wxID_ANY, type), Result(std::move(result)) {}

wxEvent* QueryCompleteEventClass::Clone() const {
    return new QueryCompleteEventClass(*this);
}

MultipleSqlExecuteClass::MultipleSqlExecuteClass(int eventId)
    : ActionClass(eventId), IsSingleStatement(false), SingleStatementTaken(false), RowBatches(false),
      Handle(nullptr) {}

MultipleSqlExecuteClass::~MultipleSqlExecuteClass() {
    // The handle is withdrawn before the close, so that DoCancel finds null and not a connection
    // that is going away.
    PublishHandle(nullptr);
    CloseSession(Session);
}

bool MultipleSqlExecuteClass::Init(const UnicodeString& sql, const DatabaseTagClass& connection,
                                   bool singleStatement) {
    Query.DatabaseTag.Copy(connection);
    IsSingleStatement = singleStatement;
    if (singleStatement) {
        // The lexer stays unopened in this mode; NextStatement hands out this copy instead.
        SingleStatement = sql;
        return !sql.isEmpty();
    }
    return Lexer.OpenString(sql);
}

void MultipleSqlExecuteClass::SetRowBatches(bool batches) {
    RowBatches = batches;
}

wxString MultipleSqlExecuteClass::GetLabel() const {
    return "SQL Execute";
}

void MultipleSqlExecuteClass::DoCancel() {
    // Held across the interrupt, not just the null check: the worker's PublishHandle(nullptr) then
    // waits, and CloseSession cannot start until the interrupt has returned.
    wxMutexLocker lock(HandleMutex);
    if (Handle) {
        sqlite_api::sqlite3_interrupt(Handle);
    }
}

int MultipleSqlExecuteClass::OnProgress(void* task) {
    return static_cast<MultipleSqlExecuteClass*>(task)->IsCancelled() ? 1 : 0;
}

void MultipleSqlExecuteClass::PublishHandle(sqlite_api::sqlite3* handle) {
    wxMutexLocker lock(HandleMutex);
    Handle = handle;
}

void MultipleSqlExecuteClass::PostResult(wxEventType type, std::shared_ptr<SqlResultClass> result) {
    QueryCompleteEventClass event(type, std::move(result));
    PostEvent(event);
}

bool MultipleSqlExecuteClass::NextStatement(UnicodeString& statement, int& line) {
    if (!IsSingleStatement) {
        bool found = Lexer.NextQuery(statement);
        // Read after NextQuery, which moves the line on to the statement just found.
        line = Lexer.GetLineNumber();
        return found;
    }
    // The single statement is handed out once; without this flag the loop in BackgroundWork would
    // run it again and again.
    if (SingleStatementTaken) {
        return false;
    }
    SingleStatementTaken = true;
    statement = SingleStatement;
    line = 1;
    return true;
}

void MultipleSqlExecuteClass::RunStatement(const UnicodeString& statement, int line) {
    auto result = std::make_shared<SqlResultClass>();
    result->LineNumber = line;
    SqlRowBatchHandler onRows;
    if (RowBatches) {
        onRows = [this, line](SqlResultClass& rows) {
            // Each batch is a separate object with its own copy of the column data, because the
            // running statement goes on filling its result while the window reads the batch.
            auto batch = std::make_shared<SqlResultClass>();
            batch->LineNumber = line;
            batch->Query = rows.Query;
            batch->Success = true;
            batch->HasRows = true;
            batch->ColumnNames = rows.ColumnNames;
            batch->TableNames = rows.TableNames;
            batch->ColumnOrigins = rows.ColumnOrigins;
            batch->SetWidth(rows.Width());
            batch->MoveRowsFrom(rows);
            if (!IsCancelled()) {
                PostResult(EVENT_QUERY_ROWS, batch);
            }
        };
    }
    wxLongLong start = wxGetLocalTimeMillis();
    Query.Execute(Session, *result, statement, onRows);
    // Set before the result is posted, since the window may read it from then on. The milliseconds
    // include the time spent building and posting batches.
    result->QueryTime = wxGetLocalTimeMillis() - start;
    if (!IsCancelled()) {
        PostResult(EVENT_QUERY_COMPLETE, result);
    }
}

void MultipleSqlExecuteClass::BackgroundWork() {
    UnicodeString error;
    if (!Query.Connect(Session, error)) {
        auto result = std::make_shared<SqlResultClass>();
        result->LineNumber = 1;
        result->Error = error;
        if (!IsCancelled()) {
            PostResult(EVENT_QUERY_COMPLETE, result);
        }
        return;
    }
    sqlite_api::sqlite3* handle = SqliteNativeHandle(Session);
    // The interrupt of DoCancel is lost when it falls between the check of
    // the cancel flag and the start of the next statement (SQLite clears it
    // then), and a cancel during the open finds no handle: the progress
    // handler sees the flag in any case, the interrupt ends a long step at once.
    sqlite_api::sqlite3_progress_handler(handle, kCancelCheckSteps, &MultipleSqlExecuteClass::OnProgress, this);
    PublishHandle(handle);
    UnicodeString statement;
    int line = 1;
    while (!IsCancelled() && NextStatement(statement, line)) {
        RunStatement(statement, line);
    }
    Lexer.Close();
    // The same order as in the destructor: withdraw the handle, then close.
    PublishHandle(nullptr);
    CloseSession(Session);
}

}  // namespace qvn
