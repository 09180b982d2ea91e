// The once-per-operation report of the SQL errors of a task's work on the tag
// cache. Apart from sqlite.h (which it is part of, implemented in sqlite.cpp)
// so that headers can hold a report without SQLite's own header.
#pragma once

#include <wx/string.h>

#include <exception>
#include <mutex>
#include <string>
#include <vector>

namespace qvn {

// The SQL errors of one task's writes to the tag cache (a walk, a contents
// update, a deletion), kept by the index or index list that does the work.
// Every error gets the debug assertion; the first error of each operation
// also goes to the user's error log (ERR_TAG_CACHE_READ with the operation
// and SQLite's message), so that a walk of thousands of files against a
// broken table logs one line per failing statement, not one per file. Any
// thread.
class SqliteErrorReportClass {
public:
    SqliteErrorReportClass() = default;
    SqliteErrorReportClass(const SqliteErrorReportClass&) = delete;
    SqliteErrorReportClass& operator=(const SqliteErrorReportClass&) = delete;

    // `operation` names the failing work, as "qvn::PhpIndexClass::FinishFile".
    void Failed(const char* operation, const std::exception& e);
    void Failed(const char* operation, const wxString& errorText);

private:
    std::mutex Mutex;
    std::vector<std::string> Logged;  // the operations logged so far
};

// report->Failed when a report is given; without one (work outside a task's
// indexes) the assertion and the log on every call.
void SqliteReportFailed(SqliteErrorReportClass* report, const char* operation, const std::exception& e);
void SqliteReportFailed(SqliteErrorReportClass* report, const char* operation, const wxString& errorText);

}  // namespace qvn
