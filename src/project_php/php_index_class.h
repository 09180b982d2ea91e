// The PHP tag index: a parser observer that turns the declarations dabrin
// reports for a PHP text into rows of resources (one to three per
// declaration, one NAMESPACE row per namespace and declaring file), two rows
// of trait_resources per trait use and the n-grams of each declaration's last
// key; and the index of the tag cache that drives the parser over the PHP
// files of a walk or an editor's text and deletes the rows of files,
// directories and sources.
//
// A walked file is parsed again only when NeedsToBeParsed says it changed;
// after the parse its last_modified and is_parsed are stored, so that the
// next walk skips it. dabrin reports declarations only for a text that parses:
// a file with a syntax error keeps no tags.
//
// A walk scans the files that changed on the work pool (IndexWorkPoolClass),
// each into collected rows as an editor's text is, and writes their rows in
// walk order on its own thread, at the latest at EndBatch and EndIndex, so
// that ids and rows are those of one scan after the other. It holds a batch's
// n-grams back and writes them, sorted, at EndBatch and EndIndex (in a bulk
// walk, where they keep their order, some also while it waits for a scan).
// An editor's text is parsed into rows first; only the rows that
// differ from the stored ones are deleted and inserted (an unchanged row keeps
// its id and n-grams).
//
// Errors: the statements of the writer catch their SQL errors (SqlErrors) and
// lose only their row; the n-gram writes let their errors pass out of Walk, EndBatch,
// EndIndex and UpdateFileContents (the walking task ends). The deletions catch theirs
// (SqlErrors) and return false.
//
// Threads: the thread that owns the session (an index list's worker, or a
// deletion task's own session); a walk's scans run on the work pool with
// collector indexes of their own that never touch the session.
#pragma once

#include <dabrin/parser_class.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "project/file_tags.h"
#include "project/index_class.h"
#include "project/ngram_index_class.h"
#include "project/sqlite_statement_class.h"
#include "project_php/php_tag_class.h"

