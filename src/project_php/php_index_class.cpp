/*
 * Turns the declarations in PHP files into rows of resources, trait_resources and ngram_resources
 * and keeps them in step with the text. Parser callbacks build tags, and PersistRow either
 * collects their rows in memory or inserts them, depending on Collecting. A disk walk runs
 * BeginIndex, Walk for each file and EndIndex; collector objects scan the files, and FinishFile
 * replaces the stored rows. For editor text, PrepareFileContents collects and lints, then
 * UpdateFileContents writes only the differences. Inserts use the current SourceId and FileTagId,
 * so SetCurrentFile must come before them.
 */
#include "project_php/php_index_class.h"

#include "project/file_contents.h"

#include "project/file_index_class.h"
#include "project/file_modified_check.h"
#include "project/file_tags.h"
#include "project/file_types.h"
#include "project/sqlite.h"
#include "project/string_conversions.h"

#include <wx/debug.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace qvn {

// Between a class and its member, in keys and signatures.
static const char kMemberSeparatorUtf8[] = "::";
// The UTF-16 form serves the signatures that PropertyFound builds; MemberKeys joins its keys from
// the UTF-8 form.
static const UnicodeString kMemberSeparator = UnicodeString::fromUTF8(kMemberSeparatorUtf8);

PhpIndexClass::PhpIndexClass(soci::session& session) : NgramIndex(session), Session(session) {
    // Only Parser reports to this object. LintParser gets no observer, so it can run beside Parser
    // without touching the collected rows.
    Parser.SetClassObserver(this);
    Parser.SetClassMemberObserver(this);
    Parser.SetFunctionObserver(this);
}

PhpIndexClass::~PhpIndexClass() {
    // Held rows go with the transaction that the list's end rolls back.
    Release();
}

// Idle collectors hold parsers set to the old version, so they are dropped, and ScanJob makes new
// ones with Version. Call this while no scan runs: a collector in use at that moment returns to
// the list with the version it had.
void PhpIndexClass::SetVersion(dabrin::Versions version) {
    Version = version;
    {
        std::lock_guard<std::mutex> lock(CollectorsMutex);
        FreeCollectors.clear();
    }
    Parser.SetVersion(version);
    LintParser.SetVersion(version);
}

// ---------------------------------------------------------------------------
// Writing rows

// The text that tells two resources rows apart: every stored column but the
// id and the file, and whether the row carries n-grams, each as a tag byte
// and its value: 'I' and an integer's bytes, 'T' and a text's length and
// bytes, 'N' for a NULL; 'O' before the 'T' of any other stored value, which
// no collected row gives.
struct RowColumnClass {
    // Starting as 'N' matters: StoredRowText leaves a column untouched to say that it is NULL.
    char Kind = 'N';  // 'I', 'T', 'N' or 'O'
    long long Int = 0;
    // Borrowed, not owned: the bytes must stay alive until WriteRowText has copied them.
    const char* Data = nullptr;
    uint32_t Size = 0;
};

// Sixteen columns in order: source id, key, identifier, class name, type,
// namespace, signature, return type, comment, the six flags, the n-gram flag.
constexpr size_t kRowTextColumns = 16;

// Writes the columns' text into text (its size computed first: one
// allocation at most, no call per column).
static void WriteRowText(const RowColumnClass* columns, std::string& text) {
    // With an 8-byte long long, an integer takes 9 bytes, the text "abc" takes 1 + 4 + 3 = 8, and
    // a NULL takes 1. The stored length keeps "ab", "c" apart from "a", "bc".
    size_t size = 0;
    for (size_t i = 0; i < kRowTextColumns; ++i) {
        const RowColumnClass& column = columns[i];
        size += column.Kind == 'I' ? 1 + sizeof column.Int
                : column.Kind == 'N' ? 1
                                     : (column.Kind == 'O' ? 1 : 0) + 1 + sizeof column.Size + column.Size;
    }
    text.resize(size);
    // From here on the bytes are written through a raw pointer with no bounds check. The size sum
    // above and this loop must agree for each kind, so change them together.
    char* at = &text[0];
    for (size_t i = 0; i < kRowTextColumns; ++i) {
        const RowColumnClass& column = columns[i];
        if (column.Kind == 'I') {
            *at++ = 'I';
            std::memcpy(at, &column.Int, sizeof column.Int);
            at += sizeof column.Int;
            continue;
        }
        if (column.Kind == 'N') {
            *at++ = 'N';
            continue;
        }
        if (column.Kind == 'O') {
            *at++ = 'O';
        }
        *at++ = 'T';
        std::memcpy(at, &column.Size, sizeof column.Size);
        at += sizeof column.Size;
        // An empty column may come with a null Data pointer, which memcpy must not be given even
        // for zero bytes.
        if (column.Size != 0) {
            std::memcpy(at, column.Data, column.Size);
            at += column.Size;
        }
    }
}

// Copies only the type and the flags. The texts are filled in separately by RowTexts, so that
// PersistRows can convert them once for several rows.
PhpIndexClass::CollectedRowClass::CollectedRowClass(const PhpTagClass& tag)
    : Type(tag.Type),
      IsProtected(tag.IsProtected),
      IsPrivate(tag.IsPrivate),
      IsStatic(tag.IsStatic),
      IsDynamic(tag.IsDynamic),
      IsNative(tag.IsNative),
      HasVariableArgs(tag.HasVariableArgs) {}

// The columns must stand in the same order as the arguments of the SQL function in ReadStored. If
// the two differed, unchanged rows would no longer match and would be deleted and inserted again.
void PhpIndexClass::CollectedRowText(int sourceId, const CollectedRowClass& row, std::string& text) {
    const std::string* texts = row.Texts.Texts;
    // These columns point into the row's strings, so the row must not change before WriteRowText
    // returns.
    RowColumnClass columns[kRowTextColumns];
    auto setInt = [&columns](size_t i, long long value) {
        columns[i].Kind = 'I';
        columns[i].Int = value;
    };
    auto setText = [&columns](size_t i, const std::string& value) {
        columns[i].Kind = 'T';
        columns[i].Data = value.data();
        columns[i].Size = static_cast<uint32_t>(value.size());
    };
    setInt(0, sourceId);
    setText(1, texts[0]);  // key
    setText(2, texts[1]);  // identifier
    setText(3, texts[2]);  // class name
    setInt(4, row.Type);
    // Texts 3 to 6 go to columns 5 to 8, because the type stands between the class name and the
    // namespace.
    for (size_t column = 3; column < 7; ++column) {  // namespace, signature, return type, comment
        setText(column + 2, texts[column]);
    }
    // Columns 9 to 15. The last one, HasNgrams, is compared with the EXISTS test of the stored
    // row.
    size_t i = 9;
    for (bool flag : {row.IsProtected, row.IsPrivate, row.IsStatic, row.IsDynamic, row.IsNative,
                      row.HasVariableArgs, row.HasNgrams}) {
        setInt(i++, flag ? 1 : 0);
    }
    WriteRowText(columns, text);
}

// The same text of a stored row, as the SQL function kStoredRowFunction of
// ReadStored: its arguments are the sixteen columns of WriteRowText. One
// result column for each row spares the reader sixteen column reads, each of
// which locks the connection. The function's scratch text is its user data.
static const char kStoredRowFunction[] = "qvn_stored_row";

