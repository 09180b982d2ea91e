/*
 * Offers completion words in SQL editors and marks the parenthesis at the caret. Provide turns
 * each word found by CompletionWords into a suggestion; table and column names come from the store
 * behind SqlGlobals, for the connection last set by SetDbTag. The brace styler works on its own
 * and keeps only the outcome of its last call.
 */
#include "features/sql_browser/sql_code_completion_provider_class.h"

#include <wx/stc/stc.h>

#include "project/code_control/code_control_class.h"
#include "project/code_control/keyword_lists.h"
#include "project/files/file_types.h"
#include "project/text/string_conversions.h"
#include "project_sql/sql_globals_class.h"
#include "project_sql/sql_statements.h"

namespace qvn {

SqlCodeCompletionProviderClass::SqlCodeCompletionProviderClass(SqlGlobalsClass& sqlGlobals)
    : SqlGlobals(sqlGlobals) {}

void SqlCodeCompletionProviderClass::SetDbTag(const DatabaseTagClass& dbTag) { DbTag.Copy(dbTag); }

bool SqlCodeCompletionProviderClass::DoesSupport(int fileType) { return fileType == FileTypeClass::FILE_TYPE_SQL; }

void SqlCodeCompletionProviderClass::Provide(const CodeCompletionRequestClass& request,
                                             std::vector<AutoCompletionSuggestionClass>& suggestions,
                                             wxString& /*statusText*/) {
    for (const wxString& word : CompletionWords(request.Word)) {
        suggestions.emplace_back(word, word, -1);
    }
}

std::vector<wxString> SqlCodeCompletionProviderClass::CompletionWords(const UnicodeString& word) {
    std::vector<wxString> words;
    // An empty prefix would match every keyword and name.
    if (word.isEmpty()) {
        return words;
    }
    // Only this copy is lowered, for the keyword lookup; the table and column lookups below get
    // the word as typed.
    UnicodeString lower(word);
    lower.toLower();
    KeywordPrefixMatches(SqlKeywordList, IcuToWx(lower), words);
    // Done before names are added, so that only keywords change case: a match "select" is offered
    // as "SELECT".
    for (wxString& keyword : words) {
        keyword.MakeUpper();
    }
    // An empty label means that no connection has been chosen.
    if (!DbTag.Label.isEmpty()) {
        // Inserted as they must be typed: a name with a blank or a quote, or
        // one that is a keyword, in double quotes.
        for (const UnicodeString& table : SqlGlobals.SqlResourceFinder.FindTables(DbTag, word)) {
            words.push_back(IcuToWx(SqlIdentifierAsTyped(table)));
        }
        for (const UnicodeString& column : SqlGlobals.SqlResourceFinder.FindColumns(DbTag, word)) {
            words.push_back(IcuToWx(SqlIdentifierAsTyped(column)));
        }
    }
    return words;
}

bool SqlBraceMatchStylerClass::DoesSupport(int fileType) { return fileType == FileTypeClass::FILE_TYPE_SQL; }

void SqlBraceMatchStylerClass::Style(CodeControlClass* control, int caretPosition) {
    // A line comment's end leaves the caret on the next line's style.
    int before = caretPosition > 0 ? control->GetStyleAt(caretPosition - 1) : -1;
    wxChar brace = caretPosition > 0 ? static_cast<wxChar>(control->GetCharAt(caretPosition - 1)) : 0;
    if (before == wxSTC_SQL_COMMENTLINE || before == wxSTC_SQL_COMMENTLINEDOC || (brace != '(' && brace != ')')) {
        // Two positions of -1 remove the highlight left by an earlier caret position. At position
        // 0 no character stands before the caret, so this branch is taken too.
        control->BraceHighlight(-1, -1);
        LastKind = BraceHighlightKind::None;
        return;
    }
    LastKind = BraceMatchStep(control, caretPosition,
                              {wxSTC_SQL_COMMENT, wxSTC_SQL_COMMENTDOC, wxSTC_SQL_STRING, wxSTC_SQL_CHARACTER,
                               wxSTC_SQL_QUOTEDIDENTIFIER});
}

}  // namespace qvn
