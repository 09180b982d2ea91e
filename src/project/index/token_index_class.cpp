#include "project/index/token_index_class.h"

#include "project/files/file_contents.h"
#include "project/files/file_modified_check.h"
#include "project/index/file_tags.h"
#include "project/files/file_types.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"

#include <dabrin/buffer.h>
#include <sys/stat.h>
#include <wx/debug.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>

namespace qvn {

// ---------------------------------------------------------------------------
// Word tokenizer

static bool IsWordStart(UChar c) {
    return c == '$' || c == '@' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

static bool IsWordPart(UChar c) {
    return c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

WordTokenizerClass::WordTokenizerClass() = default;

WordTokenizerClass::~WordTokenizerClass() {
    Close();
}

bool WordTokenizerClass::OpenString(const UnicodeString& text) {
    Close();
    auto buffer = std::make_unique<dabrin::UCharBufferClass>();
    if (!buffer->OpenString(text)) {
        return false;
    }
    Buffer = std::move(buffer);
    return true;
}

bool WordTokenizerClass::OpenFile(const wxString& path) {
    return OpenFile(static_cast<const char*>(path.fn_str()));
}

bool WordTokenizerClass::OpenFile(const char* path) {
    Close();
    // Up to the editor's limit the whole text in one window: words are short,
    // so a refilled window would cost copies and save nothing. A larger file
    // is read in blocks of this many units, never whole.
    constexpr int kBlockUnits = 64 * 1024;
    struct stat info {};
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;  // never a FIFO or device, which could block the read for good
    }
    const bool large = info.st_size > MAX_FILE_CONTENTS_SIZE;
    auto buffer = std::make_unique<dabrin::UCharBufferedFileClass>();
    if (large ? !buffer->OpenFile(path, kBlockUnits) : !buffer->OpenWholeFile(path)) {
        return false;
    }
    Buffer = std::move(buffer);
    return true;
}

bool WordTokenizerClass::More() const {
    return Buffer && !Buffer->HasReachedEnd();
}

void WordTokenizerClass::Close() {
    if (Buffer) {
        Buffer->Close();
        Buffer.reset();
    }
}

bool WordTokenizerClass::ScanWord(const UChar*& start, int32_t& length) {
    length = 0;
    if (!Buffer) {
        return false;
    }
    dabrin::BufferClass& buffer = *Buffer;
    // Skip to the start of a word; a NUL is the end of the input unless more
    // text follows it (a NUL byte inside a file separates words).
    while (!buffer.HasReachedEnd()) {
        if (buffer.Current >= buffer.Limit) {
            buffer.MarkTokenStart();
            buffer.AppendToLexeme(2);
        }
        UChar c = *buffer.Current;
        if (IsWordStart(c)) {
            break;
        }
        ++buffer.Current;
    }
    if (buffer.HasReachedEnd()) {
        return false;
    }
    buffer.MarkTokenStart();
    ++buffer.Current;
    for (;;) {
        if (buffer.Current >= buffer.Limit) {
            buffer.AppendToLexeme(1);
            if (buffer.Current >= buffer.Limit) {
                break;
            }
        }
        if (!IsWordPart(*buffer.Current)) {
            break;
        }
        ++buffer.Current;
    }
    start = buffer.TokenStart;
    length = static_cast<int32_t>(buffer.Current - buffer.TokenStart);
    return length > 0;
}

bool WordTokenizerClass::NextToken(UnicodeString& word) {
    word.remove();
    const UChar* start = nullptr;
    int32_t length = 0;
    if (!ScanWord(start, length)) {
        return false;
    }
    word.setTo(start, length);
    return true;
}

bool WordTokenizerClass::NextWord(std::string& word) {
    word.clear();
    const UChar* start = nullptr;
    int32_t length = 0;
    if (!ScanWord(start, length)) {
        return false;
    }
    // Words are ASCII: each unit is its own UTF-8 byte.
    word.assign(start, start + length);
    return true;
}

// ---------------------------------------------------------------------------
// Token index

TokenIndexClass::TokenIndexClass(soci::session& session) : ColdBytes(kColdBytes), Session(session) {}

TokenIndexClass::~TokenIndexClass() {
    // Held words go with the transaction that the list's end rolls back.
    ForgetColdStore();
    Reset();
}

void TokenIndexClass::BeginIndex(const wxString& sourceRoot) {
    CurrentSourceDir = sourceRoot;
}

void TokenIndexClass::EndBatch() {
    FinishFiles(0);
    WriteHeldWords();
}

void TokenIndexClass::EndIndex() {
    FinishFiles(0);
    WriteHeldWords();
    Reset();
}

static const char kInsertHead[] = "INSERT OR IGNORE INTO token_tags (token, source_id, file_tag_id)";
// The name under which the cold build's database is attached.
static const char kColdSchema[] = "qvn_cold_tokens";

static uint64_t TokenPrefix(const char* token, size_t size) {
    uint64_t prefix = 0;
    size_t n = std::min<size_t>(size, 8);
    for (size_t i = 0; i < 8; ++i) {
        prefix <<= 8;
        if (i < n) {
            prefix |= static_cast<unsigned char>(token[i]);
        }
    }
    return prefix;
}

void TokenIndexClass::InsertWordRows(std::vector<WordRowClass>& rows) {
    InsertWordRowsWith(Session, ManyInsertStatement, InsertStatement, rows);
}

void TokenIndexClass::InsertWordRowsWith(soci::session& session, SqliteStatementClass& manyInsert,
                                         SqliteStatementClass& insert, std::vector<WordRowClass>& rows) {
    // In key order: consecutive inserts land on the same pages of the table.
    std::sort(rows.begin(), rows.end(), [](const WordRowClass& a, const WordRowClass& b) {
        if (a.Prefix != b.Prefix) {
            return a.Prefix < b.Prefix;
        }
        const int compared = std::string_view(a.Data, a.Size).compare(std::string_view(b.Data, b.Size));
        return compared != 0 ? compared < 0 : std::tie(a.FileTagId, a.SourceId) < std::tie(b.FileTagId, b.SourceId);
    });
    auto bind = [](SqliteStatementClass& stmt, int first, const WordRowClass& word) {
        stmt.BindStaticText(first, word.Data, word.Size);  // held until the statement ran
        stmt.BindInt(first + 1, word.SourceId);
        stmt.BindInt(first + 2, word.FileTagId);
    };
    size_t next = 0;
    if (rows.size() >= kWordsPerInsert) {
        if (!manyInsert.IsPrepared()) {
            manyInsert.Prepare(session, SqliteManyRowsSql(kInsertHead, 3, static_cast<int>(kWordsPerInsert)));
        }
        for (; next + kWordsPerInsert <= rows.size(); next += kWordsPerInsert) {
            for (size_t i = 0; i < kWordsPerInsert; ++i) {
                bind(manyInsert, static_cast<int>(3 * i + 1), rows[next + i]);
            }
            manyInsert.Run();
        }
    }
    if (next < rows.size()) {
        if (!insert.IsPrepared()) {
            insert.Prepare(session, std::string(kInsertHead) + " VALUES(?, ?, ?)");
        }
        for (; next < rows.size(); ++next) {
            bind(insert, 1, rows[next]);
            insert.Run();
        }
    }
}

void TokenIndexClass::WriteHeldWords() {
    if (HeldWords.empty()) {
        return;
    }
    std::vector<HeldWordClass> held;
    held.swap(HeldWords);
    HeldFiles.clear();
    std::vector<WordRowClass> rows(held.size());
    for (size_t i = 0; i < held.size(); ++i) {
        const std::string& token = held[i].Token;
        rows[i] = {TokenPrefix(token.data(), token.size()), token.data(), static_cast<uint32_t>(token.size()),
                   held[i].FileTagId, held[i].SourceId};
    }
    try {
        InsertWordRows(rows);
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::TokenIndexClass::WriteHeldWords", e);
        // The files lose the words not written: the next walk reads them again.
        std::vector<int> files;
        for (const HeldWordClass& word : held) {
            files.push_back(word.FileTagId);
        }
        std::sort(files.begin(), files.end());
        files.erase(std::unique(files.begin(), files.end()), files.end());
        try {
            Session << "UPDATE file_tags SET is_parsed = 0 WHERE file_tag_id IN " + SqliteSqlInList(files);
        } catch (const std::exception& again) {
            SqlErrors.Failed("qvn::TokenIndexClass::WriteHeldWords mark unparsed", again);
        }
    }
}

// ---------------------------------------------------------------------------
// Cold build

const char TokenIndexClass::kFileIndexName[] = "idx_token_tags_file_tag_id";
const char TokenIndexClass::kFileIndexSql[] = "CREATE INDEX idx_token_tags_file_tag_id ON token_tags (file_tag_id)";

void TokenIndexClass::BeginBulk() {
    ForgetCold();
    ForgetColdStore();
    int empty = 0;
    Session << "SELECT NOT EXISTS (SELECT 1 FROM token_tags)", soci::into(empty);
    if (empty == 0) {
        // An index dropped by a walk that never ended is built again.
        SqliteEnsureIndex(Session, kFileIndexName, kFileIndexSql);
        return;
    }
    // Nothing reads the table by file while it stays nearly empty: the index
    // is built once, after the walk's words.
    Session << std::string("DROP INDEX IF EXISTS ") + kFileIndexName;
    Cold = true;
}

// The store's statements, used on its thread.
struct TokenIndexClass::ColdWriterClass {
    SqliteStatementClass ManyInsert;
    SqliteStatementClass Insert;
};

void TokenIndexClass::StartEndBulk() {
    if (!Cold) {
        return;
    }
    ColdWords.resize(ColdWordsStored);
    ColdMarks.resize(ColdMarksStored);
    if (ColdWords.empty()) {
        return;  // EndBulk marks the files
    }
    // The table as the tag cache has it; its index is built once the words are in.
    std::vector<std::string> schema;
    soci::rowset<std::string> rows =
        (Session.prepare << "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'token_tags'");
    for (const std::string& sql : rows) {
        schema.push_back(sql);
    }
    auto store = std::make_unique<IndexColdStoreClass>();
    auto writer = std::make_unique<ColdWriterClass>();
    ColdWriterClass* raw = writer.get();
    store->BeforeClose = [raw] {
        raw->ManyInsert.Release();
        raw->Insert.Release();
    };
    if (!store->Start(schema)) {
        // EndBulk writes the words itself.
        SqlErrors.Failed("qvn::TokenIndexClass::StartEndBulk", wxString::FromUTF8(store->Error()));
        return;
    }
    // The held words are read there until Finish, and changed by nobody.
    soci::session* session = &store->Session;
    store->Submit([this, raw, session] {
        std::vector<WordRowClass> words = ColdRows({});
        InsertWordRowsWith(*session, raw->ManyInsert, raw->Insert, words);
        SqliteEnsureIndex(*session, kFileIndexName, kFileIndexSql);
    });
    ColdWriter = std::move(writer);
    ColdStore = std::move(store);
}

void TokenIndexClass::BeforeEndBulk() {
    if (!ColdStore) {
        return;
    }
    if (!ColdStore->Finish()) {
        // EndBulk writes the words itself.
        SqlErrors.Failed("qvn::TokenIndexClass::BeforeEndBulk", wxString::FromUTF8(ColdStore->Error()));
        ForgetColdStore();
        return;
    }
    ColdStore->Attach(Session, kColdSchema);
    ColdAttached = true;
}

void TokenIndexClass::CopyCold(const std::unordered_set<int>& skip) {
    int empty = 0;
    Session << "SELECT NOT EXISTS (SELECT 1 FROM main.token_tags)", soci::into(empty);
    const std::string cold = std::string(kColdSchema) + ".token_tags";
    if (empty != 0 && skip.empty()) {
        // Made on the empty table at once; the copy then takes the words and
        // their index entries as they are.
        SqliteEnsureIndex(Session, kFileIndexName, kFileIndexSql);
        Session << "INSERT INTO main.token_tags SELECT * FROM " + cold;
    } else {
        const std::vector<int> skipped(skip.begin(), skip.end());
        Session << "INSERT OR IGNORE INTO main.token_tags SELECT * FROM " + cold + " WHERE file_tag_id NOT IN " +
                       SqliteSqlInList(skipped);
    }
    FileTagMarkParsed(Session, ColdMarks, skip);
    SqliteEnsureIndex(Session, kFileIndexName, kFileIndexSql);
}

void TokenIndexClass::AfterEndBulk() {
    ForgetColdStore();
}

void TokenIndexClass::ForgetColdStore() {
    struct ForgetAtEnd {
        TokenIndexClass& Index;
        ~ForgetAtEnd() {
            if (Index.ColdStore) {
                Index.ColdStore->Stop();
            }
            Index.ColdStore.reset();
            Index.ColdWriter.reset();
            Index.ColdAttached = false;
        }
    } forget{*this};
    if (ColdStore) {
        ColdStore->Detach();
    }
}

void TokenIndexClass::BatchEnded(bool committed) {
    if (committed) {
        ColdWordsStored = ColdWords.size();
        ColdMarksStored = ColdMarks.size();
        return;
    }
    // The rolled-back files' rows are gone: so are their words.
    for (size_t i = ColdMarksStored; i < ColdMarks.size(); ++i) {
        ColdFiles.erase(ColdMarks[i].FileTagId);
    }
    ColdWords.resize(ColdWordsStored);
    ColdMarks.resize(ColdMarksStored);
    ColdText.resize(ColdWords.empty() ? 0 : ColdWords.back().Offset + ColdWords.back().Size);
}

void TokenIndexClass::EndBulk() {
    if (!Cold) {
        SqliteEnsureIndex(Session, kFileIndexName, kFileIndexSql);
        return;
    }
    struct ForgetAtEnd {
        TokenIndexClass& Index;
        ~ForgetAtEnd() { Index.ForgetCold(); }
    } forget{*this};
    // Only the committed batches' words are kept (EndBulk runs after the open
    // batch was rolled back); a file given words by an editor's text after
    // the walk read it keeps those, as when the text came after the walk.
    // The files a deletion removed meanwhile get no words either.
    ColdWords.resize(ColdWordsStored);
    ColdMarks.resize(ColdMarksStored);
    std::unordered_set<int> skip = SqliteIntSet(Session, "SELECT DISTINCT file_tag_id FROM main.token_tags");
    const std::unordered_set<int> present = SqliteIntSet(Session, "SELECT file_tag_id FROM main.file_tags");
    for (const FileTagParsedMarkClass& file : ColdMarks) {
        if (!present.count(file.FileTagId)) {
            skip.insert(file.FileTagId);
        }
    }
    if (ColdAttached) {
        CopyCold(skip);
    } else {
        WriteCold(skip);
    }
}

void TokenIndexClass::HoldCold(FileJobClass& job) {
    for (const std::string& token : job.Words) {
        ColdWords.push_back({ColdText.size(), static_cast<uint32_t>(token.size()), job.FileTagId, job.SourceId});
        ColdText += token;
    }
    ColdMarks.push_back({job.FileTagId, FileTagCalendarText(job.Modified)});
    ColdFiles.insert(job.FileTagId);
    if (ColdText.size() + ColdWords.size() * sizeof(ColdWordClass) > ColdBytes) {
        // Too many to hold: written now, in the open batch, with their marks;
        // the walk goes on writing batch by batch. Words lost to an error
        // leave their files unmarked: the next walk reads them.
        try {
            WriteCold({});
        } catch (...) {
            ForgetCold();
            throw;
        }
        ForgetCold();
    }
}

std::vector<TokenIndexClass::WordRowClass> TokenIndexClass::ColdRows(const std::unordered_set<int>& skip) const {
    std::vector<WordRowClass> rows;
    rows.reserve(ColdWords.size());
    for (const ColdWordClass& word : ColdWords) {
        if (!skip.count(word.FileTagId)) {
            const char* data = ColdText.data() + word.Offset;
            rows.push_back({TokenPrefix(data, word.Size), data, word.Size, word.FileTagId, word.SourceId});
        }
    }
    return rows;
}

void TokenIndexClass::WriteCold(const std::unordered_set<int>& skip) {
    std::vector<WordRowClass> rows = ColdRows(skip);
    InsertWordRows(rows);
    rows = std::vector<WordRowClass>();
    FileTagMarkParsed(Session, ColdMarks, skip);
    SqliteEnsureIndex(Session, kFileIndexName, kFileIndexSql);
}

void TokenIndexClass::ForgetCold() {
    Cold = false;
    // Swapped out: the memory goes back at once.
    std::string().swap(ColdText);
    std::vector<ColdWordClass>().swap(ColdWords);
    std::vector<FileTagParsedMarkClass>().swap(ColdMarks);
    std::unordered_set<int>().swap(ColdFiles);
    ColdWordsStored = 0;
    ColdMarksStored = 0;
}

void TokenIndexClass::Reset() {
    FileJobs.Discard();
    HeldWords.clear();
    HeldFiles.clear();
    PreparedWords.clear();
    InsertStatement.Release();
    ManyInsertStatement.Release();
    DeleteStatement.Release();
    ParsedStatement.Release();
    FileLookup.Release();
    StoredWords.clear();
    StoredRead = false;
    CurrentSourceDir.clear();
    SetCurrentFile(0, 0);
    DeleteFileTagId = 0;
}

bool TokenIndexClass::IsTokenFile(const wxString& fullPath) const {
    static const wxString wild = "*?";
    static const wxString separators = wxFileName::GetPathSeparators();
    const size_t separator = fullPath.find_last_of(separators);
    const wxString name = separator == wxString::npos ? fullPath : fullPath.substr(separator + 1);
    for (const wxString& wildcard : Wildcards) {
        if (wildcard.empty()) {
            continue;
        }
        if (wildcard.find_first_of(wild) != wxString::npos) {
            if (MatchWild(wildcard, name, true)) {
                return true;
            }
        } else if (name.CmpNoCase(wildcard) == 0) {
            return true;
        }
    }
    return false;
}

void TokenIndexClass::Walk(const wxString& fullPath) {
    if (!IsTokenFile(fullPath)) {
        return;
    }
    try {
        int sourceId = SourceId;
        if (sourceId == 0 && !FileTagPersistSource(Session, CurrentSourceDir, sourceId, &SqlErrors)) {
            return;
        }
        wxDateTime modified = FileModifiedTime(fullPath);
        FileTagClass tag;
        if (!FileLookup.Find(Session, fullPath, tag, modified, &SqlErrors)) {
            tag.FullPath = fullPath;
            tag.DateTime = modified;
            tag.IsNew = false;
            if (!FileTagPersist(Session, tag, sourceId, &SqlErrors)) {
                SetCurrentFile(sourceId, 0);
                return;
            }
        }
        SetCurrentFile(sourceId, tag.FileId);
        if (tag.NeedsToBeParsed(modified) && !ColdFiles.count(tag.FileId)) {
            QueueFile(fullPath, modified);
        }
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::TokenIndexClass::Walk", e);
    }
    FinishFiles(FileJobs.kMaxPending);
}

void TokenIndexClass::QueueFile(const wxString& fullPath, const wxDateTime& modified) {
    auto job = std::make_unique<FileJobClass>();
    job->Path = static_cast<const char*>(fullPath.fn_str());
    job->FileTagId = FileTagId;
    job->SourceId = SourceId;
    job->Modified = modified;
    FileJobs.Submit(std::move(job), &TokenIndexClass::ReadWords);
}

// The words of the tokenizer's text to its end, each once, those of fewer
// than 3 bytes left out; closes it.
// Words shorter than this many bytes are not stored.
constexpr size_t kMinWordBytes = 3;

static void CollectWordsOf(WordTokenizerClass& tokenizer, std::string& token, std::unordered_set<std::string>& seen) {
    while (tokenizer.More()) {
        if (tokenizer.NextWord(token) && token.size() >= kMinWordBytes) {
            seen.insert(token);
        }
    }
    tokenizer.Close();
}

void TokenIndexClass::ReadWords(FileJobClass& job) {
    try {
        WordTokenizerClass tokenizer;
        if (!tokenizer.OpenFile(job.Path.c_str())) {
            return;
        }
        std::unordered_set<std::string> seen;
        std::string token;
        CollectWordsOf(tokenizer, token, seen);
        job.Words.reserve(seen.size());
        for (auto node = seen.begin(); node != seen.end();) {
            job.Words.push_back(std::move(seen.extract(node++).value()));
        }
        job.Opened = true;
    } catch (...) {
        // Out of memory: the file keeps its old words.
        job.Opened = false;
        job.Words.clear();
    }
}

void TokenIndexClass::FinishFiles(size_t left) {
    FileJobs.FinishUntil(left, [this](FileJobClass& job) { FinishFile(job); });
}

void TokenIndexClass::FinishFile(FileJobClass& job) {
    if (!job.Opened) {
        return;  // the old words stay until the file can be read
    }
    try {
        if (HeldFiles.count(job.FileTagId)) {
            WriteHeldWords();  // before the file's stored words are deleted
        }
        DeleteWords(job.FileTagId);
        if (Cold) {
            HoldCold(job);
            return;
        }
        for (std::string& token : job.Words) {
            HeldWords.push_back({std::move(token), job.FileTagId, job.SourceId});
        }
        HeldFiles.insert(job.FileTagId);
        if (!ParsedStatement.IsPrepared()) {
            ParsedStatement.Prepare(Session,
                                    "UPDATE file_tags SET last_modified = ?, is_parsed = 1 WHERE file_tag_id = ?");
        }
        ParsedStatement.BindText(1, FileTagCalendarText(job.Modified));
        ParsedStatement.BindInt(2, job.FileTagId);
        ParsedStatement.Run();
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::TokenIndexClass::FinishFile", e);
    }
}

void TokenIndexClass::DeleteWords(int fileTagId) {
    if (!DeleteStatement.IsPrepared()) {
        DeleteStatement.Prepare(Session, "DELETE FROM token_tags WHERE file_tag_id = ?");
    }
    DeleteFileTagId = fileTagId;
    DeleteStatement.BindInt(1, DeleteFileTagId);
    DeleteStatement.Run();
}

bool TokenIndexClass::WipeAll() {
    try {
        Session << "DELETE FROM token_tags";
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::TokenIndexClass::WipeAll", e);
    }
    return false;
}

bool TokenIndexClass::DeleteSource(const wxFileName& sourceRoot) {
    try {
        int sourceId = FileTagSourceId(Session, FileTagDirectoryForm(sourceRoot));
        if (sourceId <= 0) {
            return false;
        }
        bool error = false;
        wxString errorText;
        std::vector<int> onlyHere = FileTagIdsOnlyInSource(Session, sourceId, error, errorText, &SqlErrors);
        if (error) {
            return false;
        }
        if (!onlyHere.empty()) {
            Session << "DELETE FROM token_tags WHERE file_tag_id IN " + SqliteSqlInList(onlyHere);
        }
        // The words of a file that another source still holds go on under that source.
        Session << "UPDATE OR IGNORE token_tags SET source_id = "
                   "(SELECT MIN(o.source_id) FROM file_tags_sources o "
                   "WHERE o.file_tag_id = token_tags.file_tag_id AND o.source_id <> ?1) "
                   "WHERE source_id = ?1 AND EXISTS (SELECT 1 FROM file_tags_sources o "
                   "WHERE o.file_tag_id = token_tags.file_tag_id AND o.source_id <> ?1)",
            soci::use(sourceId);
        Session << "DELETE FROM token_tags WHERE source_id = ?", soci::use(sourceId);
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::TokenIndexClass::DeleteSource", e);
    }
    return false;
}

bool TokenIndexClass::DeleteDirectories(const std::vector<wxFileName>& dirs) {
    bool error = false;
    wxString errorText;
    std::vector<int> ids = FileTagIdsForDirs(Session, dirs, error, errorText, &SqlErrors);
    if (error) {
        return false;
    }
    try {
        if (!ids.empty()) {
            Session << "DELETE FROM token_tags WHERE file_tag_id IN " + SqliteSqlInList(ids);
        }
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::TokenIndexClass::DeleteDirectories", e);
    }
    return false;
}

bool TokenIndexClass::DeleteFromFile(const wxString& fullPath) {
    try {
        std::string path = WxToChar(fullPath);
        int fileTagId = 0;
        Session << "SELECT file_tag_id FROM file_tags WHERE full_path = ?", soci::use(path), soci::into(fileTagId);
        if (!Session.got_data()) {
            return false;
        }
        Session << "DELETE FROM token_tags WHERE file_tag_id = ?", soci::use(fileTagId);
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::TokenIndexClass::DeleteFromFile", e);
    }
    return false;
}

bool TokenIndexClass::RenameFile(const wxFileName&, const wxFileName&) {
    return true;
}

bool TokenIndexClass::RenameDir(const wxFileName&, const wxFileName&) {
    return true;
}

bool TokenIndexClass::PreparesFileContents() const {
    return true;
}

// What an ASCII unit is to a word: kWordStart may begin one, kWordPart may
// follow the first unit (IsWordStart and IsWordPart as one table).
enum : unsigned char { kWordStart = 1, kWordPart = 2 };
struct WordUnitTableClass {
    unsigned char Kinds[128] = {};
    WordUnitTableClass() {
        for (int c = 0; c < 128; ++c) {
            Kinds[c] = static_cast<unsigned char>((IsWordStart(static_cast<UChar>(c)) ? kWordStart : 0) |
                                                  (IsWordPart(static_cast<UChar>(c)) ? kWordPart : 0));
        }
    }
    unsigned char Of(UChar c) const { return c < 128 ? Kinds[c] : 0; }
};

// The distinct words of a text (those of 3 bytes or more) in byte order, as
// WordTokenizerClass reads them, straight from the text's own units: no copy
// of the text and one string for each distinct word only. The words seen are
// kept as places in the text, in an open-addressing table by their hash.
static std::vector<std::string> SortedWordsOf(const UnicodeString& text) {
    static const WordUnitTableClass kinds;
    std::vector<std::string> words;
    const UChar* units = text.getBuffer();
    const int32_t length = text.length();
    if (!units || length <= 0) {
        return words;
    }
    struct SlotClass {
        int32_t Start = 0;
        int32_t Length = 0;  // 0: empty
        uint32_t Hash = 0;
    };
    std::vector<SlotClass> slots(1024);
    size_t used = 0;
    auto insert = [&slots](const SlotClass& slot, const UChar* units) {
        const size_t mask = slots.size() - 1;
        for (size_t i = slot.Hash & mask;; i = (i + 1) & mask) {
            SlotClass& at = slots[i];
            if (at.Length == 0) {
                at = slot;
                return true;
            }
            if (at.Hash == slot.Hash && at.Length == slot.Length) {
                // Words are short: a loop, not a call.
                const UChar* a = units + at.Start;
                const UChar* b = units + slot.Start;
                int32_t k = 0;
                while (k < slot.Length && a[k] == b[k]) {
                    ++k;
                }
                if (k == slot.Length) {
                    return false;
                }
            }
        }
    };
    int32_t i = 0;
    while (i < length) {
        if (!(kinds.Of(units[i]) & kWordStart)) {
            ++i;
            continue;
        }
        const int32_t start = i;
        // FNV-1a over the word's units.
        uint32_t hash = (2166136261u ^ units[i]) * 16777619u;
        for (++i; i < length && (kinds.Of(units[i]) & kWordPart); ++i) {
            hash = (hash ^ units[i]) * 16777619u;
        }
        if (static_cast<size_t>(i - start) < kMinWordBytes || !insert(SlotClass{start, i - start, hash}, units)) {
            continue;
        }
        // At most half full: the table doubles.
        if (++used * 2 > slots.size()) {
            std::vector<SlotClass> old(slots.size() * 2);
            old.swap(slots);
            for (const SlotClass& slot : old) {
                if (slot.Length != 0) {
                    insert(slot, units);
                }
            }
        }
    }
    // In byte order: by the first eight units as one number (each an ASCII
    // byte), the rest only where those agree.
    struct OrderClass {
        uint64_t Prefix;
        const SlotClass* Slot;
    };
    std::vector<OrderClass> order;
    order.reserve(used);
    for (const SlotClass& slot : slots) {
        if (slot.Length != 0) {
            uint64_t prefix = 0;
            for (int32_t k = 0; k < 8; ++k) {
                prefix = (prefix << 8) | (k < slot.Length ? units[slot.Start + k] : 0u);
            }
            order.push_back({prefix, &slot});
        }
    }
    std::sort(order.begin(), order.end(), [units](const OrderClass& a, const OrderClass& b) {
        if (a.Prefix != b.Prefix) {
            return a.Prefix < b.Prefix;
        }
        return std::lexicographical_compare(units + a.Slot->Start, units + a.Slot->Start + a.Slot->Length,
                                            units + b.Slot->Start, units + b.Slot->Start + b.Slot->Length);
    });
    words.reserve(order.size());
    for (const OrderClass& entry : order) {
        // Words are ASCII: each unit is its own UTF-8 byte.
        words.emplace_back(units + entry.Slot->Start, units + entry.Slot->Start + entry.Slot->Length);
    }
    return words;
}

void TokenIndexClass::PrepareFileContents(const UnicodeString& contents) {
    // Sorted here, beside the other parses, so that the update compares them
    // with the stored words in one pass.
    PreparedWords = SortedWordsOf(contents);
    PreparedText = contents;
    Prepared = true;
}

// The words stored for the file under the source.
static std::vector<std::string> StoredWordsOf(soci::session& session, int sourceId, int fileTagId) {
    SqliteStatementClass select;
    // In the order of the file's index, which holds the words: no sorting.
    select.Prepare(session,
                   "SELECT token FROM token_tags WHERE file_tag_id = ? AND source_id = ? ORDER BY token");
    select.BindInt(1, fileTagId);
    select.BindInt(2, sourceId);
    std::vector<std::string> words;
    while (select.Step()) {
        int size = 0;
        const char* token = select.ColumnTextData(0, size);
        words.emplace_back(token ? token : "", static_cast<size_t>(size));
    }
    // Sorted as PreparedWords, whatever the collation SQLite ordered them by.
    if (!std::is_sorted(words.begin(), words.end())) {
        std::sort(words.begin(), words.end());
    }
    return words;
}

void TokenIndexClass::ReadStoredRows(int sourceId, int fileTagId) {
    StoredRead = false;
    try {
        StoredWords = StoredWordsOf(Session, sourceId, fileTagId);
        StoredSourceId = sourceId;
        StoredFileTagId = fileTagId;
        StoredRead = true;
    } catch (const std::exception&) {
        StoredWords.clear();  // UpdateFileContents reads them again, and reports its error
    }
}

bool TokenIndexClass::UpdateFileContents(int sourceId, int fileTagId, const UnicodeString& contents) {
    SetCurrentFile(sourceId, fileTagId);
    if (!Prepared || !IsPreparedText(PreparedText, contents)) {
        PrepareFileContents(contents);
    }
    Prepared = false;
    PreparedText.remove();
    std::vector<std::string> stored;
    bool haveStored = StoredRead && StoredSourceId == sourceId && StoredFileTagId == fileTagId;
    stored.swap(StoredWords);
    StoredRead = false;
    StoredWords.clear();
    try {
        // Only the words that came or went are written: while typing, nearly none.
        if (!haveStored) {
            stored = StoredWordsOf(Session, sourceId, fileTagId);
        }
        // Both lists are sorted: one pass finds the words gone and the new ones.
        std::vector<const std::string*> gone;
        const std::vector<std::string>& words = PreparedWords;
        size_t s = 0;
        size_t w = 0;
        while (s < stored.size() || w < words.size()) {
            if (w == words.size() || (s < stored.size() && stored[s] < words[w])) {
                gone.push_back(&stored[s++]);
            } else if (s == stored.size() || words[w] < stored[s]) {
                HeldWords.push_back({words[w++], fileTagId, sourceId});
            } else {
                ++s;
                ++w;
            }
        }
        if (!gone.empty()) {
            SqliteStatementClass remove;
            remove.Prepare(Session, "DELETE FROM token_tags WHERE token = ? AND file_tag_id = ? AND source_id = ?");
            remove.BindInt(2, fileTagId);
            remove.BindInt(3, sourceId);
            for (const std::string* token : gone) {
                remove.BindText(1, *token);
                remove.Run();
            }
        }
        PreparedWords.clear();
        WriteHeldWords();
        // The words now come from the editor's text: the next walk reads the disk again.
        Session << "UPDATE file_tags SET is_parsed = 0 WHERE file_tag_id = ? AND is_parsed <> 0",
                soci::use(fileTagId);
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::TokenIndexClass::UpdateFileContents", e);
    }
    PreparedWords.clear();
    return false;
}

std::unique_ptr<IndexClass> TokenIndexFactoryClass::Create(soci::session& session) {
    auto index = std::make_unique<TokenIndexClass>(session);
    if (FileTypes) {
        DeepCopy(index->Wildcards, FileTypes->GetNonPhpFileExtensions());
    }
    return index;
}

// ---------------------------------------------------------------------------
// Prefix query

void TokenResultClass::Set(const std::string& prefix, const std::vector<wxFileName>& sourceDirs) {
    LowerBound = prefix;
    UpperBound = PrefixRangeEnd(prefix);
    SourceDirs.clear();
    for (const wxFileName& dir : sourceDirs) {
        SourceDirs.push_back(WxToChar(FileTagDirectoryForm(dir)));
    }
}

bool TokenResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    std::string sql =
        "SELECT DISTINCT token FROM token_tags t LEFT JOIN sources s ON (s.source_id = t.source_id) "
        "WHERE token BETWEEN ? AND ? ";
    if (!SourceDirs.empty()) {
        sql += "AND s.directory IN(?";
        for (size_t i = 1; i < SourceDirs.size(); ++i) {
            sql += ",?";
        }
        sql += ") ";
    }
    sql += "ORDER BY token";
    if (doLimit) {
        sql += " LIMIT 100";
    }
    try {
        stmt.prepare(sql);
        stmt.exchange(soci::use(LowerBound));
        stmt.exchange(soci::use(UpperBound));
        for (std::string& dir : SourceDirs) {
            stmt.exchange(soci::use(dir));
        }
        return true;
    } catch (const std::exception& e) {
        SqliteLookupFailed("qvn::TokenResultClass::DoPrepare", e);
    }
    return false;
}

void TokenResultClass::DoBind(soci::statement& stmt) {
    stmt.exchange(soci::into(RowToken));
}

void TokenResultClass::Next() {
    Token = RowToken;
    Fetch();
}

}  // namespace qvn
