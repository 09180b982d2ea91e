/*
 * Builds, for one PHP text, a list of variables for each scope, and uses it to turn an expression
 * such as $a->b()->c into the tags it may mean. A build parses the text, and the parser's
 * callbacks fill Symbols; when parsing fails, a pass over the tokens adds names to an earlier or
 * partial table. Queries don't change the table: Resolve finds the type of the first link, walks
 * the middle links through the finders, then searches for the last one. Variable types are worked
 * out at query time, from the chain stored at the assignment.
 */
#include "project_php/symbol_table_class.h"

#include "project/files/file_contents.h"

#include "project_php/tag_finder_list_class.h"
#include "project_php/tag_search_class.h"

#include <dabrin/lint_results_class.h>
#include <dabrin/token.h>

#include <wx/filefn.h>

#include <algorithm>

namespace qvn {

namespace {

const UnicodeString kPrimitive = UNICODE_STRING_SIMPLE("primitive");
const UnicodeString kArray = UNICODE_STRING_SIMPLE("array");

// Folds case, so Self and SELF both match self. The literal must be plain ASCII, as US_INV
// converts it without a codepage.
bool EqualsNoCase(const UnicodeString& a, const char* b) {
    return a.caseCompare(UnicodeString(b, -1, US_INV), 0) == 0;
}

// A link without its call arguments and array index, which point into the
// parse tree.
dabrin::VariablePropertyClass NameOnly(const dabrin::VariablePropertyClass& link) {
    dabrin::VariablePropertyClass copy;
    copy.Name = link.Name;
    copy.IsFunction = link.IsFunction;
    copy.IsStatic = link.IsStatic;
    copy.IsArrayAccess = link.IsArrayAccess;
    return copy;
}

std::vector<dabrin::VariablePropertyClass> NamesOnly(const std::vector<dabrin::VariablePropertyClass>& chain) {
    std::vector<dabrin::VariablePropertyClass> copy;
    copy.reserve(chain.size());
    for (const dabrin::VariablePropertyClass& link : chain) {
        copy.push_back(NameOnly(link));
    }
    return copy;
}

// self and static both name the enclosing class: late static binding
// resolves to it for completion and jumps.
bool IsOwnClassName(const UnicodeString& name) {
    return EqualsNoCase(name, "self") || EqualsNoCase(name, "static");
}

// The enclosing class of a scope: the type of its $this.
UnicodeString OwnClassType(const std::vector<SymbolClass>& symbols) {
    // The last $this with a chain wins. MethodFound appends one per call, so a key shared by two
    // methods holds two entries and the newer one counts.
    UnicodeString type;
    for (const SymbolClass& symbol : symbols) {
        if (symbol.Lexeme == UNICODE_STRING_SIMPLE("$this") && !symbol.ChainList.empty()) {
            type = symbol.ChainList.front().Name;
        }
    }
    return type;
}

UnicodeString FirstName(const dabrin::VariableClass& variable) {
    return variable.ChainList.empty() ? UnicodeString() : variable.ChainList.front().Name;
}

bool IsQualifiedOrVariable(const UnicodeString& name) {
    return name.startsWith(UNICODE_STRING_SIMPLE("$")) || name.startsWith(UNICODE_STRING_SIMPLE("\\"));
}

UnicodeString WithSeparator(const UnicodeString& name) {
    UnicodeString out = name;
    if (!out.endsWith(UNICODE_STRING_SIMPLE("\\"))) {
        out.append(u'\\');
    }
    return out;
}

// Must build the same name under which AnyExpressionFound files a closure's variables, or
// FindScopeSymbols misses them.
UnicodeString MethodNameOf(const dabrin::ScopeClass& scope) {
    return scope.IsAnonymousScope() ? AnonymousFunctionScopeName(scope.MethodName, scope.AnonymousFunctionCount)
                                    : scope.MethodName;
}

bool IsResourceVisible(const dabrin::VariableClass& asTyped, bool ownClass, const PhpTagClass& tag,
                       const dabrin::ScopeClass& scope, bool isStatic, bool viaParent) {
    // Through a static expression only constants and static members pass; through an instance,
    // constants drop out and static members stay.
    if (isStatic) {
        if (tag.Type != PhpTagClass::CLASS_CONSTANT && !tag.IsStatic) {
            return false;
        }
    } else if (tag.Type == PhpTagClass::CLASS_CONSTANT) {
        return false;
    }
    // An expression that starts with parent reaches protected members but not private ones;
    // otherwise both kinds need one that starts with $this, self or static.
    if (tag.IsPrivate || tag.IsProtected) {
        if (viaParent) {
            if (!tag.IsProtected) {
                return false;
            }
        } else if (!ownClass) {
            return false;
        }
    }
    UnicodeString first = FirstName(asTyped);
    // An unqualified class name typed inside a namespace passes only when the tag's class falls
    // under an import or the current namespace. The import is compared without a closing
    // backslash, so importing the class itself also matches.
    if (!IsQualifiedOrVariable(first) && tag.Type == PhpTagClass::CLASS && !scope.IsGlobalNamespace()) {
        UnicodeString qualified = tag.FullyQualifiedClassName();
        for (const auto& alias : scope.GetNamespaceAliases()) {
            if (qualified.startsWith(alias.second)) {
                return true;
            }
        }
        return qualified.startsWith(WithSeparator(scope.NamespaceName));
    }
    return true;
}

}  // namespace

void SymbolTableMatchErrorClass::Clear() {
    ErrorLexeme.remove();
    ErrorClass.remove();
    Type = NONE;
}

void SymbolTableMatchErrorClass::SetError(Types type, const UnicodeString& className, const UnicodeString& lexeme) {
    Type = type;
    ErrorClass = className;
    ErrorLexeme = lexeme;
}

void SymbolTableMatchErrorClass::SetVisibilityError(const dabrin::VariableClass& variable,
                                                    const UnicodeString& className) {
    Type = IsStaticExpression(variable) ? STATIC_VISIBILITY : VISIBILITY;
    ErrorClass = className;
    if (!variable.ChainList.empty()) {
        ErrorLexeme = variable.ChainList.back().Name;
    }
}

void SymbolTableMatchErrorClass::SetUnknownError(const dabrin::VariableClass& variable,
                                                 const UnicodeString& className) {
    // An empty chain has no lexeme to report, so the error keeps its earlier state.
    if (variable.ChainList.empty()) {
        return;
    }
    Type = IsStaticExpression(variable) ? UNKNOWN_STATIC_MEMBER : UNKNOWN_MEMBER;
    ErrorClass = className;
    ErrorLexeme = variable.ChainList.back().Name;
}

// File-level code gets the key ::, a function f gets ::f and a method f of class X gets X::f. The
// key carries no namespace, so builds and lookups must pass the class name in the same short form.
UnicodeString ScopeKey(const UnicodeString& className, const UnicodeString& methodName) {
    UnicodeString key = className;
    key.append(UNICODE_STRING_SIMPLE("::")).append(methodName);
    return key;
}

// The closure numbered 2 in load gets load@@anonymousFunction_2. A PHP name cannot contain @, so
// no declared method shares the key.
UnicodeString AnonymousFunctionScopeName(const UnicodeString& methodName, int index) {
    UnicodeString name = methodName;
    name.append(UNICODE_STRING_SIMPLE("@@anonymousFunction_"));
    name.append(UnicodeString::fromUTF8(std::to_string(index)));
    return name;
}

bool IsStaticExpression(const dabrin::VariableClass& variable) {
    UnicodeString first = FirstName(variable);
    // Tested before the second link, because parent::save() is written with :: yet may name an
    // instance method; counted as static, such a method would be dropped by IsResourceVisible.
    if (EqualsNoCase(first, "parent")) {
        return false;
    }
    if (IsOwnClassName(first)) {
        return true;
    }
    return variable.ChainList.size() >= 2 && variable.ChainList[1].IsStatic;
}

// Rewrites the first link in place: with Q standing for \App\Query, Q becomes \App\Query and Q\Row
// becomes \App\Query\Row. The comparison is case-sensitive, the first alias that fits wins, and a
// name starting with $ or a backslash is left alone.
void ResolveNamespaceAlias(dabrin::VariableClass& variable, const dabrin::ScopeClass& scope) {
    if (variable.ChainList.empty()) {
        return;
    }
    UnicodeString& name = variable.ChainList.front().Name;
    if (IsQualifiedOrVariable(name)) {
        return;
    }
    for (const auto& alias : scope.GetNamespaceAliases()) {
        const UnicodeString& key = alias.first;
        if (name == key) {
            name = alias.second;
            return;
        }
        UnicodeString prefix = WithSeparator(key);
        if (name.startsWith(prefix)) {
            UnicodeString rest(name, prefix.length());
            name = WithSeparator(alias.second);
            name.append(rest);
            return;
        }
    }
}

// The way back from ResolveNamespaceAlias: \App\Query\Row becomes Q\Row for the alias Q. An
// identifier equal to the imported name, with nothing after it, stays as it is. The variable must
// be the one typed, since a resolved first link may start with a backslash and would end the
// function at once.
void UnresolveNamespaceAlias(const dabrin::VariableClass& variable, const dabrin::ScopeClass& scope,
                             UnicodeString& identifier) {
    if (variable.ChainList.empty() || IsQualifiedOrVariable(variable.ChainList.front().Name)) {
        return;
    }
    for (const auto& alias : scope.GetNamespaceAliases()) {
        UnicodeString prefix = WithSeparator(alias.second);
        if (identifier.startsWith(prefix)) {
            UnicodeString rest(identifier, prefix.length());
            identifier = WithSeparator(alias.first);
            identifier.append(rest);
            return;
        }
    }
}

SymbolTableClass::SymbolTableClass() {
    Parser.SetClassObserver(this);
    Parser.SetClassMemberObserver(this);
    Parser.SetFunctionObserver(this);
    Parser.SetVariableObserver(this);
    Parser.SetExpressionObserver(this);
}

SymbolTableClass::~SymbolTableClass() = default;

// Both readers need the same version: after a failed parse the lexer goes over the text that the
// parser gave up on.
void SymbolTableClass::SetVersion(dabrin::Versions version) {
    Parser.SetVersion(version);
    Lexer.SetVersion(version);
}

bool SymbolTableClass::CreateSymbols(const UnicodeString& code, const SymbolTableClass& previous) {
    // Lets go of the map instead of clearing it, since tables made by Copy may share it. When
    // previous is this same table, its old content is lost here, which is why that case counts as
    // having no earlier build.
    Symbols.reset();
    dabrin::LintResultsClass results;
    bool parsed = Parser.ScanString(code, results);
    // The tree goes now: nothing in the table points into it.
    CleanupStatements();
    if (parsed) {
        return true;
    }
    // Without an earlier build, what parses of the text before the error
    // stands in for one: a page opened with a statement still being typed
    // keeps its classes, methods and variables.
    const bool seeded = (&previous == this || previous.GetSymbols().empty()) && ScanBeforeError(code, results);
    if (Lexer.OpenString(code)) {
        // An earlier table replaces whatever the failed parse left in Symbols; a seeded table is
        // passed as its own predecessor and extended in place.
        CreateSymbolsFromTokens(seeded ? *this : previous);
        Lexer.Close();
    }
    // False tells that the text did not parse; the table may still hold symbols gathered from the
    // tokens.
    return false;
}

// Cuts the text behind a finished statement or an opened block, closes the blocks still open and
// parses the result. For function f() { $x = 1; $y = with the error at the end, the cut falls
// behind 1; at depth 1, so one closing brace is added and f keeps $x.
bool SymbolTableClass::ScanBeforeError(const UnicodeString& code, const dabrin::LintResultsClass& failed) {
    if (!Lexer.OpenString(code)) {
        return false;
    }
    // The end of the last statement or block opening before the token that
    // failed, and how many blocks are open there.
    int32_t cut = -1;
    int cutDepth = 0;
    int32_t pending = -1;
    int pendingDepth = 0;
    int depth = 0;
    bool reachedError = false;
    for (int token = Lexer.NextToken(); !dabrin::IsTerminatingToken(token); token = Lexer.NextToken()) {
        const int32_t at = Lexer.GetCharacterPosition();
        if (at >= failed.CharacterPosition) {
            reachedError = true;
            break;
        }
        // A boundary is taken once another token follows it before the error. The one directly in
        // front of the failing token is therefore passed over, and the cut falls at the boundary
        // before it.
        if (pending >= 0) {
            cut = pending;
            cutDepth = pendingDepth;
        }
        pending = -1;
        // The openers of {$a} and ${a} inside a string are closed by a plain }, so they count too;
        // otherwise that } would lower the depth of the real blocks.
        if (token == '{' || token == dabrin::TokenClass::T_CURLY_OPEN ||
            token == dabrin::TokenClass::T_DOLLAR_OPEN_CURLY_BRACES) {
            ++depth;
        } else if (token == '}' && depth > 0) {
            --depth;
        }
        if (token == ';' || token == '{' || token == '}') {
            // These three tokens are one character long, so at + 1 is the offset just behind them.
            // The depth is saved after the brace was counted, which makes a block opened here one
            // of those to close.
            pending = at + 1;
            pendingDepth = depth;
        }
    }
    Lexer.Close();
    // Up to the end of the input every token came before the error.
    if (!reachedError && pending >= 0) {
        cut = pending;
        cutDepth = pendingDepth;
    }
    // Still -1 when no boundary was found before the error; there is then nothing to parse.
    if (cut <= 0) {
        return false;
    }
    UnicodeString repaired(code, 0, cut);
    for (int i = 0; i < cutDepth; ++i) {
        repaired.append(u'}');
    }
    Symbols.reset();
    dabrin::LintResultsClass results;
    bool parsed = Parser.ScanString(repaired, results);
    CleanupStatements();
    // Symbols reported before this second failure are dropped, so that the caller does not build
    // on half a parse.
    if (!parsed) {
        Symbols.reset();
    }
    return parsed;
}

// The table ends up empty when the file is missing or cannot be opened. The result tells whether
// the parse succeeded, not whether there are symbols.
bool SymbolTableClass::CreateSymbolsFromFile(const wxString& fullPath, const SymbolTableClass& previous) {
    Symbols.reset();
    if (!wxFileExists(fullPath)) {
        return false;
    }
    FILE* file = OpenRegularFile(std::string(fullPath.fn_str()));
    if (!file) {
        return false;
    }
    dabrin::LintResultsClass results;
    bool parsed = Parser.ScanFile(file, WxToIcu(fullPath), results);
    fclose(file);
    CleanupStatements();
    // The lexer opens the file by its path again, as the parser's handle is closed by now. If that
    // fails, whatever the parser reported before the error stays.
    if (!parsed && Lexer.OpenFile(std::string(fullPath.fn_str()))) {
        CreateSymbolsFromTokens(previous);
        Lexer.Close();
    }
    return parsed;
}

// Follows no structure beyond the name after class or function: a variable goes to the scope
// formed by the last name read after each of them. After class A and function f, a $x is filed
// under A::f.
void SymbolTableClass::CreateSymbolsFromTokens(const SymbolTableClass& previous) {
    // Previous is this table when it was seeded from the text before the error.
    if (&previous != this) {
        // Shares the earlier map. The first ScopeSymbols call below copies it before writing, and
        // later calls find it unshared, so lastScope keeps pointing into the live map.
        Symbols = previous.Symbols;
    }
    UnicodeString className;
    UnicodeString methodName;
    bool added = false;
    std::vector<SymbolClass>* lastScope = nullptr;
    UnicodeString lexeme;
    for (int token = Lexer.NextToken(); !dabrin::IsTerminatingToken(token); token = Lexer.NextToken()) {
        bool addedNow = false;
        if (token == dabrin::TokenClass::T_CLASS) {
            if (dabrin::IsTerminatingToken(token = Lexer.NextToken())) {
                break;
            }
            Lexer.GetLexeme(className);
        } else if (token == dabrin::TokenClass::T_FUNCTION) {
            if (dabrin::IsTerminatingToken(token = Lexer.NextToken())) {
                break;
            }
            Lexer.GetLexeme(methodName);
        } else if (token == dabrin::TokenClass::T_VARIABLE && Lexer.GetLexeme(lexeme)) {
            std::vector<SymbolClass>& symbols = ScopeSymbols(className, methodName);
            bool known = std::any_of(symbols.begin(), symbols.end(),
                                     [&](const SymbolClass& symbol) { return symbol.Lexeme == lexeme; });
            // A known name keeps its entry, with the type an earlier parse gave it. A new one is
            // stored as PRIMITIVE, as tokens tell no type: it can be completed by name, but
            // resolving its members ends in a PRIMITIVE error.
            if (!known) {
                symbols.emplace_back(lexeme, SymbolClass::PRIMITIVE);
                lastScope = &symbols;
                addedNow = true;
            }
        }
        // Stays true only when the newest token added a name. A text ending in a new $na drops it
        // again, while one ending in $na = keeps it, because the = token resets the flag.
        added = addedNow;
    }
    // A new name at the very end is the one still being typed.
    if (added && lastScope && !lastScope->empty()) {
        lastScope->pop_back();
    }
}

// Both tables share one map until either of them writes; WritableSymbols then makes the copy.
void SymbolTableClass::Copy(const SymbolTableClass& other) {
    if (&other != this) {
        Symbols = other.Symbols;
    }
}

const SymbolTableClass::SymbolMap& SymbolTableClass::GetSymbols() const {
    // Stands for a table that was not built or whose build found nothing, so callers need no null
    // test.
    static const SymbolMap none;
    return Symbols ? *Symbols : none;
}

// Changes to the entries must come through here: a map shared with another table is copied first,
// so that the other one does not see the write. References taken before such a copy keep pointing
// into the old map.
SymbolTableClass::SymbolMap& SymbolTableClass::WritableSymbols() {
    if (!Symbols) {
        Symbols = std::make_shared<SymbolMap>();
    } else if (Symbols.use_count() > 1) {
        Symbols = std::make_shared<SymbolMap>(*Symbols);
    }
    return *Symbols;
}

void SymbolTableClass::AddSuperGlobals(std::vector<SymbolClass>& symbols) {
    static const char* const names[] = {"$GLOBALS", "$_SERVER",  "$_GET",          "$_POST",
                                        "$_FILES",   "$_REQUEST", "$_SESSION",      "$_ENV",
                                        "$_COOKIE",  "$php_errormsg", "$HTTP_RAW_POST_DATA",
                                        "$http_response_header", "$argc", "$argv"};
    for (const char* name : names) {
        symbols.emplace_back(UnicodeString(name, -1, US_INV), SymbolClass::PRIMITIVE);
    }
}

// Creates the scope on first use. An empty list marks a new scope, so the superglobals go in once
// and an existing scope is not empty, which ResolveVariableType relies on to recognise a missing
// one.
std::vector<SymbolClass>& SymbolTableClass::ScopeSymbols(const UnicodeString& className,
                                                         const UnicodeString& methodName) {
    std::vector<SymbolClass>& symbols = WritableSymbols()[ScopeKey(className, methodName)];
    if (symbols.empty()) {
        AddSuperGlobals(symbols);
    }
    return symbols;
}

void SymbolTableClass::DefineDeclarationFound(const UnicodeString&, const UnicodeString& constantName,
                                              const UnicodeString&, const UnicodeString&, int) {
    // Constants join the file-level scope wherever the define stands. VariableMatches compares
    // with text that starts with $, so a plain constant name does not turn up there.
    ScopeSymbols(UnicodeString(), UnicodeString()).emplace_back(constantName, SymbolClass::PRIMITIVE);
}

void SymbolTableClass::FunctionFound(const UnicodeString&, const UnicodeString& functionName, const UnicodeString&,
                                     const UnicodeString&, const UnicodeString&, int, bool) {
    // Called for its effect: the scope exists, with its superglobals, even when the function has
    // no variables of its own.
    ScopeSymbols(UnicodeString(), functionName);
}

void SymbolTableClass::MethodFound(const UnicodeString& namespaceName, const UnicodeString& className,
                                   const UnicodeString& methodName, const UnicodeString&, const UnicodeString&,
                                   const UnicodeString&, int, bool, int, bool) {
    std::vector<SymbolClass>& symbols = ScopeSymbols(className, methodName);
    // Namespace \App and class Item give \App\Item; in the global namespace the name stays Item.
    // The qualified name goes into the chain of $this, while the scope key above takes the short
    // one.
    UnicodeString qualified = className;
    if (!namespaceName.isEmpty() && namespaceName != UNICODE_STRING_SIMPLE("\\")) {
        qualified = WithSeparator(namespaceName);
        qualified.append(className);
    }
    SymbolClass self(UNICODE_STRING_SIMPLE("$this"), SymbolClass::OBJECT);
    dabrin::VariablePropertyClass link;
    link.Name = qualified;
    self.ChainList.push_back(link);
    symbols.push_back(self);
}

// The first sighting of a variable in a scope fixes its type; later ones add an array key at most.
// After $a = 1, the assignment $a = new Item leaves $a a primitive.
void SymbolTableClass::VariableFound(const UnicodeString&, const UnicodeString& className,
                                     const UnicodeString& methodName, const dabrin::VariableClass& variable,
                                     dabrin::ExpressionClass* expression, const UnicodeString&) {
    UnicodeString key;
    // The parser gives $a['x'] as the link $a followed by an array-access link.
    if (variable.ChainList.size() >= 2) {
        const dabrin::VariablePropertyClass& access = variable.ChainList[1];
        if (access.IsArrayAccess && access.ArrayIndex &&
            access.ArrayIndex->ExpressionType == dabrin::ExpressionClass::SCALAR) {
            key = static_cast<dabrin::ScalarExpressionClass*>(access.ArrayIndex)->Value;
        }
    }
    std::vector<SymbolClass>& symbols = ScopeSymbols(className, methodName);
    if (variable.ChainList.empty()) {
        return;
    }
    const UnicodeString& name = variable.ChainList.front().Name;
    for (SymbolClass& symbol : symbols) {
        if (symbol.Lexeme == name) {
            if (!key.isEmpty() &&
                std::find(symbol.ArrayKeys.begin(), symbol.ArrayKeys.end(), key) == symbol.ArrayKeys.end()) {
                symbol.ArrayKeys.push_back(key);
            }
            return;
        }
    }
    SymbolClass symbol(name, SymbolClass::UNKNOWN);
    symbol.PhpDocType = variable.DeclaredType;
    // $row['id'] = 1 on a new name makes $row an array with one key. The assigned value is not
    // looked at, because its type belongs to the element and not to $row.
    if (!key.isEmpty()) {
        symbol.Type = SymbolClass::ARRAY;
        symbol.ArrayKeys.push_back(key);
    } else if (expression) {
        switch (expression->ExpressionType) {
        case dabrin::ExpressionClass::SCALAR:
            symbol.Type = SymbolClass::PRIMITIVE;
            break;
        case dabrin::ExpressionClass::ARRAY:
            symbol.Type = SymbolClass::ARRAY;
            for (const dabrin::ArrayPairExpressionClass* pair :
                 static_cast<dabrin::ArrayExpressionClass*>(expression)->ArrayPairs) {
                if (pair && pair->Key && pair->Key->ExpressionType == dabrin::ExpressionClass::SCALAR) {
                    symbol.ArrayKeys.push_back(static_cast<dabrin::ScalarExpressionClass*>(pair->Key)->Value);
                }
            }
            break;
        case dabrin::ExpressionClass::VARIABLE:
            // For $b = $a->get() the links $a and get are stored unresolved; ResolveVariableType
            // follows them when $b is asked for.
            symbol.Type = SymbolClass::OBJECT;
            symbol.ChainList = NamesOnly(static_cast<dabrin::VariableClass*>(expression)->ChainList);
            break;
        case dabrin::ExpressionClass::NEW_INSTANCE: {
            symbol.Type = SymbolClass::OBJECT;
            dabrin::VariablePropertyClass link;
            // The class name becomes a chain of one link, which ResolveVariableType looks up by
            // name without walking a chain.
            link.Name = static_cast<dabrin::NewInstanceExpressionClass*>(expression)->ClassName;
            symbol.ChainList.push_back(link);
            break;
        }
        // Other kinds of expression leave the type UNKNOWN, which TakeElementsOf requires before
        // it fills in an element chain.
        default:
            break;
        }
    }
    symbols.push_back(symbol);
}

// A foreach value variable that has no type of its own takes the elements of
// the iterated variable: its chain is that variable's with an array access
// appended.
static void TakeElementsOf(std::vector<SymbolClass>& symbols, const dabrin::AssignmentExpressionClass& assignment) {
    // For foreach ($o->items() as $item) the chain of $item becomes $o, items and a nameless array
    // access, which ResolveElementType later takes apart. A destination with more links, such as
    // $this->item, is not a variable of the scope and is left out.
    const dabrin::VariableClass& destination = assignment.Destination;
    if (!assignment.ElementOf || assignment.ElementOf->ChainList.empty() || destination.ChainList.size() != 1) {
        return;
    }
    // The name must already be in the list, so VariableFound has to run first; an absent name
    // changes nothing.
    for (SymbolClass& symbol : symbols) {
        if (symbol.Lexeme != destination.ChainList.front().Name) {
            continue;
        }
        // A type known from an earlier assignment or a declaration outranks the loop.
        if (symbol.Type == SymbolClass::UNKNOWN && symbol.ChainList.empty() && symbol.PhpDocType.isEmpty()) {
            symbol.Type = SymbolClass::OBJECT;
            symbol.ChainList = NamesOnly(assignment.ElementOf->ChainList);
            symbol.ChainList.emplace_back();
            symbol.ChainList.back().IsArrayAccess = true;
        }
        return;
    }
}

void SymbolTableClass::AnyExpressionFound(dabrin::ExpressionClass* expression) {
    if (expression && expression->ExpressionType == dabrin::ExpressionClass::ASSIGNMENT) {
        auto* assignment = static_cast<dabrin::AssignmentExpressionClass*>(expression);
        const dabrin::ScopeClass& scope = assignment->Destination.Scope;
        if (assignment->ElementOf) {
            TakeElementsOf(ScopeSymbols(scope.ClassName, scope.MethodName), *assignment);
        }
        return;
    }
    if (!expression || expression->ExpressionType != dabrin::ExpressionClass::CLOSURE) {
        return;
    }
    auto* closure = static_cast<dabrin::ClosureExpressionClass*>(expression);
    const dabrin::ScopeClass& scope = closure->Scope;
    UnicodeString name = AnonymousFunctionScopeName(scope.MethodName, scope.AnonymousFunctionCount);
    // Parameters and captured variables come without an assigned value. Passing this expression
    // gives them the type OBJECT, and when they have a declared type, ResolveVariableType returns
    // that.
    dabrin::NewInstanceExpressionClass empty(closure->Scope);
    for (const dabrin::VariableClass* parameter : closure->Parameters) {
        if (parameter) {
            VariableFound(scope.NamespaceName, scope.ClassName, name, *parameter, &empty, parameter->Comment);
        }
    }
    for (const dabrin::VariableClass* lexical : closure->LexicalVars) {
        if (lexical) {
            VariableFound(scope.NamespaceName, scope.ClassName, name, *lexical, &empty, lexical->Comment);
        }
    }
    // Reads the statements that stand directly in the closure's body. Skipping other statement
    // types is what makes the cast to an expression below valid.
    for (unsigned i = 0; i < closure->Statements.Size(); ++i) {
        if (closure->Statements.TypeAt(i) != dabrin::StatementClass::EXPRESSION) {
            continue;
        }
        auto* statement = static_cast<dabrin::ExpressionClass*>(closure->Statements.At(i));
        if (statement->ExpressionType == dabrin::ExpressionClass::ASSIGNMENT) {
            auto* assignment = static_cast<dabrin::AssignmentExpressionClass*>(statement);
            VariableFound(scope.NamespaceName, scope.ClassName, name, assignment->Destination,
                          assignment->Expression, assignment->Destination.Comment);
            TakeElementsOf(ScopeSymbols(scope.ClassName, name), *assignment);
        } else if (statement->ExpressionType == dabrin::ExpressionClass::ASSIGNMENT_LIST) {
            auto* list = static_cast<dabrin::AssignmentListExpressionClass*>(statement);
            for (const dabrin::VariableClass& destination : list->Destinations) {
                VariableFound(scope.NamespaceName, scope.ClassName, name, destination, list->Expression,
                              destination.Comment);
            }
        }
    }
}

// Null when the scope was not built. The pointer leads into the symbol map and must not be kept
// across a build.
const std::vector<SymbolClass>* SymbolTableClass::FindScopeSymbols(const dabrin::ScopeClass& scope) const {
    const SymbolMap& symbols = GetSymbols();
    auto found = symbols.find(ScopeKey(scope.ClassName, MethodNameOf(scope)));
    return found == symbols.end() ? nullptr : &found->second;
}

// Answers from the stored symbol in a fixed order: primitive, array, declared type, own class,
// single name, array element, then the whole chain. A name that the scope lacks yields an empty
// type without an error, so Resolve can still fall back to duck typing.
UnicodeString SymbolTableClass::ResolveVariableType(const UnicodeString& name, const dabrin::ScopeClass& scope,
                                                    const std::vector<SymbolClass>& symbols,
                                                    const std::vector<wxFileName>& sourceDirs,
                                                    TagFinderListClass& finders, bool doDuckTyping,
                                                    SymbolTableMatchErrorClass& error, GuardClass& guard) const {
    if (symbols.empty()) {
        error.SetError(SymbolTableMatchErrorClass::SCOPE_NOT_FOUND, UnicodeString(), name);
        return UnicodeString();
    }
    auto symbol = std::find_if(symbols.begin(), symbols.end(),
                               [&](const SymbolClass& candidate) { return candidate.Lexeme == name; });
    if (symbol == symbols.end()) {
        return UnicodeString();
    }
    if (symbol->Type == SymbolClass::PRIMITIVE) {
        return kPrimitive;
    }
    if (symbol->Type == SymbolClass::ARRAY) {
        return kArray;
    }
    if (!symbol->PhpDocType.isEmpty()) {
        return symbol->PhpDocType;
    }
    // For $x = new static the stored name is static, which must become the enclosing class before
    // it can be looked up as one.
    if (symbol->ChainList.size() == 1 && IsOwnClassName(symbol->ChainList.front().Name)) {
        return OwnClassType(symbols);
    }
    if (symbol->ChainList.size() == 1) {
        return finders.ResourceType(symbol->ChainList.front().Name, sourceDirs);
    }
    if (symbol->ChainList.empty()) {
        return UnicodeString();
    }
    // Must come before the guard below: ResolveElementType marks the same scope and name itself,
    // and if they were already marked here, its insert would fail and the element would get no
    // type.
    if (symbol->ChainList.size() >= 2 && symbol->ChainList.back().IsArrayAccess) {
        return ResolveElementType(name, *symbol, scope, symbols, sourceDirs, finders, doDuckTyping, error, guard);
    }
    // A chain that leads back to a variable already being resolved, or one
    // nested too deep, resolves to no type.
    auto visit = std::make_pair(ScopeKey(scope.ClassName, MethodNameOf(scope)), name);
    // With $a = $b->x and $b = $a->y, resolving $a leads to $b and from there back to $a; the
    // second insert of $a fails and the loop ends.
    if (guard.Depth >= MaxResolveDepth || !guard.Visited.insert(visit).second) {
        return UnicodeString();
    }
    dabrin::VariableClass chain{dabrin::SharedScopeClass()};
    chain.ChainList = symbol->ChainList;
    std::vector<PhpTagClass> found;
    ++guard.Depth;
    // An error set in this nested call stays in error and makes the outer Resolve stop as well.
    Resolve(chain, scope, sourceDirs, finders, found, doDuckTyping, false, error, guard);
    // The depth and the mark are taken back so that they describe the current path only; the same
    // variable can then be resolved again later in the query.
    --guard.Depth;
    guard.Visited.erase(visit);
    if (found.empty()) {
        return UnicodeString();
    }
    // A class tag stands for itself; other tags stand for the type they return.
    return found.front().Type == PhpTagClass::CLASS ? found.front().ClassName : found.front().ReturnType;
}

// For $x = $rows[0][1] with $rows declared as Item[][], two accesses are counted, two [] come off
// and $x is an Item.
UnicodeString SymbolTableClass::ResolveElementType(const UnicodeString& name, const SymbolClass& symbol,
                                                   const dabrin::ScopeClass& scope,
                                                   const std::vector<SymbolClass>& symbols,
                                                   const std::vector<wxFileName>& sourceDirs,
                                                   TagFinderListClass& finders, bool doDuckTyping,
                                                   SymbolTableMatchErrorClass& error, GuardClass& guard) const {
    auto visit = std::make_pair(ScopeKey(scope.ClassName, MethodNameOf(scope)), name);
    if (guard.Depth >= MaxResolveDepth || !guard.Visited.insert(visit).second) {
        return UnicodeString();
    }
    dabrin::VariableClass array{dabrin::SharedScopeClass()};
    array.ChainList = symbol.ChainList;
    int accesses = 0;
    // Stops at the first link, so the chain keeps at least one and front() below is valid.
    // Accesses in the middle of a chain stay in place.
    while (array.ChainList.size() > 1 && array.ChainList.back().IsArrayAccess) {
        array.ChainList.pop_back();
        ++accesses;
    }
    // The array's own type: a variable's, a function's return type, or the
    // type of the chain's last member.
    UnicodeString type;
    const UnicodeString& first = array.ChainList.front().Name;
    ++guard.Depth;
    // A lone name with $ goes through the scope's symbols under the same guard, so $rows =
    // $rows[0] comes back to a marked name and gets no type instead of recursing without end.
    if (array.ChainList.size() == 1 && first.startsWith(UNICODE_STRING_SIMPLE("$"))) {
        type = ResolveVariableType(first, scope, symbols, sourceDirs, finders, doDuckTyping, error, guard);
    } else if (array.ChainList.size() == 1) {
        type = finders.ResourceType(first, sourceDirs);
    } else {
        std::vector<PhpTagClass> found;
        Resolve(array, scope, sourceDirs, finders, found, doDuckTyping, false, error, guard);
        type = found.empty() ? UnicodeString() : found.front().ReturnType;
    }
    --guard.Depth;
    guard.Visited.erase(visit);
    // Each access takes one "[]" off ("Item[]" holds Item); an array of
    // unknown elements gives no type.
    for (int i = 0; i < accesses; ++i) {
        if (!type.endsWith(UNICODE_STRING_SIMPLE("[]"))) {
            return UnicodeString();
        }
        type.truncate(type.length() - 2);
    }
    return type;
}

// Decides what the first link stands for. $x is looked up in the scope, self and static give the
// class of $this, and parent gives the parent of the scope's class. Item in Item::make is taken as
// the class itself, while f in f()->x is looked up for its type.
UnicodeString SymbolTableClass::ResolveFirstLink(const dabrin::ScopeClass& scope,
                                                 const dabrin::VariableClass& variable,
                                                 const std::vector<SymbolClass>& symbols,
                                                 const std::vector<wxFileName>& sourceDirs,
                                                 TagFinderListClass& finders, bool doDuckTyping,
                                                 SymbolTableMatchErrorClass& error, GuardClass& guard) const {
    UnicodeString name = FirstName(variable);
    if (name.startsWith(UNICODE_STRING_SIMPLE("$"))) {
        return ResolveVariableType(name, scope, symbols, sourceDirs, finders, doDuckTyping, error, guard);
    }
    if (IsOwnClassName(name)) {
        return OwnClassType(symbols);
    }
    if (EqualsNoCase(name, "parent")) {
        UnicodeString parent = finders.ParentClassName(scope.ClassName);
        // The lexeme reported is the enclosing class, not the word parent.
        if (parent.isEmpty()) {
            error.Type = SymbolTableMatchErrorClass::PARENT_NOT_VALID;
            error.ErrorLexeme = scope.ClassName;
        }
        return parent;
    }
    if (variable.ChainList.size() < 2 || IsStaticExpression(variable)) {
        return name;
    }
    return finders.ResourceType(name, sourceDirs);
}

// Takes the expression by value because Resolve rewrites its first link, and starts with a fresh
// guard, so marks from one query do not reach the next.
void SymbolTableClass::ResourceMatches(dabrin::VariableClass parsedVariable, const dabrin::ScopeClass& scope,
                                       const std::vector<wxFileName>& sourceDirs, TagFinderListClass& finders,
                                       std::vector<PhpTagClass>& matches, bool doDuckTyping, bool doExactMatch,
                                       SymbolTableMatchErrorClass& error) const {
    GuardClass guard;
    Resolve(parsedVariable, scope, sourceDirs, finders, matches, doDuckTyping, doExactMatch, error, guard);
}

// The error must be clear on entry: one left from an earlier query would end the call right after
// the first link. Matches are appended, so the list should come in empty; a leftover entry would
// also suppress the error set at the end.
void SymbolTableClass::Resolve(dabrin::VariableClass& parsedVariable, const dabrin::ScopeClass& scope,
                               const std::vector<wxFileName>& sourceDirs, TagFinderListClass& finders,
                               std::vector<PhpTagClass>& matches, bool doDuckTyping, bool doExactMatch,
                               SymbolTableMatchErrorClass& error, GuardClass& guard) const {
    static const std::vector<SymbolClass> none;
    const std::vector<SymbolClass>* found = FindScopeSymbols(scope);
    // Without a scope the empty list makes a leading $x fail with SCOPE_NOT_FOUND, while a class
    // or function name can still be resolved.
    const std::vector<SymbolClass>& symbols = found ? *found : none;
    // Copied before the alias step, because the visibility test and UnresolveNamespaceAlias need
    // the name as the user wrote it.
    dabrin::VariableClass asTyped(parsedVariable);
    ResolveNamespaceAlias(parsedVariable, scope);
    const std::vector<dabrin::VariablePropertyClass>& chain = parsedVariable.ChainList;

    UnicodeString type =
        ResolveFirstLink(scope, parsedVariable, symbols, sourceDirs, finders, doDuckTyping, error, guard);
    if (error.HasError()) {
        return;
    }
    if (type.caseCompare(kPrimitive, 0) == 0) {
        error.SetError(SymbolTableMatchErrorClass::PRIMITIVE, UnicodeString(), FirstName(parsedVariable));
        return;
    }
    if (type.caseCompare(kArray, 0) == 0) {
        error.SetError(SymbolTableMatchErrorClass::ARRAY, UnicodeString(), FirstName(parsedVariable));
        return;
    }
    // Takes the middle links and leaves the last one for the search. For $a->owner->name with $a
    // of type Item, Item::owner may give User, and the search text becomes User::name. An empty
    // type skips the loop and leaves the outcome to duck typing.
    for (size_t i = 1; i + 1 < chain.size() && !type.isEmpty(); ++i) {
        UnicodeString resource = type;
        resource.append(UNICODE_STRING_SIMPLE("::")).append(chain[i].Name);
        UnicodeString newType = finders.ResourceType(resource, sourceDirs);
        if (newType.isEmpty()) {
            error.SetError(SymbolTableMatchErrorClass::TYPE_NOT_RESOLVED, type, chain[i].Name);
        } else if (newType.caseCompare(kPrimitive, 0) == 0) {
            error.SetError(SymbolTableMatchErrorClass::PRIMITIVE, type, chain[i].Name);
        } else if (newType.caseCompare(kArray, 0) == 0) {
            error.SetError(SymbolTableMatchErrorClass::ARRAY, type, chain[i].Name);
        }
        if (error.HasError()) {
            return;
        }
        type = newType;
    }

    UnicodeString searchText;
    if (!type.isEmpty() && chain.size() < 2) {
        searchText = type;
    } else if (!type.isEmpty()) {
        searchText = type;
        searchText.append(UNICODE_STRING_SIMPLE("::")).append(chain.back().Name);
    } else if (chain.size() >= 2 && doDuckTyping) {
        // The text has no class part, so the member name alone steers the search.
        searchText = UNICODE_STRING_SIMPLE("::");
        searchText.append(chain.back().Name);
    }
    bool isStatic = IsStaticExpression(parsedVariable);
    UnicodeString first = FirstName(parsedVariable);
    bool ownClass = first == UNICODE_STRING_SIMPLE("$this") || IsOwnClassName(first);
    bool viaParent = EqualsNoCase(first, "parent");

    bool filtered = false;
    // With neither a type nor duck typing there is nothing to search for, and the error at the end
    // is set instead.
    if (doDuckTyping || !type.isEmpty()) {
        TagSearchClass search(searchText);
        // Fetched first because the trait lookup takes the parents as well as the class.
        std::vector<UnicodeString> parents = finders.ClassParents(search.GetClassName());
        search.SetParentClasses(parents);
        search.SetTraits(finders.ClassUsedTraits(search.GetClassName(), parents, sourceDirs));
        std::vector<PhpTagClass> tags;
        if (doExactMatch) {
            finders.ExactMatchesFromAll(search, tags, sourceDirs);
            finders.ExactTraitAliasesFromAll(search, tags);
        } else {
            finders.NearMatchesFromAll(search, tags, sourceDirs);
            finders.NearMatchTraitAliasesFromAll(search, tags);
        }
        // Equal keys keep the finders' order.
        std::stable_sort(tags.begin(), tags.end());
        for (PhpTagClass& tag : tags) {
            if (IsResourceVisible(asTyped, ownClass, tag, scope, isStatic, viaParent)) {
                UnresolveNamespaceAlias(asTyped, scope, tag.Identifier);
                matches.push_back(tag);
            } else {
                filtered = true;
            }
        }
    }
    if (matches.empty()) {
        // Tells a hidden member from a missing one: filtered means that tags were found but did
        // not pass the visibility test.
        if (filtered) {
            error.SetVisibilityError(parsedVariable, type);
        } else if (type.isEmpty() && chain.size() >= 2) {
            // The status names the part that did not resolve, not an empty class.
            error.SetError(SymbolTableMatchErrorClass::TYPE_NOT_RESOLVED, UnicodeString(), FirstName(asTyped));
        } else {
            error.SetUnknownError(parsedVariable, type);
        }
    }
}

// A lone name with $ is compared with the scope's variables by its typed beginning, case included:
// $na finds $name, and a bare $ finds every name there that starts with $. A missing scope gives
// no match and sets no error. Other expressions are near-matched against the tags.
void SymbolTableClass::VariableMatches(dabrin::VariableClass parsedVariable, const dabrin::ScopeClass& scope,
                                       const std::vector<wxFileName>& sourceDirs, TagFinderListClass& finders,
                                       std::vector<UnicodeString>& variableMatches,
                                       std::vector<PhpTagClass>& resourceMatches, bool doDuckTyping,
                                       SymbolTableMatchErrorClass& error) const {
    if (parsedVariable.ChainList.size() == 1 &&
        parsedVariable.ChainList.front().Name.startsWith(UNICODE_STRING_SIMPLE("$"))) {
        const UnicodeString& typed = parsedVariable.ChainList.front().Name;
        if (const std::vector<SymbolClass>* symbols = FindScopeSymbols(scope)) {
            for (const SymbolClass& symbol : *symbols) {
                if (symbol.Lexeme.startsWith(typed)) {
                    variableMatches.push_back(symbol.Lexeme);
                }
            }
        }
        return;
    }
    ResourceMatches(parsedVariable, scope, sourceDirs, finders, resourceMatches, doDuckTyping, false, error);
}

}  // namespace qvn
