// The word-token index: the words of the project's non-PHP files (and of any
// editor text handed to UpdateFileContents) in token_tags, once per file, so
// that completion can offer words that occur in those files; the word
// tokenizer that splits a text or a file into words; and the prefix query
// over the stored words.
//
// A word is an ASCII letter, '$', '@' or '_' followed by any number of ASCII
// letters, digits and '_'; words of fewer than 3 bytes are not stored. Every
// other unit (digits, punctuation, NUL bytes, non-ASCII letters) separates words.
//
// A walked file is read again only when NeedsToBeParsed says it changed since
// its words were stored; storing them sets its last_modified and is_parsed.
// A walk reads and splits the files that changed on the work pool
// (IndexWorkPoolClass) and takes their words in walk order on its own thread;
// it holds a batch's words back and writes them in key order at EndBatch and
// EndIndex; a walk of whole projects on an empty table holds them to its end
// and builds the table once (BeginBulk). An editor's text writes only the
// words that came or went.
//
// Errors: every operation catches its SQL errors (SqlErrors) and goes
// on or returns false; a file that cannot be opened keeps its old words.
// Threads: the thread that owns the session.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "project/index/file_tags.h"
#include "project/index/index_class.h"
#include "project/index/index_cold_store_class.h"
#include "project/db/sqlite_result_class.h"
#include "project/db/sqlite_statement_class.h"

namespace dabrin {
class BufferClass;
}

namespace qvn {

class FileTypeClass;

// Splits a text into words, reading through a dabrin buffer.
class WordTokenizerClass {
public:
    WordTokenizerClass();
    ~WordTokenizerClass();

    WordTokenizerClass(const WordTokenizerClass&) = delete;
    WordTokenizerClass& operator=(const WordTokenizerClass&) = delete;

    // Reads a copy of the text; false for an empty text.
    bool OpenString(const UnicodeString& text);
    // Reads a file (its charset detected as the editor does), whole up to
    // MAX_FILE_CONTENTS_SIZE bytes and in blocks beyond; false when it cannot
    // be opened or read.
    bool OpenFile(const wxString& path);
    bool OpenFile(const char* path);
    // Input is left.
    bool More() const;
    // The next word; false when no word is left.
    bool NextToken(UnicodeString& word);
    // The same as UTF-8 bytes (a word is ASCII).
    bool NextWord(std::string& word);
    void Close();

private:
    // The next word's units in the buffer; false when no word is left.
    bool ScanWord(const UChar*& start, int32_t& length);

    std::unique_ptr<dabrin::BufferClass> Buffer;
};

class TokenIndexClass : public IndexClass {
public:
    // Keeps the session, which must outlive the index.
    explicit TokenIndexClass(soci::session& session);
    ~TokenIndexClass() override;

    void BeginIndex(const wxString& sourceRoot) override;
    // A file whose name matches Wildcards gets its file_tags row when it has
    // none; when it changed since its words were stored, its words are replaced.
    void Walk(const wxString& fullPath) override;
    // Takes the queued files' words and writes the held words. A write error
    // is reported (SqlErrors) and the held files are marked unparsed,
    // so that the next walk reads them.
    void EndBatch() override;
    // Writes the held words, then Reset.
    void EndIndex() override;
    // A walk of whole projects on an empty token_tags builds the table once
    // at its end: BeginBulk drops its file index; the walk holds the words of
    // the files it reads (as compact text, at most ColdBytes) and the times
    // that mark them parsed, across batches and sources; EndBulk inserts the
    // committed ones in key order, marks their files parsed and builds the
    // index. A file that got words of an editor's text after the walk read it
    // keeps those. Past ColdBytes the held words are written at once and the
    // walk goes on as on a table that was not empty. Let SQL errors pass.
    void BeginBulk() override;
    void EndBulk() override;
    void BatchEnded(bool committed) override;
    // StartEndBulk puts the held words in key order into a temporary database
    // (IndexColdStoreClass) on its thread and builds the index there, while
    // the other indexes end their walks; BeforeEndBulk waits for it and
    // attaches it, and EndBulk then copies the words with their index entries
    // as they are into the empty table. Without that database (it cannot be
    // had, or failed) EndBulk inserts the words itself. AfterEndBulk detaches
    // and deletes it.
    void StartEndBulk() override;
    void BeforeEndBulk() override;
    void AfterEndBulk() override;
    bool WipeAll() override;
    // Deletes the words of the files only this source holds; the words of a
    // file another source still holds move to that source. False when the
    // source has no row. Runs before the file index's DeleteSource, which
    // removes the source's row and links.
    bool DeleteSource(const wxFileName& sourceRoot) override;
    bool DeleteDirectories(const std::vector<wxFileName>& dirs) override;
    // False when the file has no row.
    bool DeleteFromFile(const wxString& fullPath) override;
    bool RenameFile(const wxFileName& oldFile, const wxFileName& newFile) override;
    bool RenameDir(const wxFileName& oldDir, const wxFileName& newDir) override;
    // Replaces the file's words by those of the text (any file type) and
    // marks the file unparsed, since its words no longer come from the disk.
    bool UpdateFileContents(int sourceId, int fileTagId, const UnicodeString& contents) override;
    // True: the words of the text are read before UpdateFileContents writes them.
    bool PreparesFileContents() const override;
    void PrepareFileContents(const UnicodeString& contents) override;
    // The file's stored words, for the UpdateFileContents that follows.
    void ReadStoredRows(int sourceId, int fileTagId) override;

    // Clears the per-source state (queued files and held words unwritten)
    // and releases the statements.
    void Reset();

