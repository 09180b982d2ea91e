// The file-type table: fifteen ";"-separated wildcard lists, one per kind of
// file, that decide which kind a path is. Editors choose their lexer by it,
// the explorer and notebooks their icons, and projects build the include
// lists of their sources from it.
//
// FileTypeClass is a plain copyable value. Copies share no string buffer with
// their source, so a copy may be handed to another thread; a single instance
// must not be used by two threads at once.
#pragma once

#include <wx/string.h>

#include <vector>

class wxFileName;

namespace qvn {

// The fifteen lists in declaration order: field name, the kind it gives, and
// its default. The order here is the order of the fields and of
// GetAllSourceFileExtensionsString.
#define QVN_FILE_TYPE_LISTS(X)                                      \
    X(PhpFileExtensions, FILE_TYPE_PHP, "*.php;*.phtml;*.html;*.php3") \
    X(CssFileExtensions, FILE_TYPE_CSS, "*.css")                    \
    X(SqlFileExtensions, FILE_TYPE_SQL, "*.sql")                    \
    X(JsFileExtensions, FILE_TYPE_JS, "*.js")                       \
    X(ConfigFileExtensions, FILE_TYPE_CONFIG, "*.conf;*.ini;.htaccess") \
    X(CrontabFileExtensions, FILE_TYPE_CRONTAB, "crontab")          \
    X(YamlFileExtensions, FILE_TYPE_YAML, "*.yml")                  \
    X(XmlFileExtensions, FILE_TYPE_XML, "*.xml")                    \
    X(RubyFileExtensions, FILE_TYPE_RUBY, "*.rb;Capfile")           \
    X(LuaFileExtensions, FILE_TYPE_LUA, "*.lua")                    \
    X(MarkdownFileExtensions, FILE_TYPE_MARKDOWN, "*.md")           \
    X(BashFileExtensions, FILE_TYPE_BASH, "*.sh")                   \
    X(DiffFileExtensions, FILE_TYPE_DIFF, "*.diff;*.patch")         \
    X(CppFileExtensions, FILE_TYPE_CPP, "*.cpp;*.cc;*.cxx;*.h")     \
    X(MiscFileExtensions, FILE_TYPE_TEXT, "*.json;*.twig;*.txt")

// The list split at ";" with wxStringTokenizer's default mode: an empty piece
// between two ";" is kept as an empty string, a trailing ";" adds nothing.
// Pieces are not trimmed.
std::vector<wxString> SplitWildcards(const wxString& list);

// wxMatchWild(pattern, text, dotSpecial), answered by a comparison of the
// ends for the common pattern of a "*" and a plain text ("*.php").
bool MatchWild(const wxString& pattern, const wxString& text, bool dotSpecial);

// True when a piece of the list matches the file name (name and extension) of
// the path under wxMatchWild, exactly and case-sensitively, a leading dot not
// special. The whole text is used when it does not make a valid file name.
bool HasWildcardMatch(const wxString& list, const wxString& fullPath);

class FileTypeClass {
public:
    enum FileType {
        FILE_TYPE_TEXT = 0,  // also the kind of a new untitled plain-text page
        FILE_TYPE_PHP = 1,
        FILE_TYPE_SQL = 2,
        FILE_TYPE_CSS = 3,
        FILE_TYPE_JS = 4,
        FILE_TYPE_CONFIG = 5,
        FILE_TYPE_CRONTAB = 6,
        FILE_TYPE_YAML = 7,
        FILE_TYPE_XML = 8,
        FILE_TYPE_RUBY = 9,
        FILE_TYPE_LUA = 10,
        FILE_TYPE_MARKDOWN = 11,
        FILE_TYPE_BASH = 12,
        FILE_TYPE_DIFF = 13,
        FILE_TYPE_CPP = 14
    };

#define QVN_FILE_TYPE_FIELD(field, type, value) wxString field;
    QVN_FILE_TYPE_LISTS(QVN_FILE_TYPE_FIELD)
#undef QVN_FILE_TYPE_FIELD

    // The default lists.
    FileTypeClass();
    FileTypeClass(const FileTypeClass& source);
    FileTypeClass& operator=(const FileTypeClass& source);