static void StoredRowText(sqlite_api::sqlite3_context* context, int count, sqlite_api::sqlite3_value** values) {
    // One string serves all the rows of a query, so its capacity is reused instead of being
    // allocated per row.
    std::string& text = *static_cast<std::string*>(sqlite_api::sqlite3_user_data(context));
    RowColumnClass columns[kRowTextColumns];
    for (int i = 0; i < count && i < static_cast<int>(kRowTextColumns); ++i) {
        sqlite_api::sqlite3_value* value = values[i];
        RowColumnClass& column = columns[i];
        // Source id, type and the flags are integer columns; the rest texts.
        const bool isInteger = i == 0 || i == 4 || i >= 9;
        if (isInteger) {
            const int type = sqlite_api::sqlite3_value_type(value);
            if (type == SQLITE_INTEGER) {
                column.Kind = 'I';
                column.Int = sqlite_api::sqlite3_value_int64(value);
                continue;
            }
            // A NULL in an integer column stays 'N'. Any other type falls through, is read as text
            // and gets the 'O' mark, so it cannot equal a collected row.
            if (type == SQLITE_NULL) {
                continue;  // 'N'
            }
        }
        const unsigned char* data = sqlite_api::sqlite3_value_text(value);
        if (!data) {
            continue;  // 'N'
        }
        column.Kind = isInteger ? 'O' : 'T';
        column.Data = reinterpret_cast<const char*>(data);
        // Ask for the byte count only after sqlite3_value_text, since that call may convert the
        // value and change its length.
        column.Size = static_cast<uint32_t>(sqlite_api::sqlite3_value_bytes(value));
    }
    WriteRowText(columns, text);
    // SQLITE_TRANSIENT, whose macro names SQLite's type unqualified: SQLite copies the text.
    sqlite_api::sqlite3_result_blob(context, text.data(), static_cast<int>(text.size()),
                                    reinterpret_cast<sqlite_api::sqlite3_destructor_type>(-1));
}

// Handed to SQLite together with the scratch string, which it frees when the function is replaced
// or the connection closes.
static void DeleteScratchText(void* text) {
    delete static_cast<std::string*>(text);
}

// Folds A to Z only, whatever the locale, and leaves the bytes of other UTF-8 characters alone.
static char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The argument is an index into Rows, not a row. The hash must cover no column that
// UniqueEqualClass ignores, and must fold the key the same way, or equal rows could land in
// different buckets.
size_t PhpIndexClass::UniqueHashClass::operator()(size_t row) const {
    const CollectedRowClass& collected = (*Rows)[row];
    const std::string* texts = collected.Texts.Texts;
    // The key folded to lower case, a piece at a time, then the other
    // columns, each through std::hash: whole words at a time, not a multiply
    // per byte.
    size_t hash = static_cast<size_t>(collected.Type);
    // The mix depends on the order of the values, so the same texts in swapped columns normally
    // give different hashes.
    auto combine = [&hash](size_t value) { hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2); };
    const std::string& key = texts[0];
    char folded[64];
    // A key of 100 bytes is hashed as pieces of 64 and 36. Keys that differ only in case are cut
    // at the same places, so their hashes stay equal.
    for (size_t at = 0; at < key.size(); at += sizeof folded) {
        const size_t count = std::min(sizeof folded, key.size() - at);
        for (size_t i = 0; i < count; ++i) {
            folded[i] = AsciiLower(key[at + i]);
        }
        combine(std::hash<std::string_view>()(std::string_view(folded, count)));
    }
    for (size_t column : {1, 2, 3}) {  // identifier, class name, namespace
        combine(std::hash<std::string_view>()(texts[column]));
    }
    return hash;
}

bool PhpIndexClass::UniqueEqualClass::operator()(size_t left, size_t right) const {
    const CollectedRowClass& a = (*Rows)[left];
    const CollectedRowClass& b = (*Rows)[right];
    const std::string& keyA = a.Texts.Texts[0];
    const std::string& keyB = b.Texts.Texts[0];
    // The cheap tests come first. ASCII folding never changes a length, so keys of different sizes
    // cannot be equal.
    if (a.Type != b.Type || keyA.size() != keyB.size()) {
        return false;
    }
    for (size_t column : {1, 2, 3}) {
        if (a.Texts.Texts[column] != b.Texts.Texts[column]) {
            return false;
        }
    }
    for (size_t i = 0; i < keyA.size(); ++i) {
        if (AsciiLower(keyA[i]) != AsciiLower(keyB[i])) {
            return false;
        }
    }
    return true;
}

// Stores a single row without n-grams. While collecting, the id put into the tag is a position in
// Collected, not a database id.
bool PhpIndexClass::PersistResource(PhpTagClass& tag) {
    CollectedRowClass row(tag);
    RowTexts(tag, row.Texts);
    const bool stored = PersistRow(row);
    if (stored) {
        tag.Id = row.Id;
    }
    return stored;
}

bool PhpIndexClass::PersistRow(CollectedRowClass& row) {
    if (!Collecting) {
        return InsertRow(row);
    }
    // The position serves as a provisional id, through which PersistRows finds the row again to
    // mark it. InsertRow later replaces it with the real one.
    row.Id = static_cast<int>(Collected.size());
    Collected.push_back(std::move(row));
    // An editor's text: as INSERT OR IGNORE would, a row equal on the unique
    // columns is dropped. A walk's collector leaves that to the insert itself.
    if (DropCollectedDuplicates && !CollectedKeys.insert(Collected.size() - 1).second) {
        Collected.pop_back();
        return false;
    }
    return true;
}

void PhpIndexClass::RowTexts(const PhpTagClass& tag, RowTextsClass& texts) {
    // This order defines what Texts[0] to Texts[6] mean. InsertRow, CollectedRowText and the
    // unique hash and comparison all rely on it.
    const UnicodeString* columns[] = {&tag.Key,       &tag.Identifier, &tag.ClassName, &tag.NamespaceName,
                                      &tag.Signature, &tag.ReturnType, &tag.Comment};
    for (size_t i = 0; i < 7; ++i) {
        texts.Texts[i] = IcuToChar(*columns[i]);
    }
}

// Writes the row under the file and source that are current now, not those of the time it was
// collected. It returns true only when a row was really added, and only then is row.Id a database
// id.
bool PhpIndexClass::InsertRow(CollectedRowClass& row) {
    // PrepareInsert has already reported why the statement is missing, so the rows are passed over
    // without a further message.
    if (!InsertStmt.IsPrepared()) {
        return false;
    }
    const std::string* texts = row.Texts.Texts;
    try {
        // The texts outlive the run: bound without copies.
        InsertStmt.BindInt(1, FileTagId);
        InsertStmt.BindInt(2, SourceId);
        InsertStmt.BindStaticText(3, texts[0]);
        InsertStmt.BindStaticText(4, texts[1]);
        InsertStmt.BindStaticText(5, texts[2]);
        InsertStmt.BindInt(6, row.Type);
        InsertStmt.BindStaticText(7, texts[3]);
        InsertStmt.BindStaticText(8, texts[4]);
        InsertStmt.BindStaticText(9, texts[5]);
        InsertStmt.BindStaticText(10, texts[6]);
        InsertStmt.BindInt(11, row.IsProtected ? 1 : 0);
        InsertStmt.BindInt(12, row.IsPrivate ? 1 : 0);
        InsertStmt.BindInt(13, row.IsStatic ? 1 : 0);
        InsertStmt.BindInt(14, row.IsDynamic ? 1 : 0);
        InsertStmt.BindInt(15, row.IsNative ? 1 : 0);
        InsertStmt.BindInt(16, row.HasVariableArgs ? 1 : 0);
        InsertStmt.Run();
        // An ignored duplicate leaves the connection's last insert id at an
        // unrelated row: only a row really inserted gets an id.
        if (InsertStmt.Changes() == 0) {
            return false;
        }
        row.Id = static_cast<int>(InsertStmt.LastInsertId());
        return true;
    } catch (const std::exception& e) {
        // Only this row is lost.
        SqlErrors.Failed("qvn::PhpIndexClass::InsertRow", e);
    }
    return false;
}