    // Whether the file name matches a wildcard ('*' or '?', a leading dot not
    // matched by '*') or equals a plain entry without regard to case.
    bool IsTokenFile(const wxString& fullPath) const;

    std::vector<wxString> Wildcards;
    // The most bytes of words a walk on an empty table holds (kColdBytes);
    // writing them takes about as much again for their order.
    size_t ColdBytes;
    static constexpr size_t kColdBytes = 32u << 20;
    soci::session& Session;
    wxString CurrentSourceDir;

private:
    struct HeldWordClass {
        std::string Token;
        int FileTagId;
        int SourceId;
    };
    // A file whose words are read on the work pool.
    struct FileJobClass {
        std::string Path;  // in the file system's encoding
        int FileTagId = 0;
        int SourceId = 0;
        wxDateTime Modified;
        bool Opened = false;
        std::vector<std::string> Words;  // each once
    };
    // On the pool: the words of the job's file.
    static void ReadWords(FileJobClass& job);
    // Replaces the file's words by the job's (unless it could not be read).
    void FinishFile(FileJobClass& job);
    void FinishFiles(size_t left);

    void QueueFile(const wxString& fullPath, const wxDateTime& modified);
    void DeleteWords(int fileTagId);
    void WriteHeldWords();

    // A word to insert: its bytes, file and source, and its first 8 bytes
    // big-endian in one integer (which decides most comparisons).
    struct WordRowClass {
        uint64_t Prefix;
        const char* Data;
        uint32_t Size;
        int FileTagId;
        int SourceId;
    };
    // Inserts the rows in key order (by token bytes, then file and source),
    // sorting them first. Throws.
    void InsertWordRows(std::vector<WordRowClass>& rows);
    // The same on the session with the given statements (prepared on first use).
    static void InsertWordRowsWith(soci::session& session, SqliteStatementClass& manyInsert,
                                   SqliteStatementClass& insert, std::vector<WordRowClass>& rows);

    // The cold build (see BeginBulk): a held word is a place in ColdText.
    struct ColdWordClass {
        size_t Offset;
        uint32_t Size;
        int FileTagId;
        int SourceId;
    };
    // Holds the job's words and its parsed mark; past ColdBytes, writes.
    void HoldCold(FileJobClass& job);
    // Inserts the held words but those of the files in `skip`, marks the
    // held files but those parsed, builds the file index, ends the cold build.
    void WriteCold(const std::unordered_set<int>& skip);
    void ForgetCold();
    // The held words but those of the files in `skip`.
    std::vector<WordRowClass> ColdRows(const std::unordered_set<int>& skip) const;
    // Copies the temporary database's words but those of the files in
    // `skip`, marks the held files but those, builds the file index if it is
    // missing.
    void CopyCold(const std::unordered_set<int>& skip);
    void ForgetColdStore();
    struct ColdWriterClass;
    std::unique_ptr<IndexColdStoreClass> ColdStore;
    std::unique_ptr<ColdWriterClass> ColdWriter;  // used on ColdStore's thread
    bool ColdAttached = false;
    static const char kFileIndexName[];
    static const char kFileIndexSql[];
    bool Cold = false;
    std::string ColdText;
    std::vector<ColdWordClass> ColdWords;
    std::vector<FileTagParsedMarkClass> ColdMarks;
    // How many of ColdWords and ColdMarks a committed batch holds.
    size_t ColdWordsStored = 0;
    size_t ColdMarksStored = 0;
    // The files this walk read: parsed for it, whatever their row says yet.
    std::unordered_set<int> ColdFiles;

    // Words per statement of WriteHeldWords.
    static constexpr size_t kWordsPerInsert = 100;

    SqliteStatementClass InsertStatement;
    SqliteStatementClass ManyInsertStatement;
    SqliteStatementClass DeleteStatement;
    SqliteStatementClass ParsedStatement;
    FileTagLookupClass FileLookup;  // the walk's row of each file
    int DeleteFileTagId = 0;
    std::vector<HeldWordClass> HeldWords;
    // The words of PreparedText, sorted (byte order, as SQLite's BINARY).
    std::vector<std::string> PreparedWords;
    bool Prepared = false;
    UnicodeString PreparedText;
    // What ReadStoredRows read, for StoredSourceId and StoredFileTagId; sorted.
    std::vector<std::string> StoredWords;
    int StoredSourceId = 0;
    int StoredFileTagId = 0;
    bool StoredRead = false;
    std::unordered_set<int> HeldFiles;
    IndexJobQueueClass<FileJobClass> FileJobs;
};

// Makes token indexes over the non-PHP wildcards of the file types at the
// time of Create.
class TokenIndexFactoryClass : public IndexFactoryClass {
public:
    explicit TokenIndexFactoryClass(FileTypeClass* fileTypes) : FileTypes(fileTypes) {}
    std::unique_ptr<IndexClass> Create(soci::session& session) override;

    FileTypeClass* FileTypes;
};

// The distinct stored words that start with a prefix (between the prefix and
// the prefix followed by the byte 0xFF), in byte order, in the given sources
// (all when none is given).
class TokenResultClass : public SqliteResultClass {
public:
    void Set(const std::string& prefix, const std::vector<wxFileName>& sourceDirs);
    void Next() override;

    std::string Token;  // the current row's word

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
    void DoBind(soci::statement& stmt) override;

private:
    std::string LowerBound;
    std::string UpperBound;
    std::vector<std::string> SourceDirs;
    std::string RowToken;
};

}  // namespace qvn