    // Replaces every list with a copy built from the source's characters.
    void Copy(const FileTypeClass& source);

    // All fifteen lists joined with ";" in field order.
    wxString GetAllSourceFileExtensionsString() const;
    std::vector<wxString> GetAllSourceFileExtensions() const;

    // The pieces of the fourteen lists other than the PHP one, in field order.
    std::vector<wxString> GetNonPhpFileExtensions() const;

    std::vector<wxString> GetPhpFileExtensions() const;
    std::vector<wxString> GetCssFileExtensions() const;
    std::vector<wxString> GetSqlFileExtensions() const;
    std::vector<wxString> GetJsFileExtensions() const;

    bool HasAPhpExtension(const wxString& fullPath) const;

    // The file name matches one of the fifteen lists.
    bool HasAnyExtension(const wxString& fullPath) const;

    // Tries the lists in the fixed order PHP, SQL, CSS, JS, config, crontab,
    // YAML, XML, Ruby, Lua, Markdown, Bash, diff, C++, misc; the first that
    // matches sets type. False, with type untouched, when none matches.
    bool GetFileTypeFromFullPath(const wxString& fullPath, FileType& type) const;

    // The list that gives a kind.
    const wxString& ListOf(FileType type) const;
};

// One row of the default table, for the code that walks all lists.
struct FileTypeListClass {
    const char* Field;
    FileTypeClass::FileType Type;
    const char* Default;
};

#define QVN_FILE_TYPE_ROW(field, type, value) {#field, FileTypeClass::type, value},
constexpr FileTypeListClass FILE_TYPE_LISTS[] = {QVN_FILE_TYPE_LISTS(QVN_FILE_TYPE_ROW)};
#undef QVN_FILE_TYPE_ROW
constexpr int FILE_TYPE_LIST_COUNT = static_cast<int>(sizeof(FILE_TYPE_LISTS) / sizeof(FILE_TYPE_LISTS[0]));

// The classification order of GetFileTypeFromFullPath.
constexpr FileTypeClass::FileType FILE_TYPE_CLASSIFICATION_ORDER[] = {
    FileTypeClass::FILE_TYPE_PHP,    FileTypeClass::FILE_TYPE_SQL,      FileTypeClass::FILE_TYPE_CSS,
    FileTypeClass::FILE_TYPE_JS,     FileTypeClass::FILE_TYPE_CONFIG,   FileTypeClass::FILE_TYPE_CRONTAB,
    FileTypeClass::FILE_TYPE_YAML,   FileTypeClass::FILE_TYPE_XML,      FileTypeClass::FILE_TYPE_RUBY,
    FileTypeClass::FILE_TYPE_LUA,    FileTypeClass::FILE_TYPE_MARKDOWN, FileTypeClass::FILE_TYPE_BASH,
    FileTypeClass::FILE_TYPE_DIFF,   FileTypeClass::FILE_TYPE_CPP,      FileTypeClass::FILE_TYPE_TEXT};

// The file-type image list, in index order: icon names below the icons asset
// directory. Crontab shows the config picture again at its own index.
constexpr const char* FILE_TYPE_ICON_NAMES[] = {
    "document-php",  "document-sql",  "document-css",      "document-javascript", "document-config",
    "document-config", "document-yaml", "document-xml",    "document-ruby",       "document-lua",
    "document-markdown", "document-bash", "document-diff", "document-cpp",        "document-text",
    "document-blank"};
constexpr int FILE_TYPE_ICON_COUNT = static_cast<int>(sizeof(FILE_TYPE_ICON_NAMES) / sizeof(FILE_TYPE_ICON_NAMES[0]));

// Image index of a kind: PHP to C++ (1 to 14) give 0 to 13, plain text 14,
// any other value 15 (the blank document).
int FileTypeImageId(FileTypeClass::FileType type);

// FileTypeImageId of the kind of the file's full path; 15 when no list matches.
int FileTypeImageIdFromFullPath(const FileTypeClass& fileTypes, const wxFileName& fileName);

}  // namespace qvn