bool PhpIndexClass::IsNewNamespace(const UnicodeString& namespaceName) {
    // True only the first time a name is seen since the cache was last cleared.
    return NamespaceCache.insert(namespaceName).second;
}

// Several classes in one namespace ask for the same row; the cache lets only the first request
// through.
void PhpIndexClass::PersistNamespaceOf(const UnicodeString& namespaceName) {
    if (IsNewNamespace(namespaceName)) {
        PhpTagClass tag = PhpTagClass::MakeNamespace(namespaceName);
        PersistResource(tag);
    }
}

// Writes one row for each key, with the other columns shared. Only the last key, the most
// qualified one, gets n-grams: for "save", "User::save" and "\App\User::save" that is the third.
void PhpIndexClass::PersistRows(const PhpTagClass& tag, const std::vector<std::string>& keys,
                                bool keyIsIdentifier) {
    // The columns that the keys share are converted once.
    CollectedRowClass shared(tag);
    RowTexts(tag, shared.Texts);
    bool stored = false;
    int storedId = 0;
    std::string storedKey;
    for (size_t i = 0; i < keys.size(); ++i) {
        const bool last = i + 1 == keys.size();
        // The last row takes the shared texts by move and spares a copy; nothing reads them
        // afterwards.
        CollectedRowClass row = last ? std::move(shared) : shared;
        row.Texts.Texts[0] = keys[i];
        if (keyIsIdentifier) {
            row.Texts.Texts[1] = row.Texts.Texts[0];
        }
        // The row ends with this pass of the loop, so the key is kept for the n-gram write below.
        if (last && !Collecting) {
            storedKey = row.Texts.Texts[0];
        }
        stored = PersistRow(row);
        // Collecting moves the row into the vector, but its id is a plain int and can still be
        // read.
        storedId = row.Id;
    }
    // At this point stored tells about the last key only. When that row was a duplicate or failed,
    // no n-grams are written for the others either.
    if (stored && Collecting) {
        // N-grams need the database id, which does not exist yet. The mark makes FinishFile or
        // ApplyCollected write them right after the insert.
        Collected[static_cast<size_t>(storedId)].HasNgrams = true;
    } else if (stored) {
        PersistNgrams(storedId, storedKey);
    }
}

void PhpIndexClass::PersistNgrams(int id, const std::string& key) {
    // Not caught: an n-gram error ends the walk.
    NgramIndex.PersistPieces(key, id, SourceId, kNgramTypeLetters);
    NgramIndex.PersistPieces(key, id, SourceId, kNgramTypeInitials);
    // Remembers that n-grams of this file may still be held in memory, which FinishFile checks
    // before it deletes the file's rows.
    HeldNgramFiles.insert(FileTagId);
}

namespace {

// The UTF-8 of a piece of a key. A key is built from its pieces' UTF-8 and
// ASCII separators: the UTF-8 of the whole key, since a separator never
// pairs with a piece's surrogate. A piece without a UTF-8 form (a lone
// surrogate: IcuToChar gives nothing) leaves its keys empty, as converting
// them whole would.
struct Utf8PieceClass {
    explicit Utf8PieceClass(const UnicodeString& text) : Text(IcuToChar(text)), Ok(!Text.empty() || text.isEmpty()) {}
    std::string Text;
    bool Ok;
};

// QualifyName of the pieces, in UTF-8.
std::string QualifiedKey(const Utf8PieceClass& namespaceName, const Utf8PieceClass& name) {
    if (!namespaceName.Ok || !name.Ok) {
        return std::string();
    }
    return QualifyName(namespaceName.Text, name.Text);
}

}  // namespace

void PhpIndexClass::ClassFound(const UnicodeString& namespaceName, const UnicodeString& className,
                               const UnicodeString& signature, const UnicodeString&, const UnicodeString&,
                               const UnicodeString& comment, int) {
    // Class User in \App gives a row with key "User" and one with key "\App\User". Only the second
    // has n-grams, and its identifier is the full key as well.
    PhpTagClass tag;
    tag.Type = PhpTagClass::CLASS;
    tag.ClassName = className;
    tag.NamespaceName = namespaceName;
    tag.Signature = signature;
    tag.Comment = comment;
    tag.Key = tag.Identifier = className;
    PersistResource(tag);
    PersistNamespaceOf(namespaceName);
    PersistRows(tag, {QualifiedKey(Utf8PieceClass(namespaceName), Utf8PieceClass(className))}, true);
}

void PhpIndexClass::DefineDeclarationFound(const UnicodeString& namespaceName, const UnicodeString& constantName,
                                           const UnicodeString& value, const UnicodeString& comment, int) {
    // Only a literal name makes a tag: define($prefix . '_X', ...) names nothing.
    if (constantName.isEmpty()) {
        return;
    }
    PhpTagClass tag;
    tag.Type = PhpTagClass::DEFINE;
    tag.Signature = value;
    tag.Comment = comment;
    Utf8PieceClass name(constantName);
    // The plain name comes first and the qualified one last, so that the n-grams go to the
    // qualified key. Each row uses its key as the identifier.
    PersistRows(tag, {name.Text, QualifiedKey(Utf8PieceClass(namespaceName), name)}, true);
}

void PhpIndexClass::FunctionFound(const UnicodeString& namespaceName, const UnicodeString& functionName,
                                  const UnicodeString& signature, const UnicodeString& returnType,
                                  const UnicodeString& comment, int, bool hasVariableArguments) {
    PhpTagClass tag;
    tag.Type = PhpTagClass::FUNCTION;
    tag.NamespaceName = namespaceName;
    tag.Signature = signature;
    tag.ReturnType = returnType;
    tag.Comment = comment;
    tag.HasVariableArgs = hasVariableArguments;
    // Key and identifier are the short name for this first row; PersistRows below overwrites both
    // with the qualified name for the second.
    tag.Key = tag.Identifier = functionName;
    PersistResource(tag);
    PersistNamespaceOf(namespaceName);
    PersistRows(tag, {QualifiedKey(Utf8PieceClass(namespaceName), Utf8PieceClass(functionName))}, true);
}

// The three keys of a member: short, class::member, \ns\class::member.
static std::vector<std::string> MemberKeys(const UnicodeString& namespaceName, const UnicodeString& className,
                                           const UnicodeString& name) {
    // For \App, User and save the result is "save", "User::save" and "\App\User::save". The
    // qualified key stays last, because PersistRows gives the n-grams to the last one.
    Utf8PieceClass member(name);
    Utf8PieceClass owner(className);
    std::string memberKey;
    if (owner.Ok && member.Ok) {
        memberKey = owner.Text + kMemberSeparatorUtf8 + member.Text;
    }
    std::string qualifiedKey = QualifiedKey(Utf8PieceClass(namespaceName), owner);
    // An owner without a UTF-8 form yields an empty qualified name. Without this test the key
    // would become "::save".
    if (qualifiedKey.empty() || !member.Ok) {
        qualifiedKey.clear();
    } else {
        qualifiedKey += kMemberSeparatorUtf8;
        qualifiedKey += member.Text;
    }
    return {member.Text, memberKey, qualifiedKey};
}

