// SQL editors' language support: completion of SQL keywords and of the table
// and column names of the chosen connection (from the metadata store of the
// tag cache), and the highlight of matching parentheses.
//
// Threads: GUI thread only. Owned by the SQL browser view, which registers
// both with every editor; they serve only SQL documents.
#pragma once

#include <vector>

#include "project/code_control/brace_match_styler_class.h"
#include "project/code_control/code_completion_provider_class.h"
#include "project_sql/database_tag_class.h"

namespace qvn {

class SqlGlobalsClass;

class SqlCodeCompletionProviderClass : public CodeCompletionProviderClass {
public:
    // No connection chosen yet; keeps the reference.
    explicit SqlCodeCompletionProviderClass(SqlGlobalsClass& sqlGlobals);

    // The connection whose names are offered from now on (a copy).
    void SetDbTag(const DatabaseTagClass& dbTag);

    bool DoesSupport(int fileType) override;
    // One suggestion per word of CompletionWords for the word at the caret,
    // shown and inserted as it is, without image.
    void Provide(const CodeCompletionRequestClass& request, std::vector<AutoCompletionSuggestionClass>& suggestions,
                 wxString& statusText) override;

    // The keywords that start with the word (without regard to case), in
    // list order and upper case; then, when a connection is chosen, its
    // tables and then its columns that start with the word as typed. Nothing
    // for an empty word.
    std::vector<wxString> CompletionWords(const UnicodeString& word);

    DatabaseTagClass DbTag;
    SqlGlobalsClass& SqlGlobals;
};

// Highlights a parenthesis before the caret and its partner, or marks it bad
// when it has none; nothing inside comments, strings and quoted names.
class SqlBraceMatchStylerClass : public BraceMatchStylerClass {
public:
    bool DoesSupport(int fileType) override;
    void Style(CodeControlClass* control, int caretPosition) override;

    // What the last Style call set.
    BraceHighlightKind LastKind = BraceHighlightKind::None;
};

}  // namespace qvn
