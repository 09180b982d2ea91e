// One SQL connection (DatabaseTagClass) and the reader of the connections that
// the database detectors found (DatabaseTagFinderClass).
//
// Threads: a DatabaseTagClass is a plain value; a copy shares nothing with its
// source and may be handed to another thread. A finder belongs to the thread
// that owns its session.
#pragma once

#include <unicode/unistr.h>

#include "project/text/string_conversions.h"
#include <wx/filename.h>

#include <vector>

#include "project/db/sqlite_result_class.h"

namespace qvn {

class DatabaseTagClass {
public:
    // The database kinds a connection may name; only SQLite exists.
    enum Drivers {
        SQLITE = 0,
    };

    DatabaseTagClass();
    DatabaseTagClass(const DatabaseTagClass& src);
    DatabaseTagClass& operator=(const DatabaseTagClass& src);

    // Copies every field; the file name through its full path.
    void Copy(const DatabaseTagClass& src);

    // The connection's target: Host + "--" + Schema + "---" + the file's full
    // path. Label, user, password, port, driver and flags take no part.
    UnicodeString ConnectionHash() const;

    UnicodeString Label;
    UnicodeString Host;
    UnicodeString User;
    // Held in memory only; the settings keep it in the secret store.
    UnicodeString Password;
    UnicodeString Schema;
    wxFileName FileName;
    int Driver;
    int Port;
    // Read from the detector database; never saved to the settings.
    bool IsDetected;
    // Disabled connections stay in the list but are not offered or scanned.
    bool IsEnabled;
};

// Reads the database_tags rows of the detector database.
class DatabaseTagFinderClass : public SqliteFinderClass {
public:
    // Keeps a reference to the detector database's session.
    explicit DatabaseTagFinderClass(soci::session& detectorSession);

    // The detected SQLite connections of those source directories, in row
    // order. A row's database file is its schema, taken relative to the row's
    // source directory unless it is absolute. Rows of another driver are
    // skipped. With no directories the database is not touched. A database
    // error is logged (ERR_TAG_CACHE_READ) and the rows read before it are kept.
    std::vector<DatabaseTagClass> All(const std::vector<wxFileName>& sourceDirs);
};

}  // namespace qvn