// 2 means protected and 3 private. Any other value leaves both flags false, which stands for
// public.
static void SetVisibility(PhpTagClass& tag, int visibility) {
    tag.IsProtected = visibility == 2;
    tag.IsPrivate = visibility == 3;
}

void PhpIndexClass::MethodFound(const UnicodeString& namespaceName, const UnicodeString& className,
                                const UnicodeString& methodName, const UnicodeString& signature,
                                const UnicodeString& returnType, const UnicodeString& comment, int visibility,
                                bool isStatic, int, bool hasVariableArguments) {
    PhpTagClass tag;
    tag.Type = PhpTagClass::METHOD;
    tag.ClassName = className;
    tag.NamespaceName = namespaceName;
    // The return type is put in front of the signature: "int" and "count()" become "int count()".
    tag.Signature = returnType.isEmpty() ? signature : returnType + UNICODE_STRING_SIMPLE(" ") + signature;
    tag.ReturnType = returnType;
    tag.Comment = comment;
    SetVisibility(tag, visibility);
    tag.IsStatic = isStatic;
    tag.HasVariableArgs = hasVariableArguments;
    tag.Identifier = methodName;
    // The keys differ but the identifier stays the bare method name on all three rows, hence the
    // false.
    PersistRows(tag, MemberKeys(namespaceName, className, methodName), false);
}

void PhpIndexClass::PropertyFound(const UnicodeString& namespaceName, const UnicodeString& className,
                                  const UnicodeString& propertyName, const UnicodeString& propertyType,
                                  const UnicodeString& comment, int visibility, bool isConst, bool isStatic, int) {
    // PHP reads an instance property as $user->name but a static one as User::$name. So the "$"
    // goes for the first and stays for the second, giving the keys "User::name" and "User::$name".
    UnicodeString name(propertyName);
    if (!isStatic) {
        name.findAndReplace(UNICODE_STRING_SIMPLE("$"), UnicodeString());
    }
    PhpTagClass tag;
    tag.Type = isConst ? PhpTagClass::CLASS_CONSTANT : PhpTagClass::MEMBER;
    tag.ClassName = className;
    tag.NamespaceName = namespaceName;
    tag.Signature = className + kMemberSeparator + name;
    tag.ReturnType = propertyType;
    tag.Comment = comment;
    SetVisibility(tag, visibility);
    tag.IsStatic = isStatic;
    tag.Identifier = name;
    PersistRows(tag, MemberKeys(namespaceName, className, name), false);
}

// ---------------------------------------------------------------------------
// Trait uses

static UnicodeString TraitUseKey(const UnicodeString& namespaceName, const UnicodeString& className,
                                 const UnicodeString& traitName) {
    // A "-" cannot occur in a PHP name, so different triples cannot run together into the same
    // key.
    return namespaceName + UNICODE_STRING_SIMPLE("-") + className + UNICODE_STRING_SIMPLE("-") + traitName;
}

// The pointer leads into TraitCache and holds until the cache is cleared or moved. The trait name
// must be spelled as it was for TraitUseFound, or nothing is found.
std::vector<TraitTagClass>* PhpIndexClass::TraitUses(const UnicodeString& namespaceName,
                                                     const UnicodeString& className,
                                                     const UnicodeString& traitName) {
    auto found = TraitCache.find(TraitUseKey(namespaceName, className, traitName));
    return found == TraitCache.end() ? nullptr : &found->second;
}

void PhpIndexClass::TraitUseFound(const UnicodeString& namespaceName, const UnicodeString& className,
                                  const UnicodeString& traitName) {
    UnicodeString key = TraitUseKey(namespaceName, className, traitName);
    // A repeated report of the same use is ignored, which keeps the aliases gathered so far.
    if (TraitCache.count(key)) {
        return;
    }
    TraitTagClass use;
    use.ClassName = className;
    use.NamespaceName = namespaceName;
    // "Loggable" and "\Loggable" both give the class "Loggable" in "\", while "\App\Log\Loggable"
    // gives "Loggable" in "\App\Log".
    int32_t slash = traitName.lastIndexOf(UChar('\\'));
    if (slash < 0) {
        use.TraitClassName = traitName;
        use.TraitNamespaceName = UNICODE_STRING_SIMPLE("\\");
    } else if (slash == 0) {
        use.TraitClassName = UnicodeString(traitName, 1);
        use.TraitNamespaceName = UNICODE_STRING_SIMPLE("\\");
    } else {
        use.TraitClassName = UnicodeString(traitName, slash + 1);
        use.TraitNamespaceName = UnicodeString(traitName, 0, slash);
    }
    std::vector<TraitTagClass>& uses = TraitCache[key];
    // Each use is kept twice, once under the qualified class name and once under the short one, so
    // that a search by either key finds it.
    use.Key = QualifyName(namespaceName, className);
    uses.push_back(use);
    use.Key = className;
    uses.push_back(use);
}

void PhpIndexClass::TraitAliasFound(const UnicodeString& namespaceName, const UnicodeString& className,
                                    const UnicodeString& traitUsedClassName, const UnicodeString&,
                                    const UnicodeString& alias, int) {
    // An alias can only be attached to a use that was reported before; otherwise it is dropped.
    // Both entries of the use receive it.
    if (std::vector<TraitTagClass>* uses = TraitUses(namespaceName, className, traitUsedClassName)) {
        for (TraitTagClass& use : *uses) {
            use.Aliased.push_back(alias);
        }
    }
}

void PhpIndexClass::TraitInsteadOfFound(const UnicodeString& namespaceName, const UnicodeString& className,
                                        const UnicodeString& traitUsedClassName, const UnicodeString&,
                                        const std::vector<UnicodeString>& insteadOfList) {
    if (std::vector<TraitTagClass>* uses = TraitUses(namespaceName, className, traitUsedClassName)) {
        for (TraitTagClass& use : *uses) {
            // Appended rather than assigned, so several insteadof rules for one trait add up.
            use.InsteadOfs.insert(use.InsteadOfs.end(), insteadOfList.begin(), insteadOfList.end());
        }
    }
}

// Writes the cached uses under the current file, so the file id must be set first. A text without
// traits costs no statement.
void PhpIndexClass::PersistTraits() {
    if (TraitCache.empty()) {
        return;
    }
    try {
        SqliteStatementClass insert;
        insert.Prepare(Session,
                       "INSERT OR IGNORE INTO trait_resources("
                       "key, file_tag_id, source_id, class_name, namespace_name, trait_name, "
                       "trait_namespace_name, aliases, instead_ofs) VALUES ("
                       "?, ?, ?, ?, ?, ?, "
                       "?, ?, ?)");
        for (const auto& entry : TraitCache) {
            for (const TraitTagClass& use : entry.second) {
                // The converted texts are temporaries that are gone before Run, so BindStaticText,
                // which keeps no copy, cannot be used here.
                insert.BindText(1, IcuToChar(use.Key));
                insert.BindInt(2, FileTagId);
                insert.BindInt(3, SourceId);
                insert.BindText(4, IcuToChar(use.ClassName));
                insert.BindText(5, IcuToChar(use.NamespaceName));
                insert.BindText(6, IcuToChar(use.TraitClassName));
                insert.BindText(7, IcuToChar(use.TraitNamespaceName));
                insert.BindText(8, TraitTagEncodeList(use.Aliased));
                insert.BindText(9, TraitTagEncodeList(use.InsteadOfs));
                insert.Run();
            }
        }
    } catch (const std::exception& e) {
        // The remaining trait rows are lost.
        SqlErrors.Failed("qvn::PhpIndexClass::PersistTraits", e);
    }
    // Emptied after a failure too, so that these uses are not written under the next file.
    TraitCache.clear();
}

