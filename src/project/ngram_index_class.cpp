/*
 * Reduces a name to a short form, cuts that form into overlapping two-character pieces and inserts
 * one database row per piece. NgramReducedForm and NgramPieces do the pure text work, and
 * PersistPieces runs them before it touches the database. The insert is prepared for the first
 * name that yields pieces and is reused until ReleaseStatement drops it.
 */
#include "project/ngram_index_class.h"

namespace qvn {

static bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

static bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

static char ToLower(char c) {
    return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

static bool IsWordSeparator(char c) {
    return c == '.' || c == '_' || c == '-' || c == '/' || c == '\\';
}

// Digits, separators and non-ASCII bytes are dropped, so "my_File2" gives "myfile".
static std::string LetterForm(const std::string& name) {
    std::string form;
    for (char c : name) {
        if (IsUpper(c) || IsLower(c)) {
            form += ToLower(c);
        }
    }
    return form;
}

// The first byte of every run of non-separator bytes.
static std::string WordInitials(const std::string& name) {
    std::string form;
    // A leading or doubled separator only leaves the flag set, so it adds nothing:
    // "_file__tags.cpp" gives "ftc".
    bool atWordStart = true;
    for (char c : name) {
        if (IsWordSeparator(c)) {
            atWordStart = true;
        } else if (atWordStart) {
            form += ToLower(c);
            atWordStart = false;
        }
    }
    return form;
}

// The first upper-case letter, the word after a leading acronym, then every
// further upper-case letter.
static std::string CamelInitials(const std::string& name) {
    bool hasUpper = false;
    bool hasLower = false;
    for (char c : name) {
        hasUpper = hasUpper || IsUpper(c);
        hasLower = hasLower || IsLower(c);
    }
    // Past this test an upper-case letter exists, so the search loop below needs no bounds check.
    if (!hasUpper || !hasLower) {
        return std::string();
    }
    size_t i = 0;
    while (!IsUpper(name[i])) {
        ++i;
    }
    std::string form(1, ToLower(name[i]));
    ++i;
    // For "HTMLParserTool" the first lower-case letter is "a", the one before it starts the word
    // "Parser", and the form is "hpt".
    if (i < name.size() && IsUpper(name[i])) {
        size_t lower = i + 1;
        while (lower < name.size() && !IsLower(name[lower])) {
            ++lower;
        }
        // No word follows the acronym: "myAB" gives "a".
        if (lower == name.size()) {
            return form;
        }
        form += ToLower(name[lower - 1]);
        i = lower + 1;
    }
    for (; i < name.size(); ++i) {
        if (IsUpper(name[i])) {
            form += ToLower(name[i]);
        }
    }
    return form;
}

std::string NgramReducedForm(const std::string& name, int typeId) {
    if (typeId == kNgramTypeLetters) {
        return LetterForm(name);
    }
    if (typeId != kNgramTypeInitials || name.empty()) {
        return std::string();
    }
    if (name.find_first_of("._-/") != std::string::npos) {
        return WordInitials(name);
    }
    return CamelInitials(name);
}

std::vector<std::string> NgramPieces(const std::string& form) {
    std::vector<std::string> pieces;
    size_t length = form.size();
    if (length < 2) {
        return pieces;
    }
    pieces.reserve(length + 1);
    // Both ends are paired with '$', hence the extra round: "abab" gives "$a", "ab", "ba", "ab",
    // "b$".
    for (size_t i = 0; i <= length; ++i) {
        char first = i == 0 ? '$' : form[i - 1];
        char second = i == length ? '$' : form[i];
        pieces.push_back(std::string{first, second});
    }
    return pieces;
}

NgramIndexClass::NgramIndexClass(soci::session& session, const std::string& tableName)
    : Session(session), TableName(tableName) {}

NgramIndexClass::~NgramIndexClass() = default;

void NgramIndexClass::PersistPieces(const std::string& name, int itemId, int sourceId, int typeId) {
    std::vector<std::string> pieces = NgramPieces(NgramReducedForm(name, typeId));
    if (pieces.empty()) {
        return;
    }
    // The table name is joined into the text because SQL cannot bind it as a parameter.
    if (!InsertStmt.IsPrepared()) {
        InsertStmt.Prepare(Session, "INSERT INTO " + TableName +
                                        "(piece, item_id, source_id, item_piece_count, type_id) VALUES(?, ?, ?, ?, ?)");
    }
    // These four values are the same for the whole name, so the loop rebinds the piece alone and
    // relies on Run keeping the rest.
    InsertStmt.BindInt(2, itemId);
    InsertStmt.BindInt(3, sourceId);
    InsertStmt.BindInt(4, static_cast<long long>(pieces.size()));
    InsertStmt.BindInt(5, typeId);
    for (const std::string& piece : pieces) {
        InsertStmt.BindText(1, piece);
        InsertStmt.Run();
    }
}

void NgramIndexClass::ReleaseStatement() {
    InsertStmt.Release();
}

}  // namespace qvn