namespace qvn {

class FileTypeClass;

class PhpIndexClass : public dabrin::ClassObserverClass,
                      public dabrin::ClassMemberObserverClass,
                      public dabrin::FunctionObserverClass,
                      public IndexClass {
public:
    // Keeps the session, which must outlive the index; the parser reports to
    // this object with the symbols-only grammar (PHP 5.3 until SetVersion).
    explicit PhpIndexClass(soci::session& session);
    ~PhpIndexClass() override;

    PhpIndexClass(const PhpIndexClass&) = delete;
    PhpIndexClass& operator=(const PhpIndexClass&) = delete;

    void SetVersion(dabrin::Versions version);

    // Parser callbacks: store the rows of one declaration (only inside an
    // index run, between BeginIndex and EndIndex).
    void ClassFound(const UnicodeString& namespaceName, const UnicodeString& className,
                    const UnicodeString& signature, const UnicodeString& baseClassName,
                    const UnicodeString& implementsList, const UnicodeString& comment, int lineNumber) override;
    void DefineDeclarationFound(const UnicodeString& namespaceName, const UnicodeString& constantName,
                                const UnicodeString& value, const UnicodeString& comment, int lineNumber) override;
    void MethodFound(const UnicodeString& namespaceName, const UnicodeString& className,
                     const UnicodeString& methodName, const UnicodeString& signature,
                     const UnicodeString& returnType, const UnicodeString& comment, int visibility, bool isStatic,
                     int lineNumber, bool hasVariableArguments) override;
    void PropertyFound(const UnicodeString& namespaceName, const UnicodeString& className,
                       const UnicodeString& propertyName, const UnicodeString& propertyType,
                       const UnicodeString& comment, int visibility, bool isConst, bool isStatic,
                       int lineNumber) override;
    void TraitUseFound(const UnicodeString& namespaceName, const UnicodeString& className,
                       const UnicodeString& traitName) override;
    void TraitAliasFound(const UnicodeString& namespaceName, const UnicodeString& className,
                         const UnicodeString& traitUsedClassName, const UnicodeString& traitMethodName,
                         const UnicodeString& alias, int visibility) override;
    void TraitInsteadOfFound(const UnicodeString& namespaceName, const UnicodeString& className,
                             const UnicodeString& traitUsedClassName, const UnicodeString& traitMethodName,
                             const std::vector<UnicodeString>& insteadOfList) override;
    void FunctionFound(const UnicodeString& namespaceName, const UnicodeString& functionName,
                       const UnicodeString& signature, const UnicodeString& returnType,
                       const UnicodeString& comment, int lineNumber, bool hasVariableArguments) override;

    // Empties the caches, prepares the insert; SourceId and FileTagId are 0.
    void BeginIndex(const wxString& sourceRoot) override;
    // Parses a PHP file (PhpFileExtensions) that changed since its last parse.
    void Walk(const wxString& fullPath) override;
    // Writes the queued files' rows and the held n-grams.
    void EndBatch() override;
    // Drop and build the n-gram table's piece index (NgramIndexClass::BeginBulk).
    void BeginBulk() override;
    void EndBulk() override;
    // Writes the queued files' rows and the held n-grams, releases the
    // statements and empties the caches.
    void EndIndex() override;
    bool WipeAll() override;
    // Deletes the rows of the files only this source holds; the rows of a
    // file another source still holds move to that source. False when the
    // source has no row. Runs before the file index's DeleteSource.
    bool DeleteSource(const wxFileName& sourceRoot) override;
    bool DeleteDirectories(const std::vector<wxFileName>& dirs) override;
    // False when the file has no row.
    bool DeleteFromFile(const wxString& fullPath) override;
    // Rows refer to files by id: nothing to do; true.
    bool RenameFile(const wxFileName& oldFile, const wxFileName& newFile) override;
    bool RenameDir(const wxFileName& oldDir, const wxFileName& newDir) override;
    // Replaces the file's rows by those of the text when it parses (false,
    // nothing changed, on a syntax error) and marks the file unparsed, since
    // its rows no longer come from the disk.
    bool UpdateFileContents(int sourceId, int fileTagId, const UnicodeString& contents) override;
    // True: the lint (on a thread of its own) and the scan that collects the
    // rows of the text run before UpdateFileContents writes them.
    bool PreparesFileContents() const override;
    void PrepareFileContents(const UnicodeString& contents) override;
    // The file's stored rows, for the UpdateFileContents that follows.
    void ReadStoredRows(int sourceId, int fileTagId) override;

    // Stores one row; true when a row was inserted (Id is then its id). An
    // ignored duplicate or an SQL error stores nothing and leaves Id. While
    // an editor's text is parsed the row is collected instead (Id is then its
    // place in Collected).
    bool PersistResource(PhpTagClass& tag);
    // Whether the current file has not yet stored the namespace's row.
    bool IsNewNamespace(const UnicodeString& namespaceName);
    // Stores and empties TraitCache.
    void PersistTraits();
    // Queues one file's scan when it changed; see Walk. Its rows are written
    // by a later Walk, EndBatch or EndIndex.
    void BuildResourceCache(const wxString& fullPath);
    // Deletes the resources, trait_resources and ngram_resources rows of the
    // files. False for an empty list or on an SQL error.
    bool RemovePersistedResources(const std::vector<int>& fileTagIds);
    // The ids of the resources rows of the files, in row order. Throws.
    std::vector<int> ResourceIdsOfFiles(const std::vector<int>& fileTagIds);
    // Whether the path matches PhpFileExtensions.
    bool IsPhpFile(const wxString& fullPath) const;

    std::vector<wxString> PhpFileExtensions;
    // The namespaces whose row the current file has stored (or tried to).
    std::set<UnicodeString> NamespaceCache;
    // The trait uses of the text being parsed, by namespace-class-trait.
    std::map<UnicodeString, std::vector<TraitTagClass>> TraitCache;
    dabrin::ParserClass Parser;
    // Lints an editor's text beside the scan of Parser.
    dabrin::ParserClass LintParser;
    NgramResourceIndexClass NgramIndex;
    soci::session& Session;
    wxString SourceDir;

private:
    // The text columns of a row as UTF-8: key, identifier, class name,
    // namespace, signature, return type, comment.
    struct RowTextsClass {
        std::string Texts[7];
    };
    // One row as it is inserted: the tag's other columns and its texts.
    struct CollectedRowClass {
        explicit CollectedRowClass(const PhpTagClass& tag);
        int Id = 0;  // once inserted, the row's id
        int Type;
        bool IsProtected;
        bool IsPrivate;
        bool IsStatic;
        bool IsDynamic;
        bool IsNative;
        bool HasVariableArgs;
        bool HasNgrams = false;  // the row is the last key of its declaration
        RowTextsClass Texts;
    };
    static void RowTexts(const PhpTagClass& tag, RowTextsClass& texts);
    // The text that tells two resources rows apart (see ReadStored), of a
    // collected row under the source; into text, emptied first.
    static void CollectedRowText(int sourceId, const CollectedRowClass& row, std::string& text);
    // Collected rows, by their place in Collected, compared on the columns of
    // the table's UNIQUE constraint (the key without regard to ASCII case, as
    // SQLite's NOCASE does; within one file and source).
    struct UniqueHashClass {
        const std::vector<CollectedRowClass>* Rows;
        size_t operator()(size_t row) const;
    };
    struct UniqueEqualClass {
        const std::vector<CollectedRowClass>* Rows;
        bool operator()(size_t left, size_t right) const;
    };
    // Stores or collects the row, as PersistResource does.
    bool PersistRow(CollectedRowClass& row);
    // Inserts the row; true when a row was inserted (its Id is then set).
    bool InsertRow(CollectedRowClass& row);
    // A walked file scanned on the work pool: its rows and trait uses,
    // collected as an editor's text is, written by FinishFile in walk order.
    struct FileJobClass {
        std::string Path;  // in the file system's encoding
        UnicodeString IcuPath;
        int FileTagId = 0;
        wxDateTime Modified;
        bool Opened = false;
        std::vector<CollectedRowClass> Rows;  // texts converted on the pool
        std::map<UnicodeString, std::vector<TraitTagClass>> Traits;
    };
    // On the pool: scans the job's file with a collector no other job uses.
    void ScanJob(FileJobClass& job);
    // The collector's part of ScanJob: fills the job's rows and trait uses.
    void CollectFile(FileJobClass& job);
    // Replaces the file's rows by the job's; see BuildResourceCache.
    void FinishFile(FileJobClass& job);
    void FinishFiles(size_t left);

    // Stores the rows of a declaration under the keys (UTF-8) in order; the
    // n-grams of the last key when its row was stored.
    void PersistRows(const PhpTagClass& tag, const std::vector<std::string>& keys, bool keyIsIdentifier);
    void PersistNgrams(int id, const std::string& key);
    // Makes the current file's stored rows those of Collected: deletes the
    // stored rows that no collected row equals (with their n-grams) and, with
    // deleteTraits, the file's trait rows, inserts the collected rows not
    // stored. False when
    // reading or deleting failed (nothing inserted).
    bool ApplyCollected(bool deleteTraits);
    // The stored rows of a file by their comparison text, all texts in one
    // buffer: no allocation per row.
    class StoredRowsClass {
    public:
        void Clear();
        void Add(const char* text, size_t size, int id);
        // After the last Add, before the first Take.
        void Seal();
        // Takes a row of the text not taken yet (of several, the one added
        // last); false when there is none.
        bool Take(const std::string& text);
        // The ids of the rows not taken.
        std::vector<int> Untaken() const;

    private:
        struct RowClass {
            size_t Offset;
            size_t Size;
            int Id;
            bool Taken;
        };
        std::string_view TextOf(const RowClass& row) const {
            return std::string_view(Texts).substr(row.Offset, row.Size);
        }
        std::string Texts;
        std::vector<RowClass> Rows;  // by text, then in the order added, once sealed
    };
    // The stored rows of the file (any source) by their comparison text;
    // false, reported, on an SQL error.
    bool ReadStored(int fileTagId, StoredRowsClass& stored);
    // Forgets held and collected rows, releases the statements, empties the caches.
    void Release();
    // Holds the n-grams back and prepares the insert.
    void BeginWriting();
    // Prepares the insert unless it is prepared.
    void PrepareInsert();
    // Reads StoredHasTraits and StoredIsParsed of the file; false, reported,
    // on an SQL error.
    bool ReadStoredFlags(int fileTagId);
    void PersistNamespaceOf(const UnicodeString& namespaceName);
    void MarkParsed(const wxDateTime& modified, bool parsed);
    void ClearCaches();
    std::vector<TraitTagClass>* TraitUses(const UnicodeString& namespaceName, const UnicodeString& className,
                                          const UnicodeString& traitName);

    bool Collecting = false;
    // Whether collecting drops a row equal to a collected one on the unique columns.
    bool DropCollectedDuplicates = true;
    // PrepareFileContents ran for PreparedText; whether it linted.
    bool Prepared = false;
    bool PreparedLintOk = false;
    UnicodeString PreparedText;
    // The connection on which ReadStored's SQL function is defined.
    sqlite_api::sqlite3* StoredRowFunctionDb = nullptr;
    // What ReadStoredRows read, for StoredFileTagId.
    StoredRowsClass StoredRows;
    int StoredFileTagId = 0;
    bool StoredRead = false;
    bool StoredHasTraits = false;  // the file has trait_resources rows
    bool StoredIsParsed = false;   // its file_tags row is marked parsed
    std::vector<CollectedRowClass> Collected;
    std::unordered_set<size_t, UniqueHashClass, UniqueEqualClass> CollectedKeys{0, UniqueHashClass{&Collected},
                                                                             UniqueEqualClass{&Collected}};
    // The files whose n-grams are held.
    std::set<int> HeldNgramFiles;
    SqliteStatementClass InsertStmt;
    SqliteStatementClass ParsedStmt;
    SqliteStatementClass ItemsDeleteStmt;
    SqliteStatementClass ResourcesDeleteStmt;
    SqliteStatementClass TraitsDeleteStmt;
    FileTagLookupClass FileLookup;  // the walk's row of each file
    dabrin::Versions Version = dabrin::PHP_53;
    // Indexes that only collect (they never touch the session), one for each
    // job running at once; made on demand.
    std::mutex CollectorsMutex;
    std::vector<std::unique_ptr<PhpIndexClass>> FreeCollectors;
    IndexJobQueueClass<FileJobClass> FileJobs;
};

// Makes PHP tag indexes with the PHP wildcards of the file types at the time
// of Create and the given parser version.
class PhpTagIndexFactoryClass : public IndexFactoryClass {
public:
    explicit PhpTagIndexFactoryClass(FileTypeClass* fileTypes, dabrin::Versions version = dabrin::PHP_53)
        : FileTypes(fileTypes), Version(version) {}
    std::unique_ptr<IndexClass> Create(soci::session& session) override;

    FileTypeClass* FileTypes;
    dabrin::Versions Version;
};

}  // namespace qvn