// ---------------------------------------------------------------------------
// Index runs

void PhpIndexClass::ClearCaches() {
    NamespaceCache.clear();
    TraitCache.clear();
}

void PhpIndexClass::BeginIndex(const wxString& sourceRoot) {
    ClearCaches();
    SourceDir = sourceRoot;
    // A source id of 0 means not looked up yet. Walk resolves it at the first PHP file, so a tree
    // without any does not reach that step.
    SetCurrentFile(0, 0);
    BeginWriting();
}

void PhpIndexClass::BeginWriting() {
    // A batch's n-grams are written in the order of the piece index.
    NgramIndex.HoldRows(true);
    // A statement that is still prepared shows that the previous run was not ended by EndIndex or
    // Release.
    wxASSERT_MSG(!InsertStmt.IsPrepared(), "statement should be cleaned up");
    PrepareInsert();
}

void PhpIndexClass::PrepareInsert() {
    if (InsertStmt.IsPrepared()) {
        return;
    }
    try {
        // OR IGNORE leaves duplicates to the table's unique columns. InsertRow sees them as zero
        // changes, not as an error.
        InsertStmt.Prepare(Session,
                           "INSERT OR IGNORE INTO resources ("
                           "file_tag_id, source_id, key, identifier, class_name, "
                           "type, namespace_name, signature, "
                           "return_type, comment, is_protected, is_private, "
                           "is_static, is_dynamic, is_native, has_variable_args"
                           ") VALUES("
                           "?, ?, ?, ?, ?, "
                           "?, ?, ?, "
                           "?, ?, ?, ?, "
                           "?, ?, ?, ?"
                           ");");
    } catch (const std::exception& e) {
        // Leaves the statement clearly unprepared, which makes InsertRow refuse the rows, and lets
        // the next call try again.
        InsertStmt.Release();
        SqlErrors.Failed("qvn::PhpIndexClass::PrepareInsert", e);
    }
}

bool PhpIndexClass::IsPhpFile(const wxString& fullPath) const {
    return FileTagPathQualifies(PhpFileExtensions, fullPath);
}

void PhpIndexClass::Walk(const wxString& fullPath) {
    if (!IsPhpFile(fullPath)) {
        return;
    }
    if (SourceId == 0) {
        int sourceId = 0;
        FileTagPersistSource(Session, SourceDir, sourceId, &SqlErrors);
        SetCurrentFile(sourceId, FileTagId);
    }
    BuildResourceCache(fullPath);
    // Finishes the oldest work until no more than kMaxPending jobs remain, which limits the
    // collected rows held in memory.
    FinishFiles(FileJobs.kMaxPending);
}

void PhpIndexClass::BuildResourceCache(const wxString& fullPath) {
    wxDateTime modified = FileModifiedTime(fullPath);
    // A file whose time cannot be read is treated as changed just now.
    if (!modified.IsValid()) {
        modified = wxDateTime::Now();
    }
    FileTagClass file;
    if (!FileLookup.Find(Session, fullPath, file, modified, &SqlErrors)) {
        // Without the file index in the list the file has no row yet: it gets
        // one, unparsed, so that it is parsed now.
        file.FullPath = fullPath;
        file.DateTime = FileModifiedTime(wxFileName(fullPath));
        file.IsParsed = false;
        file.IsNew = false;
        if (!FileTagPersist(Session, file, SourceId, &SqlErrors)) {
            return;
        }
    } else if (!file.NeedsToBeParsed(modified)) {
        // The stored rows are up to date. The file still becomes the current one, but no job is
        // queued.
        SetCurrentFile(SourceId, file.FileId);
        return;
    }
    SetCurrentFile(SourceId, file.FileId);
    auto job = std::make_unique<FileJobClass>();
    // The job carries its own paths, file id and time, because the walk has moved on to other
    // files by the time the job is finished.
    job->Path = static_cast<const char*>(fullPath.fn_str());
    job->IcuPath = WxToIcu(fullPath);
    job->FileTagId = FileTagId;
    job->Modified = modified;
    // The task keeps a pointer to this index, so the index must outlive its jobs; Release, which
    // the destructor calls, discards them.
    FileJobs.Submit(std::move(job), [this](FileJobClass& queued) { ScanJob(queued); });
}

// May run for several jobs at once. It shares only the list of idle collectors, under the mutex,
// and a collector that is out of the list belongs to one job.
void PhpIndexClass::ScanJob(FileJobClass& job) {
    std::unique_ptr<PhpIndexClass> collector;
    try {
        {
            std::lock_guard<std::mutex> lock(CollectorsMutex);
            if (!FreeCollectors.empty()) {
                collector = std::move(FreeCollectors.back());
                FreeCollectors.pop_back();
            }
        }
        if (!collector) {
            // The collector is given the session but does not use it during a scan: with
            // Collecting set, PersistRow only appends to memory.
            collector = std::make_unique<PhpIndexClass>(Session);
            collector->SetVersion(Version);
            // FinishFile's INSERT OR IGNORE drops a duplicate row, and with
            // it the n-grams of a last key, as the walk's own inserts would.
            collector->DropCollectedDuplicates = false;
        }
        collector->CollectFile(job);
        std::lock_guard<std::mutex> lock(CollectorsMutex);
        FreeCollectors.push_back(std::move(collector));
    } catch (...) {
        // Out of memory: the file is left as unreadable files are.
        job.Opened = false;
        job.Rows.clear();
        job.Traits.clear();
    }
}

// Runs on a collector, not on the walking index. It fills the job with the rows and trait uses of
// one file and leaves the collector empty for the next one.
void PhpIndexClass::CollectFile(FileJobClass& job) {
    ClearCaches();
    Collected.clear();
    CollectedKeys.clear();
    FILE* handle = OpenRegularFile(job.Path);
    if (!handle) {
        return;
    }
    job.Opened = true;
    // Holds only for the scan, and both ways out reset it, since PersistRow would otherwise go on
    // collecting instead of inserting.
    Collecting = true;
    dabrin::LintResultsClass results;
    try {
        Parser.ScanFile(handle, job.IcuPath, results);
    } catch (...) {
        std::fclose(handle);
        Collecting = false;
        throw;
    }
    std::fclose(handle);
    Collecting = false;
    job.Rows = std::move(Collected);
    job.Traits = std::move(TraitCache);
    // A moved-from container has no guaranteed content, so it is cleared explicitly. The key set
    // goes as well, since its indexes refer to the rows just handed over.
    Collected.clear();
    CollectedKeys.clear();
    ClearCaches();
}

