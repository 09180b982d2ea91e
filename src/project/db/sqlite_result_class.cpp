/*
 * Runs one prepared SOCI statement and tracks its cursor in two flags, with a finder that supplies
 * the session. Exec and ReExec step to the first row and set IsEmpty; Fetch steps onward and sets
 * IsAtEnd when the rows run out. A row is pending only while both flags are false. An SQL error
 * while running drops the statement, so a null Stmt marks the result as unprepared.
 */
#include "project/db/sqlite_result_class.h"

#include "project/db/sqlite.h"

#include <wx/debug.h>

namespace qvn {

SqliteResultClass::SqliteResultClass()
    : IsEmpty(true), IsAtEnd(false), InitSession(nullptr), InitLimit(false), MustPrepareAgain(false) {}

SqliteResultClass::~SqliteResultClass() = default;

void SqliteResultClass::Drop() {
    Stmt.reset();
}

void SqliteResultClass::Release() {
    // A stepped statement keeps its read transaction open until it is reset;
    // reset it as soon as it is exhausted so that writers and checkpoints of
    // other connections are not held up by a result that lives on.
    if (Stmt) {
        auto backend = static_cast<soci::sqlite3_statement_backend*>(Stmt->get_backend());
        if (backend && backend->stmt_) {
            sqlite_api::sqlite3_reset(backend->stmt_);
        }
    }
}

bool SqliteResultClass::Init(soci::session& session, bool doLimit) {
    wxASSERT_MSG(!Stmt, "result can only be initialized once");
    if (Stmt) {
        return true;
    }
    // The statement is built in a local and moved into Stmt only once binding succeeds, so an
    // early return or an exception leaves the result unprepared and Init can be called again.
    std::unique_ptr<soci::statement> stmt;
    try {
        stmt.reset(new soci::statement(session));
        stmt->alloc();
        if (!DoPrepare(*stmt, doLimit)) {
            return false;
        }
        DoBind(*stmt);
        stmt->define_and_bind();
        Stmt = std::move(stmt);
        InitSession = &session;
        InitLimit = doLimit;
        MustPrepareAgain = false;
        return true;
    } catch (const std::exception& e) {
        SqliteLookupFailed(wxString(), e);
    }
    return false;
}

void SqliteResultClass::Unprepare() {
    Drop();
    InitSession = nullptr;
    MustPrepareAgain = false;
    IsEmpty = true;
    IsAtEnd = false;
}

bool SqliteResultClass::IsOk() const {
    return static_cast<bool>(Stmt);
}

bool SqliteResultClass::Exec(soci::session& session, bool doLimit) {
    if (!Stmt && !Init(session, doLimit)) {
        return false;
    }
    IsEmpty = true;
    IsAtEnd = false;
    try {
        // Passing true makes SOCI fetch the first row as well, so the bound members already hold
        // row 1 when this returns true.
        if (Stmt->execute(true)) {
            IsEmpty = false;
            return true;
        }
        IsAtEnd = true;
        Release();
    } catch (const std::exception& e) {
        SqliteLookupFailed(wxString(), e);
        Drop();
    }
    return false;
}

bool SqliteResultClass::ReExec(wxString& error) {
    IsEmpty = true;
    IsAtEnd = false;
    // Only PrepareAgain sets this flag, so a statement dropped by an error is not prepared again
    // here. If Init fails, Stmt stays null and the next check reports it.
    if (!Stmt && MustPrepareAgain && InitSession) {
        Init(*InitSession, InitLimit);
    }
    if (!Stmt) {
        error = "Result has not been prepared";
        return false;
    }
    try {
        IsEmpty = !Stmt->execute(true);
        if (IsEmpty) {
            Release();
        }
        return !IsEmpty;
    } catch (const std::exception& e) {
        error = SqliteErrorText(e);
        wxFAIL_MSG(error);
        Drop();
    }
    return false;
}

void SqliteResultClass::PrepareAgain() {
    if (Stmt) {
        Drop();
        MustPrepareAgain = true;
    }
}

bool SqliteResultClass::Empty() const {
    return IsEmpty;
}

bool SqliteResultClass::More() const {
    return !IsEmpty && !IsAtEnd;
}

// With two rows, Exec fetches row 1, the first Next calls this for row 2, and the second Next
// finds none: IsAtEnd becomes true and More turns false.
bool SqliteResultClass::Fetch() {
    if (!Stmt || IsAtEnd) {
        return false;
    }
    try {
        bool gotRow = Stmt->fetch();
        IsAtEnd = !gotRow;
        if (!gotRow) {
            Release();
        }
        return gotRow;
    } catch (const std::exception& e) {
        SqliteLookupFailed(wxString(), e);
        IsAtEnd = true;
        Drop();
    }
    return false;
}

SqliteFinderClass::SqliteFinderClass(soci::session& session) : Session(session) {}

SqliteFinderClass::~SqliteFinderClass() = default;

bool SqliteFinderClass::Prepare(SqliteResultClass& result, bool doLimit) {
    return result.Init(Session, doLimit);
}

bool SqliteFinderClass::Exec(SqliteResultClass& result) {
    return result.Exec(Session, true);
}

}  // namespace qvn
