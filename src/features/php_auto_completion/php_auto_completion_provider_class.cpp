/*
 * Turns the text before the caret into completion suggestions, or into a status text when nothing
 * fits. Provide picks one branch by the syntax region at the end of the text: HTML names, PHP
 * symbols or SQL names. The PHP branch takes the last expression, parses it into a chain, finds
 * the scope around the caret and hands both to the tag cache, whose matches become suggestions.
 * Suggestions are only appended, so entries already in the caller's list stay. The last scope
 * search is kept between calls, because finding a scope parses the whole text.
 */
#include "features/php_auto_completion/php_auto_completion_provider_class.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "features/php_auto_completion/php_auto_completion_feature_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/code_control/keyword_lists.h"
#include "project/files/file_types.h"
#include "project/text/string_conversions.h"
#include "project_php/globals_class.h"
#include "project_sql/sql_globals_class.h"

namespace qvn {

namespace {

using Syntax = dabrin::LanguageDiscoveryClass::Syntax;

// The image of a tag of a bare name: define, function or class.
int BareNameImage(const PhpTagClass& tag) {
    switch (tag.Type) {
        case PhpTagClass::DEFINE: return PHP_IMAGE_DEFINE;
        case PhpTagClass::FUNCTION: return PHP_IMAGE_FUNCTION;
        case PhpTagClass::CLASS: return PHP_IMAGE_CLASS;
        // HTML and SQL names are also added with -1, so such an entry carries none of the PHP
        // images.
        default: return -1;
    }
}

// The image of a member by its kind and visibility.
int MemberImage(const PhpTagClass& tag) {
    switch (tag.Type) {
        case PhpTagClass::MEMBER:
            // Private is tested before protected, and a tag with neither flag counts as public.
            // The method case below follows the same order.
            return tag.IsPrivate ? PHP_IMAGE_PRIVATE_PROPERTY
                                 : (tag.IsProtected ? PHP_IMAGE_PROTECTED_PROPERTY : PHP_IMAGE_PUBLIC_PROPERTY);
        case PhpTagClass::METHOD:
            return tag.IsPrivate ? PHP_IMAGE_PRIVATE_METHOD
                                 : (tag.IsProtected ? PHP_IMAGE_PROTECTED_METHOD : PHP_IMAGE_PUBLIC_METHOD);
        case PhpTagClass::CLASS_CONSTANT: return PHP_IMAGE_CLASS_CONSTANT;
        default: return -1;
    }
}

void AddNames(const std::vector<wxString>& names, int image, std::vector<AutoCompletionSuggestionClass>& suggestions) {
    for (const wxString& name : names) {
        // The name is both the shown and the inserted text. Tags do not go through here, since
        // functions and methods insert parentheses that their label lacks.
        suggestions.emplace_back(name, name, image);
    }
}

// The caret is inside the open tag: "<?", "<?ph", "<?php" end the text.
// Letters of the basic plane only, as UTF-16 units are read.
bool IsInOpenTag(std::string_view text) {
    // Walks back over the letters at the end, then looks for "<?" before them. For "<?ph" start
    // goes from 4 to 2 and the two characters before it match. For "<?php " the space stops the
    // walk at once, so completion may begin. Any letters count, so "<?echo" is still an open tag.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t start = static_cast<int32_t>(text.size());
    while (start > 0) {
        int32_t before = start;
        UChar32 c = 0;
        U8_PREV(bytes, 0, before, c);
        // U8_PREV gives a negative value for ill-formed UTF-8, which ends the walk like any other
        // non-letter. As start moves only after this test, it stays just behind the rejected
        // character.
        if (c < 0 || c > 0xFFFF || !u_isalpha(c)) {
            break;
        }
        start = before;
    }
    // The length test comes first, as it keeps both index reads inside the text.
    return start >= 2 && text[start - 1] == '?' && text[start - 2] == '<';
}

}  // namespace

wxString CompletionInsertText(const PhpTagClass& tag) {
    const wxString identifier = IcuToWx(tag.Identifier);
    if (tag.Type == PhpTagClass::METHOD || tag.Type == PhpTagClass::FUNCTION) {
        return identifier + (tag.HasParameters() ? wxT("(") : wxT("()"));
    }
    return identifier;
}

wxString NoMatchesMessage(const std::vector<PhpTagClass>& resourceMatches, const SymbolTableMatchErrorClass& error,
                          const UnicodeString& lastExpression, const dabrin::VariableClass& parsedVariable,
                          const dabrin::ScopeClass& scope) {
    const wxString quote = wxT("\"");
    const wxString expr = IcuToWx(lastExpression);
    // A member not typed yet is named by the whole expression.
    const wxString lexeme = quote + (error.ErrorLexeme.isEmpty() ? expr : IcuToWx(error.ErrorLexeme)) + quote;
    const wxString bareLexeme = IcuToWx(error.ErrorLexeme);
    const wxString className = IcuToWx(error.ErrorClass);
    const wxString scopeName = IcuToWx(scope.ClassName) + wxT("::") + IcuToWx(scope.MethodName);
    const size_t links = parsedVariable.ChainList.size();
    // The rules run from the most general to the most specific and the first hit wins, so their
    // order decides the text.
    if (lastExpression.isEmpty()) {
        return _("Nothing to complete");
    }
    // This must come before the single-link rule, which would report "$fo" as a missing class or
    // function. "$foo->ba" has two links and goes on to the member errors.
    if (lastExpression.startsWith(UNICODE_STRING_SIMPLE("$")) && links <= 1) {
        return _("No matching variables for: ") + expr + _(" in scope: ") + scopeName;
    }
    if (links == 1) {
        return _("No matching class, function, define, or keyword for: ") + quote + expr + quote;
    }
    // With matches at hand the error is not consulted, and the empty text claims no failure.
    if (!resourceMatches.empty()) {
        return wxString();
    }
    switch (error.Type) {
        case SymbolTableMatchErrorClass::TYPE_NOT_RESOLVED:
        case SymbolTableMatchErrorClass::SCOPE_NOT_FOUND:
            return _("Could not resolve type for ") + lexeme;
        case SymbolTableMatchErrorClass::NO_WORKING_CACHE:
            return _("Could not resolve type for ") + quote + IcuToWx(parsedVariable.ChainList.front().Name) + quote;
        case SymbolTableMatchErrorClass::VISIBILITY:
            return _("Cannot access protected or private member ") + lexeme + _(" in class: ") + className;
        case SymbolTableMatchErrorClass::STATIC_VISIBILITY:
            return _("Cannot access protected or private static member ") + lexeme + _(" in class: ") + className;
        case SymbolTableMatchErrorClass::PARENT_NOT_VALID: return _("parent not valid for scope: ") + scopeName;
        case SymbolTableMatchErrorClass::UNKNOWN_MEMBER:
            // Code that starts from $this can reach protected and private members too, so the text
            // names all three visibilities. Other chains are told about public members only.
            if (links > 0 && parsedVariable.ChainList.front().Name == UNICODE_STRING_SIMPLE("$this")) {
                return _("No public, protected, or private member matches for ") + lexeme + _(" in class: ") +
                       className;
            }
            return _("No public member matches for ") + lexeme + _(" in class: ") + className;
        case SymbolTableMatchErrorClass::UNKNOWN_STATIC_MEMBER:
            return _("No static member matches for ") + lexeme + _(" in class: ") + className;
        case SymbolTableMatchErrorClass::PRIMITIVE:
            // A class in the error means the value came from one of its members: class Foo and
            // lexeme count give "returned by Foo::count". Without a class the lexeme is reported
            // as a variable. The array case splits the same way.
            if (!className.empty()) {
                return _("Cannot use object operator for primitive returned by ") + className + wxT("::") + bareLexeme;
            }
            return _("Cannot use object operator for primitive variable ") + bareLexeme;
        case SymbolTableMatchErrorClass::ARRAY:
            if (!className.empty()) {
                return _("Cannot use object operator for array returned by ") + className + wxT("::") + bareLexeme;
            }
            return _("Cannot use object operator for array variable ") + bareLexeme;
        default: return wxString();
    }
}

PhpAutoCompletionProviderClass::PhpAutoCompletionProviderClass(PhpAutoCompletionFeatureClass& feature)
    : Feature(&feature) {}

bool PhpAutoCompletionProviderClass::DoesSupport(int fileType) { return fileType == FileTypeClass::FILE_TYPE_PHP; }

void PhpAutoCompletionProviderClass::Provide(const CodeCompletionRequestClass& request,
                                             std::vector<AutoCompletionSuggestionClass>& suggestions,
                                             wxString& statusText) {
    const std::string_view text = request.Utf8UpToCaret;
    // While the tag itself is being typed, "ph" would be looked up as a name. Leaving here keeps
    // both the suggestions and the status text as they were.
    if (text.empty() || IsInOpenTag(text)) {
        return;
    }
    const int region = Regions.RegionAtEnd(request.FileIdentifier, text, request.Changes);
    switch (region) {
        case Syntax::SYNTAX_HTML:
        case Syntax::SYNTAX_HTML_TAG:
        case Syntax::SYNTAX_HTML_ATTRIBUTE:
        case Syntax::SYNTAX_HTML_ATTRIBUTE_SINGLE_QUOTE_VALUE:
        case Syntax::SYNTAX_HTML_ATTRIBUTE_DOUBLE_QUOTE_VALUE:
        // Only the tag and attribute regions yield names. The others listed here pass through
        // without suggestions or status text.
        case Syntax::SYNTAX_HTML_ENTITY: HtmlCompletion(request.Word, region, suggestions, statusText); break;
        // PHP expands variables in double-quoted strings, heredocs and backticks, so these are
        // completed like code. Single-quoted strings and nowdocs expand nothing and get SQL names
        // instead.
        case Syntax::SYNTAX_PHP_SCRIPT:
        case Syntax::SYNTAX_PHP_DOUBLE_QUOTE_STRING:
        case Syntax::SYNTAX_PHP_HEREDOC:
        case Syntax::SYNTAX_PHP_BACKTICK:
            PhpCompletion(request.TextUpToCaret(), request.Word, region, request, suggestions, statusText);
            break;
        case Syntax::SYNTAX_PHP_LINE_COMMENT:
        case Syntax::SYNTAX_PHP_MULTI_LINE_COMMENT:
        case Syntax::SYNTAX_PHP_SINGLE_QUOTE_STRING:
        // No status text is passed on, so a comment or string without SQL matches stays silent.
        case Syntax::SYNTAX_PHP_NOWDOC: SqlNameCompletion(request.Word, suggestions); break;
        default: break;
    }
}

void PhpAutoCompletionProviderClass::HtmlCompletion(const UnicodeString& word, int region,
                                                    std::vector<AutoCompletionSuggestionClass>& suggestions,
                                                    wxString& statusText) {
    // Right after "<" or a space there is no prefix yet, and an empty one is neither looked up nor
    // reported as unknown.
    if (word.isEmpty()) {
        return;
    }
    const wxString typed = IcuToWx(word);
    std::vector<wxString> names;
    if (region == Syntax::SYNTAX_HTML_ATTRIBUTE) {
        KeywordPrefixMatches(wxString::FromUTF8(HtmlAttributeKeywordList), typed, names);
    } else if (region == Syntax::SYNTAX_HTML_TAG) {
        KeywordPrefixMatches(wxString::FromUTF8(HtmlTagKeywordList), typed, names);
    }
    // In the remaining HTML regions names is empty because nothing was looked up, so neither
    // message is set.
    if (names.empty()) {
        if (region == Syntax::SYNTAX_HTML_ATTRIBUTE) {
            statusText = _("Unknown HTML Attribute: ") + typed;
        } else if (region == Syntax::SYNTAX_HTML_TAG) {
            statusText = _("Unknown HTML Tag: ") + typed;
        }
        return;
    }
    AddNames(names, -1, suggestions);
}

void PhpAutoCompletionProviderClass::SqlNameCompletion(const UnicodeString& word,
                                                       std::vector<AutoCompletionSuggestionClass>& suggestions) {
    std::vector<wxString> names;
    SqlNameMatches(word, names);
    AddNames(names, -1, suggestions);
}

void PhpAutoCompletionProviderClass::SqlNameMatches(const UnicodeString& word, std::vector<wxString>& names) {
    SqlGlobalsClass& sql = Feature->SqlGlobals;
    // Results are not merged across connections: a name found on two enabled connections is
    // appended twice.
    for (const DatabaseTagClass& connection : sql.DatabaseTags) {
        if (!connection.IsEnabled) {
            continue;
        }
        for (const UnicodeString& table : sql.SqlResourceFinder.FindTables(connection, word)) {
            names.push_back(IcuToWx(table));
        }
        for (const UnicodeString& column : sql.SqlResourceFinder.FindColumns(connection, word)) {
            names.push_back(IcuToWx(column));
        }
    }
}

std::vector<wxString> PhpAutoCompletionProviderClass::KeywordMatches(const UnicodeString& prefix) {
    std::vector<wxString> matches;
    // PHP keywords ignore case, so the prefix is lowered first: "FOREA" is looked up as "forea".
    KeywordPrefixMatches(PhpKeywords(Feature->Globals.Environment.Php.Version), IcuToWx(prefix).Lower(), matches);
    return matches;
}

void PhpAutoCompletionProviderClass::PhpCompletion(const UnicodeString& text, const UnicodeString& word, int region,
                                                   const CodeCompletionRequestClass& request,
                                                   std::vector<AutoCompletionSuggestionClass>& suggestions,
                                                   wxString& statusText) {
    GlobalsClass& globals = Feature->Globals;
    const dabrin::Versions version = globals.Environment.Php.Version;
    // The version is set on every call, since the environment may have changed since the last one.
    // It has to precede LastExpression and the parsing below.
    Lexer.SetVersion(version);
    Parser.SetVersion(version);
    ScopeFinder.SetVersion(version);
    const std::vector<wxFileName> sourceDirs = Feature->App.AppState.AllEnabledSourceDirectories();

    const UnicodeString lastExpression = Lexer.LastExpression(text);
    dabrin::VariableClass parsedVariable{dabrin::SharedScopeClass()};
    dabrin::ScopeClass variableScope;
    SymbolTableMatchErrorClass error;
    std::vector<UnicodeString> variableMatches;
    std::vector<PhpTagClass> resourceMatches;
    // The caller's list may already hold entries, so success is judged by growth from this size
    // and not by the list being non-empty.
    const size_t before = suggestions.size();

    // An empty expression skips every source, SQL names included, and ends in the "Nothing to
    // complete" message.
    if (!lastExpression.isEmpty()) {
        Parser.ParseExpression(lastExpression, parsedVariable);
        ScopeAtTextEnd(text, request.FileIdentifier, static_cast<int>(version), variableScope);
        globals.TagCache.VariableMatches(request.FileIdentifier, parsedVariable, variableScope, sourceDirs,
                                         variableMatches, resourceMatches,
                                         Feature->App.Preferences.CodeControlOptions.EnableDynamicAutoCompletion,
                                         error, text);
        // Variable matches take precedence: when there are any, resource matches and keywords are
        // not added.
        if (!variableMatches.empty()) {
            for (const UnicodeString& name : variableMatches) {
                suggestions.emplace_back(IcuToWx(name), IcuToWx(name), PHP_IMAGE_VARIABLE);
            }
        } else if (parsedVariable.ChainList.size() == 1) {
            for (const PhpTagClass& tag : resourceMatches) {
                suggestions.emplace_back(IcuToWx(tag.Identifier), CompletionInsertText(tag), BareNameImage(tag));
            }
            AddNames(KeywordMatches(parsedVariable.ChainList.front().Name), PHP_IMAGE_KEYWORD, suggestions);
        } else {
            for (const PhpTagClass& tag : resourceMatches) {
                suggestions.emplace_back(IcuToWx(tag.Identifier), CompletionInsertText(tag), MemberImage(tag));
            }
        }
        // Template variables are added whatever the branch above found, and they count as a result
        // for the status text.
        TemplateVariables(request, lastExpression, suggestions);
        // A double-quoted string often holds a query, so SQL names join the PHP ones. They are
        // matched by the word at the caret, not by the whole expression.
        if (region == Syntax::SYNTAX_PHP_DOUBLE_QUOTE_STRING) {
            SqlNameCompletion(word, suggestions);
        }
    }
    if (suggestions.size() == before) {
        statusText = NoMatchesMessage(resourceMatches, error, lastExpression, parsedVariable, variableScope);
    }
}

void PhpAutoCompletionProviderClass::ScopeAtTextEnd(const UnicodeString& text, const wxString& fileIdentifier,
                                                    int version, dabrin::ScopeClass& scope) {
    // File, version and text must all fit the stored search. After a search at "{ $n", typing on
    // to "{ $na" reuses its scope; a typed "}" or ";" is no name character and forces a new
    // search. On reuse the stored text stays at "{ $n", and later texts are compared with that.
    if (fileIdentifier != ScopeFileIdentifier || version != ScopeVersion || !ExtendsByNameCharacters(text, ScopeText)) {
        dabrin::ScopeClass found;
        // The position is the last character's index, so the text must not be empty. Provide has
        // already returned for empty text.
        ScopeFinder.GetScopeString(text, text.length() - 1, found);
        ScopeAtEnd = found;
        // The key is replaced together with the result. If one of these were left behind, a later
        // call could take the scope of another file, version or text.
        ScopeText = text;
        ScopeFileIdentifier = fileIdentifier;
        ScopeVersion = version;
    }
    scope = ScopeAtEnd;
}

void PhpAutoCompletionProviderClass::TemplateVariables(const CodeCompletionRequestClass& request,
                                                       const UnicodeString& lastExpression,
                                                       std::vector<AutoCompletionSuggestionClass>& suggestions) {
    // An untitled page is no template file of any detector.
    if (request.FileName.empty()) {
        return;
    }
    const wxFileName file(request.FileName);
    const wxString typed = IcuToWx(lastExpression);
    for (const TemplateFileTagClass& tag : Feature->Globals.AllTemplateFileTags()) {
        // SameAs compares normalized paths, so different spellings of one path can still match,
        // which a plain string comparison would miss.
        if (!wxFileName(tag.FullPath).SameAs(file)) {
            continue;
        }
        for (const wxString& variable : tag.Variables) {
            // The test is case-sensitive and uses the whole expression, so "$user->na" matches
            // only a variable that starts with all of it.
            if (variable.StartsWith(typed)) {
                suggestions.emplace_back(variable, variable, PHP_IMAGE_VARIABLE);
            }
        }
    }
}

}  // namespace qvn