void PhpIndexClass::FinishFiles(size_t left) {
    // While a scan runs late, the held n-grams that may go now are written.
    FileJobs.FinishUntil(left, [this](FileJobClass& job) { FinishFile(job); },
                         [this] { return NgramIndex.WriteSomeHeldRows(); });
}

// Replaces all the rows of one file: delete the old ones, insert those of the job, then mark the
// file parsed. A failed delete returns early and leaves the file unmarked.
void PhpIndexClass::FinishFile(FileJobClass& job) {
    int walkedFileTagId = FileTagId;
    SetCurrentFile(SourceId, job.FileTagId);
    // The walk may already stand at a later file. The destructor puts that file's id back on each
    // way out, including an exception.
    struct RestoreClass {
        PhpIndexClass& Index;
        int FileTagId;
        ~RestoreClass() { Index.SetCurrentFile(Index.SourceId, FileTagId); }
    } restore{*this, walkedFileTagId};
    NamespaceCache.clear();
    TraitCache.clear();
    // The file was already written in this batch. Its held n-grams belong to rows that are about
    // to go, and written later they would point at nothing.
    if (HeldNgramFiles.count(FileTagId)) {
        // Not caught, as every n-gram write: the held rows go before the old ones are deleted.
        NgramIndex.WriteHeldRows();
        HeldNgramFiles.clear();
    }
    try {
        if (!ItemsDeleteStmt.IsPrepared()) {
            ItemsDeleteStmt.Prepare(Session,
                                    "DELETE FROM ngram_resources WHERE item_id IN "
                                    "(SELECT id FROM resources WHERE file_tag_id = ?)");
            ResourcesDeleteStmt.Prepare(Session, "DELETE FROM resources WHERE file_tag_id = ?");
            TraitsDeleteStmt.Prepare(Session, "DELETE FROM trait_resources WHERE file_tag_id = ?");
        }
        // The order matters: the n-gram delete finds its items through the resources rows, so it
        // has to run before those are deleted.
        for (SqliteStatementClass* stmt : {&ItemsDeleteStmt, &ResourcesDeleteStmt, &TraitsDeleteStmt}) {
            stmt->BindInt(1, FileTagId);
            stmt->Run();
        }
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::PhpIndexClass::FinishFile", e);
        return;
    }
    if (!job.Opened) {
        return;  // the old rows are gone, the file is parsed again next time
    }
    // The rows in the order the scan reported them, as a scan writing them
    // at once would have; an n-gram error passes out.
    SqliteConnectionHoldClass hold(Session);
    for (CollectedRowClass& row : job.Rows) {
        // Without an insert there is no valid id, so a dropped duplicate gets no n-grams.
        if (InsertRow(row) && row.HasNgrams) {
            PersistNgrams(row.Id, row.Texts.Texts[0]);
        }
    }
    // PersistTraits works on the member cache, so the uses that the collector found are moved
    // there first.
    TraitCache = std::move(job.Traits);
    PersistTraits();
    // With or without a syntax error this text is done until the file changes.
    MarkParsed(job.Modified, true);
}

// The time stored is the one read before the scan. A file saved during the scan then has a newer
// time on disk and is parsed again.
void PhpIndexClass::MarkParsed(const wxDateTime& modified, bool parsed) {
    try {
        if (!ParsedStmt.IsPrepared()) {
            ParsedStmt.Prepare(Session, "UPDATE file_tags SET last_modified = ?, is_parsed = ? WHERE file_tag_id = ?");
        }
        ParsedStmt.BindText(1, FileTagCalendarText(modified));
        ParsedStmt.BindInt(2, parsed ? 1 : 0);
        ParsedStmt.BindInt(3, FileTagId);
        ParsedStmt.Run();
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::PhpIndexClass::MarkParsed", e);
    }
}

void PhpIndexClass::BeginBulk() {
    NgramIndex.BeginBulk();
}

void PhpIndexClass::EndBulk() {
    NgramIndex.EndBulk();
}

// The order is fixed: finishing the jobs produces more held n-grams, which are then written. Only
// after that may the record of files with held rows be cleared.
void PhpIndexClass::EndBatch() {
    FinishFiles(0);
    NgramIndex.WriteHeldRows();
    HeldNgramFiles.clear();
}

void PhpIndexClass::EndIndex() {
    try {
        EndBatch();
    } catch (...) {
        // Drops the held rows and the statements before the error goes on, so that the object can
        // start a new run.
        Release();
        throw;
    }
    Release();
}

// Returns the object to its idle state and may be called repeatedly, as the destructor does after
// EndIndex. What is still held is thrown away, not written. The jobs go first, because their tasks
// use this object.
void PhpIndexClass::Release() {
    FileJobs.Discard();
    NgramIndex.DiscardHeldRows();
    NgramIndex.HoldRows(false);
    HeldNgramFiles.clear();
    Collecting = false;
    Collected.clear();
    CollectedKeys.clear();
    StoredRows.Clear();
    StoredRead = false;
    // SQLite cannot fully close a connection while prepared statements on it remain.
    InsertStmt.Release();
    ParsedStmt.Release();
    ItemsDeleteStmt.Release();
    ResourcesDeleteStmt.Release();
    TraitsDeleteStmt.Release();
    FileLookup.Release();
    ClearCaches();
    NgramIndex.ReleaseStatement();
}

bool PhpIndexClass::PreparesFileContents() const {
    return true;
}

// Collects the rows of an editor's text and lints it, without writing to the database.
// UpdateFileContents uses the result if it is given the same text.
void PhpIndexClass::PrepareFileContents(const UnicodeString& contents) {
    // Cleared first, so that an exception on the way leaves no half-made result to be picked up.
    Prepared = false;
    ClearCaches();
    Collected.clear();
    CollectedKeys.clear();
    // Declarations come at most every few hundred code units or so: room for
    // that many rows spares the vector most of its regrowth.
    Collected.reserve(static_cast<size_t>(contents.length()) / 512);
    CollectedKeys.reserve(Collected.capacity());
    // The lint, which alone decides whether the text parses, beside the scan
    // that collects its rows.
    bool lintOk = false;
    // The lambda refers to locals of this function, so the thread has to be joined before they go
    // out of scope.
    auto lint = [this, &contents, &lintOk] {
        dabrin::LintResultsClass results;
        lintOk = LintParser.LintString(contents, results);
    };
    ThreadBesideClass lintThread;
    try {
        lintThread = ThreadBesideClass(lint);
    } catch (const std::system_error&) {
        // When no thread can be started, the lint runs here before the scan: slower, but with the
        // same result.
        lint();
    }
    Collecting = true;
    dabrin::LintResultsClass results;
    try {
        // The syntax results of this scan are ignored; the verdict comes from the lint alone.
        // Exceptions are stopped below so that the join is always reached.
        Parser.ScanString(contents, results);
    } catch (...) {
        // Collecting writes nothing that could throw; nothing is kept.
        Collected.clear();
        CollectedKeys.clear();
    }
    Collecting = false;
    // Joining before lintOk is read makes the other thread's write visible. The thread is not
    // joinable when the lint ran on this one.
    if (lintThread.joinable()) {
        lintThread.join();
    }
    PreparedLintOk = lintOk;
    // Kept so that UpdateFileContents can tell whether the rows belong to the text it is given.
    PreparedText = contents;
    Prepared = true;
}

