// The base of every query result (one prepared statement, the members it binds,
// the state of its cursor) and the base of every finder (runs results on a
// session it does not own).
//
// Reading once: Exec (directly or through a finder), then while More(): Next()
// and read the derived class's current record. Exec has already fetched row 1
// into the bound members; each Next copies them into the current record and
// fetches the following row.
// Looking up many times: Init (or SqliteFinderClass::Prepare) once, then for
// each lookup set the derived class's parameter members and call ReExec.
//
// Errors: no SQL error leaves a result as an exception. An error while running
// drops the statement (the result becomes unprepared) and raises a debug
// assertion with the error text; ReExec also hands the text back.
//
// Threads: a result, a finder and their session belong to one thread at a time;
// nothing here locks. The session must outlive every result run on it.
#pragma once

#include <soci/soci.h>
#include <wx/string.h>

#include <memory>

namespace qvn {

class SqliteResultClass {
public:
    SqliteResultClass();
    virtual ~SqliteResultClass();

    SqliteResultClass(const SqliteResultClass&) = delete;
    SqliteResultClass& operator=(const SqliteResultClass&) = delete;

    // Copies the fetched row from the bound members into the current record,
    // then calls Fetch for the following row.
    virtual void Next() = 0;

    // Prepares the query once: DoPrepare, DoBind, then SOCI's define-and-bind.
    // False, with no statement kept, when DoPrepare finds nothing to query or an
    // SQL error happens. A result is initialised at most once: a second call
    // asserts and keeps the statement it has.
    bool Init(soci::session& session, bool doLimit = false);

    // A statement is prepared.
    bool IsOk() const;

    // Drops the prepared statement and forgets the session of the last Init, so
    // that the session can close: ReExec then fails until an Exec or Init
    // prepares anew (on whatever session it is given).
    void Unprepare();

    // Init when no statement is prepared yet, then executes and fetches the first
    // row. True when there is a row. No row: Empty() and the result is exhausted.
    bool Exec(soci::session& session, bool doLimit);

    // Executes the prepared statement again with the current member values.
    // True when a first row came back. Never prepared, or dropped after an error:
    // false with error "Result has not been prepared".
    bool ReExec(wxString& error);

    // The last execution returned no row.
    bool Empty() const;

    // A fetched row is waiting to be consumed by Next.
    bool More() const;

protected:
    // Builds the SQL text (ending in " LIMIT 100" when doLimit), prepares it on
    // stmt and binds the input parameters to members of the derived class. False
    // when there is nothing to query or preparing failed (caught inside).
    virtual bool DoPrepare(soci::statement& stmt, bool doLimit) = 0;

    // Binds the output columns, in SELECT order, to members of the derived class;
    // a column that may be NULL is bound with an indicator.
    virtual void DoBind(soci::statement& stmt) = 0;

    // For Next: fetches the next row into the bound members. False when there is
    // no statement, the result is exhausted, or no row followed (then exhausted).
    bool Fetch();

    // For a derived Set whose values change the SQL text itself (the number of
    // placeholders): drops the prepared statement, so that the next Exec or
    // ReExec prepares anew on the session and with the limit of the last Init.
    void PrepareAgain();

private:
    void Drop();
    void Release();

    std::unique_ptr<soci::statement> Stmt;
    bool IsEmpty;
    bool IsAtEnd;
    // The session and limit of the last successful Init, for PrepareAgain.
    soci::session* InitSession;
    bool InitLimit;
    bool MustPrepareAgain;
};

class SqliteFinderClass {
public:
    // Keeps a reference to session, which must outlive the finder.
    explicit SqliteFinderClass(soci::session& session);
    virtual ~SqliteFinderClass();

    SqliteFinderClass(const SqliteFinderClass&) = delete;
    SqliteFinderClass& operator=(const SqliteFinderClass&) = delete;

    // Init of the result on Session.
    bool Prepare(SqliteResultClass& result, bool doLimit);

    // Exec of the result on Session, always with " LIMIT 100".
    bool Exec(SqliteResultClass& result);

protected:
    soci::session& Session;
};

}  // namespace qvn
