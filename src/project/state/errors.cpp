/*
 * Turns an error value and a detail into one log text, and splits such a text into its two halves
 * again. The value is the row index into a constant table; the row's texts are translated, the
 * detail goes in as given, and a fixed separator sets off the fix. The log functions differ in
 * level and in whether the texts come from the table or from the caller, and they all end in the
 * same writer.
 */
#include "project/state/errors.h"

#include <wx/intl.h>

namespace qvn {

namespace {

// The message and fix of every error value, exact to the blank: the detail is
// appended to the message as it stands, so trailing blanks (or their absence
// after a colon) are part of the text.
constexpr ErrorTextClass ERROR_TABLE[] = {
    {ERR_PHP_FRAMEWORK_DETECTION, "Error detecting PHP framework. ",
     "Are you developing a new framework detection script? Is the script correct?", ""},
    {ERR_DATABASE_DETECTION, "Error detecting database info. ",
     "Are you developing a new framework detection script? Is the script correct?", ""},
    {ERR_LOW_RESOURCES, "Your system is way too busy. Please try again later. ",
     "Try closing some programs non-essential program or restarting Quorvin.", ""},
    {ERR_PHP_EXECUTABLE_NONE, "PHP executable location not set. ",
     "Go To Edit ... Preferences, choose the PHP Executable tab to change the location of the PHP executable binary.",
     ""},
    {ERR_PHP_BINARY_NOT_FOUND, "PHP binary not found. ",
     "Go To Project ... Environment to choose the location of the PHP binary.", ""},
    {ERR_MISSING_PHP_EXTENSIONS, "Missing required extensions. ",
     "Enable the PDO and pdo_sqlite extensions in your PHP installation.", ""},
    {ERR_BAD_EXPLORER_EXECUTABLE, "Could not run explorer. ",
     "Go To Edit ... Preferences, choose the Project tab to change the location of the explorer binary.", ""},
    {ERR_ROGUE_PROCESS, "Could not stop background process. ", "Restart Quorvin", ""},
    {ERR_CHARSET_DETECTION, "Could not open file due to a character set detection error. ",
     "This seems to be a binary, encrypted, or compressed file.  Quorvin cannot open binary, encrypted, or "
     "compressed files.",
     ""},
    {ERR_DB_CONNECTION, "Error connecting to DB. ", "Start your database server\nOR ",
     "Go To SQL ... Connections and correct the DB info. \nOR Go to your project's DB config file and correct "
     "the settings."},
    {ERR_DB_QUERY, "Error executing SQL query. ",
     "Query has a syntax error\nOR database database server is not running?", ""},
    {ERR_INVALID_MENU_SHORTCUT, "Could not find menu item for shortcut. ",
     "All other menu shortcuts were loaded successfully and are functional. ",
     "If you want to get rid of this message; Go to Edit ... Preferences, then Click OK to re-write the config "
     "file."},
    {ERR_MENU_SHORTCUTS_LOAD, "Could not load menu shortcuts from config file. ",
     "All other menu shortcuts were loaded successfully and are functional. ",
     "If you want to get rid of this message; Go to Edit ... Preferences, then Click OK to re-write the config "
     "file."},
    {ERR_FILE_LOAD, "Could not load file: ", "Does file exist?\nDo you have access rights?", ""},
    {ERR_DIRECTORY_OPEN, "Could not open directory: ", "Does the directory exist?\nDo you have access rights?\n",
     "Restore the directory \nOR go to File ... Show Projects to remove the nonexistant source."},
    // The browser's command line or path is the detail.
    {ERR_WEB_BROWSER_RUN, "Could not run web browser: ",
     "Go To Project ... Environment to choose the location of the web browser.", ""},
    {ERR_FILE_TOO_LARGE, "File is too large: ", "Quorvin cannot handle files larger than 10 MB", ""},
    {ERR_SETTINGS_DIRECTORY, "Settings directory does not exist:",
     "Does the directory exist?\nDo you have access rights?\nRestore the directory \n",
     "OR go to Edit ... Preferences and choose a different settings directory."},
    {ERR_TAG_CACHE_READ, "Could not read tag sqlite file:",
     "Does the file exist?\nDo you have access rights?\nRestore the settings directory \n",
     "OR go to Edit ... Preferences and choose a different settings directory."},
    {ERR_TOO_MANY_FILES, "Too many files are opened, will not open ", "Please close one or more files\n", ""},
    {ERR_FILE_NOT_REGULAR, "Not a regular file, will not open: ",
     "Quorvin opens regular files only, not pipes, sockets or devices.", ""},
    // The detail is the path with every byte that is not UTF-8 as \xNN.
    {ERR_FILE_NAME_NOT_UTF8, "File name is not valid UTF-8, will not open or index: ",
     "Rename the file so that its name is valid UTF-8 (convmv renames many files at once).", ""},
};

constexpr int ERROR_TABLE_COUNT = static_cast<int>(sizeof(ERROR_TABLE) / sizeof(ERROR_TABLE[0]));
// This compares the number of rows, not their order: rows are found by position and Type is not
// consulted, so a new row must stand at the index of its enum value. A value added after the last
// one must also replace it in this check.
static_assert(ERROR_TABLE_COUNT == ERR_FILE_NAME_NOT_UTF8 + 1, "one row per error value");

// The whole text is the lookup key, trailing blanks included, so a changed table text needs its
// catalogue entry changed too. Without an entry wxGetTranslation returns the key itself, and the
// user sees the English text.
wxString Translate(const char* text) {
    if (!text[0]) {
        return wxString();  // an empty key would fetch the catalogue's header
    }
    return wxGetTranslation(wxString::FromUTF8(text));
}

// The source position is handed down from the public functions, so the record names their caller
// and not this helper. The level is checked for the same component that the record carries, since
// wxLog can hold a separate level for each component.
void WriteRecord(wxLogLevel level, const wxString& text, const char* file, int line, const char* func) {
    if (!wxLog::IsLevelEnabled(level, wxASCII_STR(wxLOG_COMPONENT))) {
        return;
    }
    // The text is passed as an argument, never as the format.
    wxLogger(level, file, line, func, wxLOG_COMPONENT).Log("%s", text);
}

}  // namespace

// This text is deliberately not passed through Translate: the join and the split must use the same
// characters whatever the user's language.
const char* const ERROR_FIX_SEPARATOR = "\n\nPossible Fixes\n\n";

const ErrorTextClass* ErrorTexts() { return ERROR_TABLE; }

int ErrorTextCount() { return ERROR_TABLE_COUNT; }

// ERR_FILE_LOAD (13) with the detail "a.php" gives "Could not load file: a.php", the separator,
// then "Does file exist?" and the rest of that fix; its empty second piece adds nothing.
wxString BuildErrorMessage(EditorErrorTypes error, const wxString& detail) {
    const int index = static_cast<int>(error);
    // An enum variable can hold a number that has no row, so both bounds are checked before the
    // table is read; with 22 rows, 21 is the last index accepted.
    if (index < 0 || index >= ERROR_TABLE_COUNT) {
        return wxString();
    }
    const ErrorTextClass& row = ERROR_TABLE[index];
    // No blank or line break is put between the pieces, so the first one must end with what is
    // needed, as "Start your database server\nOR " does.
    wxString fix = Translate(row.FixFirst) + Translate(row.FixSecond);
    return JoinErrorAndFix(Translate(row.Message) + detail, fix);
}

wxString JoinErrorAndFix(const wxString& error, const wxString& fix) {
    return error + wxString::FromUTF8(ERROR_FIX_SEPARATOR) + fix;
}

// The text must not be the same object as error, because error is assigned before the fix is cut
// out of the text. If the fix contains the separator again, that second one stays in the fix.
void SplitErrorAndFix(const wxString& text, wxString& error, wxString& fix) {
    const wxString separator = wxString::FromUTF8(ERROR_FIX_SEPARATOR);
    const size_t at = text.find(separator);
    if (at == wxString::npos) {
        error = text;
        return;
    }
    error = text.substr(0, at);
    // When the text ends right after the separator, the start equals the length and the fix
    // becomes empty.
    fix = text.substr(at + separator.length());
}

void EditorLogError(EditorErrorTypes error, const wxString& detail, const char* file, int line,
                    const char* func) {
    WriteRecord(wxLOG_Error, BuildErrorMessage(error, detail), file, line, func);
}

void EditorLogWarning(EditorErrorTypes error, const wxString& detail, const char* file, int line,
                      const char* func) {
    WriteRecord(wxLOG_Warning, BuildErrorMessage(error, detail), file, line, func);
}

// Unlike EditorLogError, this takes both texts from the caller and looks nothing up, so they must
// arrive already translated if they are to show in the user's language.
void EditorLogErrorFix(const wxString& error, const wxString& fix, const char* file, int line,
                       const char* func) {
    // The assertion is a debugging aid and does not stop the call: with an empty fix the record
    // ends in the separator.
    wxASSERT_MSG(!fix.empty(), "fixes must be given");
    WriteRecord(wxLOG_Error, JoinErrorAndFix(error, fix), file, line, func);
}

void EditorLogWarningFix(const wxString& error, const wxString& fix, const char* file, int line,
                         const char* func) {
    wxASSERT_MSG(!fix.empty(), "fixes must be given");
    WriteRecord(wxLOG_Warning, JoinErrorAndFix(error, fix), file, line, func);
}

}  // namespace qvn
