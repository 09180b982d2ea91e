// The holders of database sessions that the application object owns for the
// whole run and hands to the features by reference: the JavaScript tag cache
// (the SQL globals are project_sql/sql_globals_class.h), with its rows, its
// prefix query and the app-start step that opens it.
//
// js_tags.db is only read: nothing in the program creates or fills it. Its
// tables as read here: resources (id, file_tag_id, source_id, key, identifier,
// signature, comment, line_number, column_position), file_tags (file_tag_id,
// full_path, is_new), sources (source_id, directory).
//
// Threads: GUI thread only. Each holder owns the sessions it opened and
// closes them in Close and in its destructor.
#pragma once

#include <soci/soci.h>
#include <unicode/unistr.h>
#include <wx/filename.h>

#include <string>
#include <vector>

#include "project/tasks/sequence_class.h"
#include "project/db/sqlite_result_class.h"
#include "project/text/string_conversions.h"

namespace qvn {

class AppStateClass;

// The event id of the step that opens the JavaScript tag cache.
enum { ID_EVENT_JS_TAG_CACHE_INIT = 26015 };

// One row of the JavaScript tag cache.
class JsTagClass {
public:
    int Id = 0;
    int FileTagId = 0;
    int SourceId = 0;
    UnicodeString Key;
    UnicodeString Identifier;
    UnicodeString Signature;
    UnicodeString Comment;
    wxString FullPath;
    bool IsNew = false;
    int LineNumber = 0;
    int ColumnPosition = 0;
};

// The base of the queries on js_tags.db: reads the eleven columns id,
// file_tag_id, source_id, key, identifier, signature, comment, line_number,
// column_position, full_path, is_new in this order; each subclass builds its
// own statement.
class JsTagResultClass : public SqliteResultClass {
public:
    // Copies the fetched row into Tag (texts from UTF-8), then fetches the next.
    void Next() override;

    JsTagClass Tag;

protected:
    void DoBind(soci::statement& stmt) override;

private:
    int RowId = 0;
    int RowFileTagId = 0;
    int RowSourceId = 0;
    std::string RowKey;
    std::string RowIdentifier;
    std::string RowSignature;
    std::string RowComment;
    int RowLineNumber = 0;
    int RowColumnPosition = 0;
    std::string RowFullPath;
    int RowIsNew = 0;
    soci::indicator FullPathIndicator = soci::i_ok;
    soci::indicator IsNewIndicator = soci::i_ok;
};

// The top-level tags (identifier equal to the whole key) whose key begins with
// a prefix, in key order, optionally only of some source directories.
class NearMatchJsTagResultClass : public JsTagResultClass {
public:
    // The prefix and the source roots of the next execution; replaces all of
    // the last call. A different number or list of roots drops the prepared
    // statement, so that the next Exec or ReExec prepares it with the new roots.
    void Set(const UnicodeString& key, const std::vector<wxFileName>& sourceDirs);

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;

private:
    std::string KeyStart;
    std::string KeyEnd;
    std::vector<std::string> SourceDirs;
};

// The JavaScript tag cache: its own session of "js_tags.db", unopened at
// construction, a finder on it, and the one query that stays prepared on it
// (completion's prefix query), which the cache holds so that Close can drop
// its statement first: SQLite does not close a connection that still has one.
class JsTagCacheClass {
public:
    explicit JsTagCacheClass(AppStateClass& appState);
    // Drops the completion query's statement and closes the session; the next
    // app-start sequence opens it again (after a move of the settings
    // directory the caller sets FileName first) and the next
    // PrepareCompletion prepares the query on it.
    void Close();

    // Prepares Completion (with the limit of 100) once per opening of the
    // session. A file that does not prepare (no tables, not a database) counts
    // as done too: each execution then reports the failure.
    void PrepareCompletion();

    // PrepareCompletion has been called since the construction or last Close.
    bool IsCompletionPrepared() const { return CompletionPrepared; }

    AppStateClass& AppState;
    soci::session Session;
    SqliteFinderClass Finder;
    // "js_tags.db" of the settings directory.
    wxFileName FileName;
    // Top-level tags by prefix, for completion; set and ReExec it once prepared.
    NearMatchJsTagResultClass Completion;

private:
    bool CompletionPrepared = false;
};

// The app-start step that opens the JavaScript tag cache's session when
// js_tags.db exists and the session does not answer yet. A missing file
// leaves it closed; the step ends normally either way. GUI thread.
class JsTagInitActionClass : public BlockingSequenceStepClass {
public:
    JsTagInitActionClass(JsTagCacheClass& cache, RunningThreadsClass& pool, int eventId);

    JsTagCacheClass& Cache;

protected:
    void DoExecute() override;
};

// Closes the session when it is open; a failing close is swallowed.
void CloseSession(soci::session& session);

}  // namespace qvn