// Brings the stored rows of one file in line with the editor's text. It returns false when the
// text does not parse or the rows could not be applied.
bool PhpIndexClass::UpdateFileContents(int sourceId, int fileTagId, const UnicodeString& contents) {
    if (!Prepared || !IsPreparedText(PreparedText, contents)) {
        PrepareFileContents(contents);
    }
    // A prepared result is used once; the next update needs a new one.
    Prepared = false;
    PreparedText.remove();
    // With a syntax error the stored rows stay as they are, so typing a half-finished line does
    // not lose the file's tags.
    if (!PreparedLintOk) {
        Release();
        return false;
    }
    // The rows of the text were collected; compared with the stored ones,
    // while typing most of them are the same and stay as they are.
    SourceDir.clear();
    SetCurrentFile(sourceId, fileTagId);
    // The insert is prepared only when a row is to be inserted.
    NgramIndex.HoldRows(true);
    // That read also tells which of the file's other writes are needed.
    const bool readFlags = StoredRead && StoredFileTagId == fileTagId;
    // When the flags are unknown, both writes are done to be sure; otherwise a file without traits
    // or already unmarked spares a statement.
    const bool deleteTraits = !readFlags || StoredHasTraits;
    const bool markUnparsed = !readFlags || StoredIsParsed;
    bool applied = false;
    try {
        applied = ApplyCollected(deleteTraits);
        if (applied) {
            PersistTraits();
            // The rows now come from the editor's text: the next walk reads the disk again.
            if (markUnparsed) {
                Session << "UPDATE file_tags SET is_parsed = 0 WHERE file_tag_id = ? AND is_parsed <> 0",
                    soci::use(fileTagId);
            }
        }
    } catch (const soci::soci_error& e) {
        SqlErrors.Failed("qvn::PhpIndexClass::UpdateFileContents", e);
    } catch (...) {
        Release();
        throw;
    }
    if (!applied) {
        Release();
        return false;
    }
    // Writes the n-grams held since HoldRows and releases the statements.
    EndIndex();
    return true;
}

void PhpIndexClass::StoredRowsClass::Clear() {
    Texts.clear();
    Rows.clear();
}

void PhpIndexClass::StoredRowsClass::Add(const char* text, size_t size, int id) {
    // Rows keep an offset and a size into one shared string instead of a pointer, because
    // appending may move the string's memory.
    Rows.push_back({Texts.size(), size, id, false});
    Texts.append(text, size);
}

void PhpIndexClass::StoredRowsClass::Seal() {
    // Stable: rows of one text stay in the order added.
    std::stable_sort(Rows.begin(), Rows.end(),
                     [this](const RowClass& a, const RowClass& b) { return TextOf(a) < TextOf(b); });
}

// Marks one stored row with this text as matched and returns whether there was one. Equal rows are
// used up singly from the last: with ids 5 and 9 added in that order and one collected row, 9 is
// kept and 5 remains untaken.
bool PhpIndexClass::StoredRowsClass::Take(const std::string& text) {
    auto first = std::lower_bound(Rows.begin(), Rows.end(), text,
                                  [this](const RowClass& row, const std::string& value) {
                                      return TextOf(row) < std::string_view(value);
                                  });
    auto last = first;
    while (last != Rows.end() && TextOf(*last) == std::string_view(text)) {
        ++last;
    }
    while (last != first) {
        --last;
        if (!last->Taken) {
            last->Taken = true;
            return true;
        }
    }
    return false;
}

// Gives the ids of the stored rows that no collected row matched, which ApplyCollected deletes.
std::vector<int> PhpIndexClass::StoredRowsClass::Untaken() const {
    std::vector<int> ids;
    for (const RowClass& row : Rows) {
        if (!row.Taken) {
            ids.push_back(row.Id);
        }
    }
    return ids;
}

// Can run beside PrepareFileContents, since it fills the Stored members only and that method
// leaves them alone. UpdateFileContents uses them if the file id agrees.
void PhpIndexClass::ReadStoredRows(int, int fileTagId) {
    StoredRows.Clear();
    // Both reads must succeed. Otherwise StoredRead stays false, and ApplyCollected reads the rows
    // itself.
    StoredRead = ReadStored(fileTagId, StoredRows) && ReadStoredFlags(fileTagId);
    StoredFileTagId = fileTagId;
}

bool PhpIndexClass::ReadStoredFlags(int fileTagId) {
    try {
        SqliteStatementClass select;
        select.Prepare(Session,
                       "SELECT EXISTS (SELECT 1 FROM trait_resources WHERE file_tag_id = ?1), "
                       "EXISTS (SELECT 1 FROM file_tags WHERE file_tag_id = ?1 AND is_parsed <> 0)");
        select.BindInt(1, fileTagId);
        // A SELECT of two EXISTS tests gives one row even for a file without any, so no row here
        // means that the read failed.
        if (!select.Step()) {
            return false;
        }
        StoredHasTraits = select.ColumnInt(0) != 0;
        StoredIsParsed = select.ColumnInt(1) != 0;
        select.Reset();
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::PhpIndexClass::ReadStoredFlags", e);
    }
    return false;
}

bool PhpIndexClass::ReadStored(int fileTagId, StoredRowsClass& stored) {
    try {
        sqlite_api::sqlite3* handle = SqliteNativeHandle(Session);
        if (handle && handle != StoredRowFunctionDb) {
            // Once per connection: defining it again would expire the
            // connection's prepared statements.
            auto* scratch = new std::string;
            // SQLite calls the destructor even when this call fails, so the scratch string must
            // not be freed on the error path.
            const int result = sqlite_api::sqlite3_create_function_v2(
                handle, kStoredRowFunction, static_cast<int>(kRowTextColumns),
                SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, scratch, &StoredRowText, nullptr, nullptr,
                &DeleteScratchText);
            if (result != SQLITE_OK) {
                throw soci::soci_error(std::string("cannot define ") + kStoredRowFunction + ": " +
                                       sqlite_api::sqlite3_errmsg(handle));
            }
            StoredRowFunctionDb = handle;
        }
        SqliteStatementClass select;
        // The function takes its arguments by position, so this list has to follow the column
        // order of CollectedRowText.
        select.Prepare(Session, std::string("SELECT id, ") + kStoredRowFunction +
                                    "(source_id, key, identifier, class_name, type, namespace_name, signature, "
                                    "return_type, comment, is_protected, is_private, is_static, is_dynamic, "
                                    "is_native, has_variable_args, "
                                    "EXISTS (SELECT 1 FROM ngram_resources n WHERE n.item_id = r.id)) "
                                    "FROM resources r WHERE file_tag_id = ?");
        select.BindInt(1, fileTagId);
        while (select.Step()) {
            int size = 0;
            // The pointer holds only until the next Step, which is why Add copies the bytes at
            // once.
            const void* data = select.ColumnBlobData(1, size);
            stored.Add(static_cast<const char*>(data), data ? static_cast<size_t>(size) : 0,
                       static_cast<int>(select.ColumnInt(0)));
        }
        stored.Seal();
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::PhpIndexClass::ReadStored", e);
    }
    return false;
}

