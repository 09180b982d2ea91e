// The completion of PHP documents: finds the syntax region before the caret
// and completes what belongs there: HTML tag and attribute names in HTML
// tags; the scope's variables, the classes, functions, defines and members
// that the expression before the caret reaches, PHP keywords and template
// variables in PHP code; the table and column names of the enabled SQL
// connections in PHP strings and comments. When PHP completion adds nothing
// the status text says why.
//
// Threads: GUI thread only, inside the editor's key handling. Owned by the
// completion view; the feature outlives it.
#pragma once

#include <vector>

#include <dabrin/lexical_analyzer.h>
#include <dabrin/parser_class.h>

#include "features/php_auto_completion/php_syntax_region_cache_class.h"
#include "project/code_control/code_completion_provider_class.h"
#include "project_php/php_tag_class.h"
#include "project_php/scope_finder_class.h"
#include "project_php/symbol_table_class.h"

namespace qvn {

class PhpAutoCompletionFeatureClass;

// The images of the completion list that PHP completion uses.
enum PhpCompletionImages {
    PHP_IMAGE_VARIABLE = 0,
    PHP_IMAGE_KEYWORD = 1,
    PHP_IMAGE_FUNCTION = 2,
    PHP_IMAGE_CLASS = 3,
    PHP_IMAGE_PRIVATE_METHOD = 4,
    PHP_IMAGE_PROTECTED_METHOD = 5,
    PHP_IMAGE_PUBLIC_METHOD = 6,
    PHP_IMAGE_PRIVATE_PROPERTY = 7,
    PHP_IMAGE_PROTECTED_PROPERTY = 8,
    PHP_IMAGE_PUBLIC_PROPERTY = 9,
    PHP_IMAGE_CLASS_CONSTANT = 10,
    PHP_IMAGE_DEFINE = 11
};

// The status text for a PHP completion that added nothing: the first rule
// that applies to the expression, the parsed chain, the match error and the
// scope; empty when no rule gives a text.
wxString NoMatchesMessage(const std::vector<PhpTagClass>& resourceMatches, const SymbolTableMatchErrorClass& error,
                          const UnicodeString& lastExpression, const dabrin::VariableClass& parsedVariable,
                          const dabrin::ScopeClass& scope);

// The text inserted for a tag: functions and methods get "()" when they take
// no parameters, else "(" alone; everything else its identifier.
wxString CompletionInsertText(const PhpTagClass& tag);

class PhpAutoCompletionProviderClass : public CodeCompletionProviderClass {
public:
    explicit PhpAutoCompletionProviderClass(PhpAutoCompletionFeatureClass& feature);

    bool DoesSupport(int fileType) override;
    void Provide(const CodeCompletionRequestClass& request, std::vector<AutoCompletionSuggestionClass>& suggestions,
                 wxString& statusText) override;

    // The keywords of the environment's PHP version that start with the
    // lower-cased prefix.
    std::vector<wxString> KeywordMatches(const UnicodeString& prefix);
    // Per enabled connection, in list order: its table names, then its column
    // names, that start with the word.
    void SqlNameMatches(const UnicodeString& word, std::vector<wxString>& names);

private:
    void HtmlCompletion(const UnicodeString& word, int region, std::vector<AutoCompletionSuggestionClass>& suggestions,
                        wxString& statusText);
    void PhpCompletion(const UnicodeString& text, const UnicodeString& word, int region,
                       const CodeCompletionRequestClass& request,
                       std::vector<AutoCompletionSuggestionClass>& suggestions, wxString& statusText);
    void SqlNameCompletion(const UnicodeString& word, std::vector<AutoCompletionSuggestionClass>& suggestions);
    void TemplateVariables(const CodeCompletionRequestClass& request, const UnicodeString& lastExpression,
                           std::vector<AutoCompletionSuggestionClass>& suggestions);

    // The scope at the end of the text: the one found for the last text of
    // the same file and version when this text only adds name characters to
    // it (a name typed at the end changes no scope), else a new search,
    // which parses the whole text.
    void ScopeAtTextEnd(const UnicodeString& text, const wxString& fileIdentifier, int version,
                        dabrin::ScopeClass& scope);

    PhpSyntaxRegionCacheClass Regions;
    dabrin::ParserClass Parser;
    dabrin::LexicalAnalyzerClass Lexer;
    ScopeFinderClass ScopeFinder;
    PhpAutoCompletionFeatureClass* Feature;
    // The last scope search: its text, file, version and result.
    UnicodeString ScopeText;
    wxString ScopeFileIdentifier;
    int ScopeVersion = -1;
    dabrin::ScopeClass ScopeAtEnd;
};

}  // namespace qvn
