/*
 * Decides a path's kind by matching its file name against wildcard lists, and turns the kind into
 * an icon index. Construction, copying, joining and ListOf all expand the same macro table, so
 * they cover the same rows. Queries pass from a list through HasWildcardMatch to SplitWildcards
 * and MatchWild, stopping at the first hit. Lists are split anew on each query, so a changed field
 * takes effect at once.
 */
#include "project/files/file_types.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>

namespace qvn {

namespace {

// The explicit length keeps characters after an embedded NUL, which a bare pointer would cut off.
wxString FreshCopy(const wxString& text) { return wxString(text.wc_str(), text.length()); }

}  // namespace

std::vector<wxString> SplitWildcards(const wxString& list) {
    std::vector<wxString> pieces;
    wxStringTokenizer tokenizer(list, ";");
    while (tokenizer.HasMoreTokens()) {
        pieces.push_back(tokenizer.GetNextToken());
    }
    return pieces;
}

bool MatchWild(const wxString& pattern, const wxString& text, bool dotSpecial) {
    // The empty test comes first because pattern[0] needs a character to read. An empty text is
    // also left to wxMatchWild.
    if (pattern.empty() || pattern[0] != '*' || text.empty()) {
        return wxMatchWild(pattern, text, dotSpecial);
    }
    const size_t length = pattern.length();
    for (size_t i = 1; i < length; ++i) {
        const wxUniChar c = pattern[i];
        // A second wildcard or a backslash escape means the rest is not plain text, so comparing
        // the ends would give a wrong answer.
        if (c == '*' || c == '?' || c == '\\') {
            return wxMatchWild(pattern, text, dotSpecial);
        }
    }
    // A star, then a plain text: any text (but a hidden name) that ends so.
    if (dotSpecial && text[0] == '.') {
        return false;
    }
    const size_t tail = length - 1;
    // For "*.php" the tail is 4, so "index.php" (9) is compared from position 5. The length test
    // must precede the subtraction, which would wrap around for a shorter text such as "php". A
    // lone "*" has tail 0 and matches.
    return text.length() >= tail && text.compare(text.length() - tail, tail, pattern, 1, tail) == 0;
}

bool HasWildcardMatch(const wxString& list, const wxString& fullPath) {
    const wxFileName fileName(fullPath);
    // Directories are dropped, so "crontab" matches "/etc/crontab" but not "/etc/crontab.bak".
    const wxString name = fileName.IsOk() ? fileName.GetFullName() : fullPath;
    for (const wxString& piece : SplitWildcards(list)) {
        if (MatchWild(piece, name, false)) {
            return true;
        }
    }
    return false;
}

FileTypeClass::FileTypeClass() {
#define QVN_FILE_TYPE_INIT(field, type, value) field = wxString::FromUTF8(value);
    QVN_FILE_TYPE_LISTS(QVN_FILE_TYPE_INIT)
#undef QVN_FILE_TYPE_INIT
}

FileTypeClass::FileTypeClass(const FileTypeClass& source) { Copy(source); }

FileTypeClass& FileTypeClass::operator=(const FileTypeClass& source) {
    if (this != &source) {
        Copy(source);
    }
    return *this;
}

void FileTypeClass::Copy(const FileTypeClass& source) {
#define QVN_FILE_TYPE_COPY(field, type, value) field = FreshCopy(source.field);
    QVN_FILE_TYPE_LISTS(QVN_FILE_TYPE_COPY)
#undef QVN_FILE_TYPE_COPY
}

wxString FileTypeClass::GetAllSourceFileExtensionsString() const {
    wxString all;
// The separator depends on the text gathered so far, not on the field: an empty list after the
// first non-empty one leaves ";;", which later splits into an empty piece.
#define QVN_FILE_TYPE_JOIN(field, type, value) all += (all.empty() ? wxString() : wxString(";")) + field;
    QVN_FILE_TYPE_LISTS(QVN_FILE_TYPE_JOIN)
#undef QVN_FILE_TYPE_JOIN
    return all;
}

std::vector<wxString> FileTypeClass::GetAllSourceFileExtensions() const {
    return SplitWildcards(GetAllSourceFileExtensionsString());
}

std::vector<wxString> FileTypeClass::GetNonPhpFileExtensions() const {
    wxString joined;
    for (const FileTypeListClass& row : FILE_TYPE_LISTS) {
        if (row.Type != FILE_TYPE_PHP) {
            joined += (joined.empty() ? wxString() : wxString(";")) + ListOf(row.Type);
        }
    }
    return SplitWildcards(joined);
}

std::vector<wxString> FileTypeClass::GetPhpFileExtensions() const { return SplitWildcards(PhpFileExtensions); }

std::vector<wxString> FileTypeClass::GetCssFileExtensions() const { return SplitWildcards(CssFileExtensions); }

std::vector<wxString> FileTypeClass::GetSqlFileExtensions() const { return SplitWildcards(SqlFileExtensions); }

std::vector<wxString> FileTypeClass::GetJsFileExtensions() const { return SplitWildcards(JsFileExtensions); }

bool FileTypeClass::HasAPhpExtension(const wxString& fullPath) const {
    return HasWildcardMatch(PhpFileExtensions, fullPath);
}

bool FileTypeClass::HasAnyExtension(const wxString& fullPath) const {
    for (const FileTypeListClass& row : FILE_TYPE_LISTS) {
        if (HasWildcardMatch(ListOf(row.Type), fullPath)) {
            return true;
        }
    }
    return false;
}

bool FileTypeClass::GetFileTypeFromFullPath(const wxString& fullPath, FileType& type) const {
    // The order matters when lists overlap: if "*.html" is also put in the misc list, "a.html" is
    // still PHP, because that list is tried first.
    for (FileType candidate : FILE_TYPE_CLASSIFICATION_ORDER) {
        if (HasWildcardMatch(ListOf(candidate), fullPath)) {
            type = candidate;
            return true;
        }
    }
    return false;
}

// Returns a reference to the field itself, so it follows later changes and must not outlive the
// object.
const wxString& FileTypeClass::ListOf(FileType type) const {
    switch (type) {
#define QVN_FILE_TYPE_CASE(field, kind, value) \
    case kind:                                 \
        return field;
        QVN_FILE_TYPE_LISTS(QVN_FILE_TYPE_CASE)
#undef QVN_FILE_TYPE_CASE
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return MiscFileExtensions;
}

int FileTypeImageId(FileTypeClass::FileType type) {
    const int value = static_cast<int>(type);
    // Relies on the kinds from PHP to C++ being consecutive and in the order of
    // FILE_TYPE_ICON_NAMES: SQL is 2 and gives 1, "document-sql". Text is 0 and would give -1, so
    // it is handled separately.
    if (value >= FileTypeClass::FILE_TYPE_PHP && value <= FileTypeClass::FILE_TYPE_CPP) {
        return value - 1;
    }
    if (type == FileTypeClass::FILE_TYPE_TEXT) {
        return 14;
    }
    return 15;
}

int FileTypeImageIdFromFullPath(const FileTypeClass& fileTypes, const wxFileName& fileName) {
    FileTypeClass::FileType type = FileTypeClass::FILE_TYPE_TEXT;
    // The result must be tested, since a miss leaves type at its initial text value, which would
    // give icon 14 instead of the blank one.
    if (!fileTypes.GetFileTypeFromFullPath(fileName.GetFullPath(), type)) {
        return 15;
    }
    return FileTypeImageId(type);
}

}  // namespace qvn