// With stored rows A, B, C and collected rows A, C, D, Take matches A and C, the id of B is
// deleted and D is inserted. False means that reading or deleting failed.
bool PhpIndexClass::ApplyCollected(bool deleteTraits) {
    // The stored rows of the file (any source), by their comparison text:
    // read already while the text was parsed, or now.
    StoredRowsClass stored;
    bool haveStored = StoredRead && StoredFileTagId == FileTagId;
    // Takes the early read out of the member, so it cannot be used a second time after the writes
    // below have made it stale.
    std::swap(stored, StoredRows);
    StoredRead = false;
    StoredRows.Clear();
    if (!haveStored) {
        // The swapped-in rows may belong to another file.
        stored.Clear();
        if (!ReadStored(FileTagId, stored)) {
            return false;
        }
    }
    // A collected row equal to a stored one keeps that row and its n-grams.
    std::vector<size_t> added;
    std::string text;
    for (size_t i = 0; i < Collected.size(); ++i) {
        CollectedRowText(SourceId, Collected[i], text);
        if (!stored.Take(text)) {
            added.push_back(i);
        }
    }
    std::vector<int> removed = stored.Untaken();
    try {
        // Deleting comes before inserting. When only a comment changed, old and new row agree on
        // the unique columns, and INSERT OR IGNORE would drop the new one while the old is still
        // there.
        if (!removed.empty()) {
            std::string ids = SqliteSqlInList(removed);
            Session << "DELETE FROM ngram_resources WHERE item_id IN " + ids;
            Session << "DELETE FROM resources WHERE id IN " + ids;
        }
        if (deleteTraits) {
            Session << "DELETE FROM trait_resources WHERE file_tag_id = ?", soci::use(FileTagId);
        }
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::PhpIndexClass::ApplyCollected", e);
        return false;
    }
    if (!added.empty()) {
        // Prepared only now, so an update that changes nothing does not need the insert statement.
        PrepareInsert();
    }
    // Not caught: an n-gram error passes out as it does from a walk.
    for (size_t i : added) {
        CollectedRowClass& row = Collected[i];
        if (InsertRow(row) && row.HasNgrams) {
            PersistNgrams(row.Id, row.Texts.Texts[0]);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Deletions

std::vector<int> PhpIndexClass::ResourceIdsOfFiles(const std::vector<int>& fileTagIds) {
    std::vector<int> ids;
    soci::rowset<int> rows = (Session.prepare << "SELECT id FROM resources WHERE file_tag_id IN " +
                                                     SqliteSqlInList(fileTagIds));
    for (int id : rows) {
        ids.push_back(id);
    }
    return ids;
}

bool PhpIndexClass::RemovePersistedResources(const std::vector<int>& fileTagIds) {
    // An empty list counts as nothing removed and gives false, so DeleteSource and
    // DeleteDirectories test for it first.
    if (fileTagIds.empty()) {
        return false;
    }
    try {
        // The ids must be read before the rows go, since ngram_resources is reached only through
        // them.
        std::vector<int> resourceIds = ResourceIdsOfFiles(fileTagIds);
        std::string files = SqliteSqlInList(fileTagIds);
        Session << "DELETE FROM resources WHERE file_tag_id IN " + files;
        Session << "DELETE FROM trait_resources WHERE file_tag_id IN " + files;
        if (!resourceIds.empty()) {
            Session << "DELETE FROM ngram_resources WHERE item_id IN " + SqliteSqlInList(resourceIds);
        }
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::PhpIndexClass::RemovePersistedResources", e);
    }
    return false;
}

bool PhpIndexClass::DeleteFromFile(const wxString& fullPath) {
    FileTagClass file;
    // A path without a stored file gives false, just as a failed delete does.
    if (!FileTagByFullPathExact(Session, fullPath, file, &SqlErrors)) {
        return false;
    }
    return RemovePersistedResources({file.FileId});
}

// Empties the three tables of this index. The rows of file_tags, with their is_parsed marks, are
// not touched.
bool PhpIndexClass::WipeAll() {
    ClearCaches();
    try {
        Session << "DELETE FROM resources;";
        Session << "DELETE FROM trait_resources;";
        Session << "DELETE FROM ngram_resources;";
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::PhpIndexClass::WipeAll", e);
    }
    return false;
}

// Files held by this source alone lose their rows. Rows of shared files are moved to another
// source first, and the final deletes take what is left under this one.
bool PhpIndexClass::DeleteSource(const wxFileName& sourceRoot) {
    ClearCaches();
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
        if (!onlyHere.empty() && !RemovePersistedResources(onlyHere)) {
            return false;
        }
        // The rows of a file that another source still holds go on under that source.
        for (const char* table : {"resources", "trait_resources"}) {
            // Picks the lowest of the other sources that hold the file: with sources 1, 3 and 5
            // and source 1 being deleted, the rows move to 3. The ?1 stands for the same bound id
            // wherever it appears.
            std::string other = std::string("(SELECT MIN(o.source_id) FROM file_tags_sources o WHERE o.file_tag_id = ") +
                                table + ".file_tag_id AND o.source_id <> ?1)";
            Session << std::string("UPDATE OR IGNORE ") + table + " SET source_id = " + other +
                           " WHERE source_id = ?1 AND " + other + " IS NOT NULL",
                soci::use(sourceId);
        }
        // The n-grams follow their resources rows, so this runs after those have moved. It also
        // has to precede the deletes, which would remove n-grams still listed under the old
        // source.
        Session << "UPDATE ngram_resources SET source_id = "
                   "(SELECT r.source_id FROM resources r WHERE r.id = ngram_resources.item_id) "
                   "WHERE source_id = ?1 AND item_id IN (SELECT id FROM resources WHERE source_id <> ?1)",
            soci::use(sourceId);
        // What remains are rows without another source and rows that OR IGNORE did not move
        // because an equal one was already there. Their n-grams kept the old source id and go with
        // them.
        Session << "DELETE FROM resources WHERE source_id = ?", soci::use(sourceId);
        Session << "DELETE FROM trait_resources WHERE source_id = ?", soci::use(sourceId);
        Session << "DELETE FROM ngram_resources WHERE source_id = ?", soci::use(sourceId);
        return true;
    } catch (const std::exception& e) {
        SqlErrors.Failed("qvn::PhpIndexClass::DeleteSource", e);
    }
    return false;
}

bool PhpIndexClass::DeleteDirectories(const std::vector<wxFileName>& dirs) {
    ClearCaches();
    bool error = false;
    wxString errorText;
    std::vector<int> ids = FileTagIdsForDirs(Session, dirs, error, errorText, &SqlErrors);
    if (ids.empty()) {
        // Finding no files in the directories is a success, unless the search itself failed.
        return !error;
    }
    // After a partly failed search the files that were found are still removed, but the result is
    // false.
    return RemovePersistedResources(ids) && !error;
}

bool PhpIndexClass::RenameFile(const wxFileName&, const wxFileName&) {
    // The rows refer to a file by its id and hold no path, so a rename changes nothing in these
    // tables.
    return true;
}

bool PhpIndexClass::RenameDir(const wxFileName&, const wxFileName&) {
    return true;
}

std::unique_ptr<IndexClass> PhpTagIndexFactoryClass::Create(soci::session& session) {
    auto index = std::make_unique<PhpIndexClass>(session);
    // Without FileTypes the index keeps the PhpFileExtensions it was constructed with.
    if (FileTypes) {
        DeepCopy(index->PhpFileExtensions, FileTypes->GetPhpFileExtensions());
    }
    // Goes through SetVersion so that both the scanning and the lint parser get the version.
    index->SetVersion(Version);
    return index;
}

}  // namespace qvn
