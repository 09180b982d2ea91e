// The user-facing error log: problems the user must see and can fix are
// written to the wxWidgets log as one text of the form
//     message + detail + "\n\nPossible Fixes\n\n" + fix
// The editor-messages panel (the active log target) splits the text again at
// the same separator to show the fix apart.
//
// Threads: every function here may be called from any thread; the wxWidgets
// log queues records from worker threads for the GUI thread. No function keeps
// state of its own.
#pragma once

#include <wx/log.h>
#include <wx/string.h>

namespace qvn {

// The problems that can be logged. The message and fix texts live in one
// table (errors.cpp), indexed by these values.
enum EditorErrorTypes {
    ERR_PHP_FRAMEWORK_DETECTION = 0,
    ERR_DATABASE_DETECTION = 1,
    ERR_LOW_RESOURCES = 2,
    ERR_PHP_EXECUTABLE_NONE = 3,
    ERR_PHP_BINARY_NOT_FOUND = 4,
    ERR_MISSING_PHP_EXTENSIONS = 5,
    ERR_BAD_EXPLORER_EXECUTABLE = 6,
    ERR_ROGUE_PROCESS = 7,
    ERR_CHARSET_DETECTION = 8,
    ERR_DB_CONNECTION = 9,
    ERR_DB_QUERY = 10,
    ERR_INVALID_MENU_SHORTCUT = 11,
    ERR_MENU_SHORTCUTS_LOAD = 12,
    ERR_FILE_LOAD = 13,
    ERR_DIRECTORY_OPEN = 14,
    ERR_WEB_BROWSER_RUN = 15,
    ERR_FILE_TOO_LARGE = 16,
    ERR_SETTINGS_DIRECTORY = 17,
    ERR_TAG_CACHE_READ = 18,
    ERR_TOO_MANY_FILES = 19,
    ERR_FILE_NOT_REGULAR = 20,
    ERR_FILE_NAME_NOT_UTF8 = 21
};

// One row of the error table: the message and the fix, the fix in at most two
// pieces that are translated one by one and joined in order. All texts are
// untranslated catalogue keys.
struct ErrorTextClass {
    EditorErrorTypes Type;
    const char* Message;
    const char* FixFirst;
    const char* FixSecond;  // empty when the fix is one piece
};

// The whole table, one row per value of EditorErrorTypes, in value order.
const ErrorTextClass* ErrorTexts();
int ErrorTextCount();

// The separator between a message and its fix: two line breaks, the words,
// two line breaks. Shared by the join and the split.
extern const char* const ERROR_FIX_SEPARATOR;

// The translated message + detail + separator + translated fix of an error
// value; an empty text for a value outside the table, whatever the detail.
wxString BuildErrorMessage(EditorErrorTypes error, const wxString& detail);

// error + separator + fix, nothing translated.
wxString JoinErrorAndFix(const wxString& error, const wxString& fix);

// Splits at the first separator: error gets the text before it and fix the
// text after it. Without a separator error gets the whole text and fix is
// left as it was.
void SplitErrorAndFix(const wxString& text, wxString& error, wxString& fix);

// The four log calls. Each writes one record at the error level (wxLOG_Error)
// or the warning level (wxLOG_Warning) and does nothing when the log filters
// that level out. The record's text is exactly the built text: it is never a
// format string, so a "%" in a detail shows unchanged. The record carries the
// caller's source file, line and function (filled in by the compiler through
// the defaulted arguments; callers never pass them).
void EditorLogError(EditorErrorTypes error, const wxString& detail,
                    const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                    const char* func = __builtin_FUNCTION());
void EditorLogWarning(EditorErrorTypes error, const wxString& detail,
                      const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                      const char* func = __builtin_FUNCTION());

// Logs JoinErrorAndFix(error, fix). An empty fix is a programming error
// (asserted as "fixes must be given"); the record is written anyway.
void EditorLogErrorFix(const wxString& error, const wxString& fix,
                       const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                       const char* func = __builtin_FUNCTION());
void EditorLogWarningFix(const wxString& error, const wxString& fix,
                         const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                         const char* func = __builtin_FUNCTION());

}  // namespace qvn
