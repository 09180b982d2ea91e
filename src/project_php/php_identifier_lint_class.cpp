/*
 * Walks the parse of one PHP file and reports each class, function, method and static property
 * name that no lookup finds. Init prepares the lookups and must come before Check, which resets
 * the per-file state and runs the parser. The parser calls back into this object with declarations
 * and expressions, and CheckVariable takes call chains apart and hands each link to the check for
 * its kind. The checks share the verdict sets, and the method check also reads CurrentClass and
 * HasMethodExists, which the declaration callbacks set for the expressions that follow.
 */
#include "project_php/php_identifier_lint_class.h"

#include "project/files/file_contents.h"

#include <cstdio>
#include <limits>

#include <unicode/uchar.h>

#include <dabrin/lint_results_class.h>

#include "project_php/tag_cache_class.h"

namespace qvn {

namespace {

// Check puts these into both found-method sets, so parent::__construct() passes without a lookup
// even when no indexed class declares it. The sets compare exactly: "__tostring" is not covered
// and goes to the lookups.
const char* const MAGIC_METHODS[] = {"__construct", "__destruct", "__call",   "__callStatic", "__get",
                                     "__set",       "__isset",    "__unset",  "__sleep",      "__wakeup",
                                     "__toString",  "__invoke",   "__set_state", "__clone"};

// Folds the case of both strings. Pass b as plain ASCII, since ICU converts a char pointer with
// its default converter.
bool SameNoCase(const UnicodeString& a, const char* b) {
    return a.caseCompare(UnicodeString(b), U_FOLD_CASE_DEFAULT) == 0;
}

// The part after the last "\"; empty when the name has none.
UnicodeString ShortName(const UnicodeString& name) {
    // "\App\strlen" gives "strlen", "strlen" gives nothing. CheckFunctionName takes the empty
    // result to mean that there is no second spelling to try on the native side.
    const int32_t slash = name.lastIndexOf(static_cast<char16_t>('\\'));
    return slash < 0 ? UnicodeString() : UnicodeString(name, slash + 1);
}

// The name after its last "\", or the whole name.
UnicodeString LastSegment(const UnicodeString& name) {
    // "\App\User" gives "User", and "User" stays as it is, so either spelling can be compared with
    // CurrentClass.
    const int32_t slash = name.lastIndexOf(static_cast<char16_t>('\\'));
    return slash < 0 ? name : UnicodeString(name, slash + 1);
}

// Set, ReExec, Found; an unprepared lookup finds nothing.
template <class Lookup>
bool LookUp(Lookup& lookup, const UnicodeString& name) {
    // A query that fails counts as not found as well, and its error text is dropped. Set comes
    // before ReExec so that the query runs for this name.
    if (!lookup.IsOk()) {
        return false;
    }
    wxString error;
    lookup.Set(name);
    return lookup.ReExec(error) && lookup.Found();
}

// Like LookUp, but the query also depends on whether a static member is wanted, so one name can
// give two answers.
template <class Lookup>
bool LookUpMember(Lookup& lookup, const UnicodeString& name, bool isStatic) {
    if (!lookup.IsOk()) {
        return false;
    }
    wxString error;
    lookup.Set(name, isStatic);
    return lookup.ReExec(error) && lookup.Found();
}

}  // namespace

PhpIdentifierLintClass::PhpIdentifierLintClass() {
    // Lint follows a tree to any depth: a findings list never depends on how
    // deep a file nests its expressions.
    WalkDepthLimit = std::numeric_limits<int>::max();
    // One object fills four observer roles. Without one of these calls the names in that kind of
    // report would go unchecked.
    Parser.SetClassObserver(this);
    Parser.SetClassMemberObserver(this);
    Parser.SetExpressionObserver(this);
    Parser.SetFunctionObserver(this);
}

PhpIdentifierLintClass::~PhpIdentifierLintClass() = default;

// The results of the prepare calls are not needed here, because LookUp and LookUpMember test IsOk
// before each use.
void PhpIdentifierLintClass::Init(TagCacheClass& tagCache) {
    tagCache.GlobalPrepare(ClassLookup, false);
    tagCache.GlobalPrepare(MethodLookup, false);
    tagCache.GlobalPrepare(PropertyLookup, false);
    tagCache.GlobalPrepare(FunctionLookup, false);
    tagCache.GlobalPrepare(NamespaceLookup, false);
    tagCache.NativePrepare(NativeClassLookup, false);
    tagCache.NativePrepare(NativeMethodLookup, false);
    tagCache.NativePrepare(NativePropertyLookup, false);
    tagCache.NativePrepare(NativeFunctionLookup, false);
    HasMethodExists = false;
    CurrentClass.remove();
}

// The int must be the value of a dabrin::Versions enumerator; the cast does not check it.
void PhpIdentifierLintClass::SetVersion(int version) { Parser.SetVersion(static_cast<dabrin::Versions>(version)); }

// Verdicts last for one file only, so a name that was unknown in the previous file is looked up
// again here.
bool PhpIdentifierLintClass::Check(const wxFileName& file, std::vector<PhpIdentifierLintResultClass>& out) {
    Errors.clear();
    for (std::set<UnicodeString>* cache :
         {&FoundClasses, &NotFoundClasses, &FoundFunctions, &NotFoundFunctions, &FoundMethods, &NotFoundMethods,
          &FoundStaticMethods, &NotFoundStaticMethods, &FoundStaticProperties, &NotFoundStaticProperties}) {
        cache->clear();
    }
    HasMethodExists = false;
    CurrentClass.remove();
    // This must follow the clearing above, which would otherwise empty the sets again.
    for (const char* name : MAGIC_METHODS) {
        FoundMethods.insert(UnicodeString(name));
        FoundStaticMethods.insert(UnicodeString(name));
    }
    File = WxToIcu(file.GetFullPath());
    // Never a FIFO or device, which could block the check for good.
    if (FILE* stream = OpenRegularFile(std::string(file.GetFullPath().fn_str()))) {
        dabrin::LintResultsClass scratch;
        // The callbacks fill Errors during this call. Syntax errors land in scratch and are not
        // passed on, and the findings are copied to out whatever the scan returned.
        Parser.ScanFile(stream, File, scratch);
        out = Errors;
        std::fclose(stream);
    }
    // The findings hold their own strings, so they survive the freeing of the tree.
    CleanupStatements();
    return !out.empty();
}

// Appends without looking at the limit; each caller tests IsFull before it gets here.
void PhpIdentifierLintClass::Report(const UnicodeString& name, int line, int pos, int type) {
    PhpIdentifierLintResultClass error;
    error.Identifier = name;
    error.File = File;
    error.LineNumber = line;
    error.Pos = pos;
    error.Type = type;
    Errors.push_back(error);
}

bool PhpIdentifierLintClass::IsKnownClass(const UnicodeString& name) {
    // ClassFound passes the base class name unconditionally. The empty name must count as known,
    // or a class that extends nothing would be reported.
    if (name.isEmpty() || name == UnicodeString("parent") || name == UnicodeString("self") ||
        name == UnicodeString("static")) {
        return true;
    }
    // Listed with and without the leading "\", because the comparison ignores case but not the
    // namespace separator.
    for (const char* builtIn : {"stdClass", "\\stdClass", "\\__PHP_Incomplete_Class", "__PHP_Incomplete_Class"}) {
        if (SameNoCase(name, builtIn)) {
            return true;
        }
    }
    if (FoundClasses.count(name) > 0) {
        return true;
    }
    if (NotFoundClasses.count(name) > 0) {
        return false;
    }
    // The project is asked first, and the native lookup runs only when that misses. The name then
    // enters one of the two sets, which answers for it from here on.
    if (LookUp(ClassLookup, name) || LookUp(NativeClassLookup, name)) {
        FoundClasses.insert(name);
        return true;
    }
    NotFoundClasses.insert(name);
    return false;
}

void PhpIdentifierLintClass::CheckClassName(const UnicodeString& name, int line, int pos) {
    if (!IsFull() && !IsKnownClass(name)) {
        Report(name, line, pos, PhpIdentifierLintResultClass::UNKNOWN_CLASS);
    }
}

// For "\App\helper" the order is native "helper", native "\App\helper", project "helper", project
// "\App\helper"; the first hit ends the search.
void PhpIdentifierLintClass::CheckFunctionName(const UnicodeString& name, const dabrin::ExpressionClass& expression) {
    if (IsFull()) {
        return;
    }
    // Code that asks method_exists may call methods that are declared nowhere, so CheckMethodName
    // stays silent until the next function or method declaration. This stands before the verdict
    // sets are read, so that a repeated call sets the flag again.
    if (name == UnicodeString("\\method_exists") || name == UnicodeString("method_exists")) {
        HasMethodExists = true;
    }
    // The verdict is kept for the name as written, so that a short name's
    // entry never answers for another qualified name.
    bool report = NotFoundFunctions.count(name) > 0;
    if (!report && FoundFunctions.count(name) == 0) {
        const UnicodeString shortName = ShortName(name);
        // Becomes true only when a prepared native lookup really ran and missed, which is
        // different from having no native database.
        bool nativeMissed = false;
        bool found = false;
        if (!shortName.isEmpty()) {
            found = LookUp(NativeFunctionLookup, shortName);
            nativeMissed = !found && NativeFunctionLookup.IsOk();
        }
        if (!found) {
            found = LookUp(NativeFunctionLookup, name);
            nativeMissed = nativeMissed || (!found && NativeFunctionLookup.IsOk());
        }
        found = found || LookUp(FunctionLookup, shortName) || LookUp(FunctionLookup, name);
        // With neither lookup prepared, both terms are false and the name is not reported: a lack
        // of databases gives no findings.
        report = !found && (FunctionLookup.IsOk() || nativeMissed);
        (report ? NotFoundFunctions : FoundFunctions).insert(name);
    }
    // A cached miss also arrives here, so each call of an unknown function gets a finding at its
    // own position.
    if (report) {
        Report(name, expression.LineNumber, expression.Pos, PhpIdentifierLintResultClass::UNKNOWN_FUNCTION);
    }
}

// The link must be a valid index into ChainList. A name that starts with "$" is known only when
// the PHP code runs, so it is skipped.
void PhpIdentifierLintClass::CheckMethodName(const dabrin::VariableClass& variable, size_t link) {
    const dabrin::VariablePropertyClass& property = variable.ChainList[link];
    const UnicodeString& name = property.Name;
    if (IsFull() || name.startsWith(UnicodeString("$")) || HasMethodExists) {
        return;
    }
    bool isStatic = property.IsStatic;
    // In PHP parent::save() and self::save() can reach an instance method, so "::" does not prove
    // a static one. Inside class User, "\App\User::save()" is treated alike, because its last
    // segment equals CurrentClass.
    if (variable.ChainList.size() == 2) {
        const UnicodeString& first = variable.ChainList[0].Name;
        if (SameNoCase(first, "parent") || SameNoCase(first, "self") ||
            LastSegment(first).caseCompare(CurrentClass, U_FOLD_CASE_DEFAULT) == 0) {
            isStatic = false;
        }
    }
    // Separate pairs of sets are needed: a name known as an instance method may still be unknown
    // as a static one.
    std::set<UnicodeString>& found = isStatic ? FoundStaticMethods : FoundMethods;
    std::set<UnicodeString>& notFound = isStatic ? NotFoundStaticMethods : NotFoundMethods;
    if (found.count(name) > 0) {
        return;
    }
    if (notFound.count(name) == 0) {
        if (LookUpMember(MethodLookup, name, isStatic) || LookUpMember(NativeMethodLookup, name, isStatic)) {
            found.insert(name);
            return;
        }
        notFound.insert(name);
    }
    Report(name, variable.LineNumber, variable.Pos, PhpIdentifierLintResultClass::UNKNOWN_METHOD);
}

// Instance properties leave at the first test; only static ones are looked up. A miss is cached,
// yet reported at each use.
void PhpIdentifierLintClass::CheckPropertyName(const dabrin::VariablePropertyClass& property,
                                               const dabrin::ExpressionClass& expression) {
    const UnicodeString& name = property.Name;
    if (IsFull() || !property.IsStatic || name.isEmpty() || FoundStaticProperties.count(name) > 0) {
        return;
    }
    if (NotFoundStaticProperties.count(name) == 0) {
        if (LookUpMember(PropertyLookup, name, true) || LookUpMember(NativePropertyLookup, name, true)) {
            FoundStaticProperties.insert(name);
            return;
        }
        NotFoundStaticProperties.insert(name);
    }
    Report(name, expression.LineNumber, expression.Pos, PhpIdentifierLintResultClass::UNKNOWN_PROPERTY);
}

// Arguments are whole expressions, and the variables and calls inside them come back to
// CheckVariable through the base class's walk.
void PhpIdentifierLintClass::CheckArguments(const dabrin::VariablePropertyClass& property) {
    for (dabrin::ExpressionClass* argument : property.CallArguments) {
        CheckExpression(argument);
    }
}

// For User::find(load())->save() the order is class User, method find, function load, method save.
void PhpIdentifierLintClass::CheckVariable(dabrin::VariableClass* variable) {
    if (!variable || variable->ChainList.empty() || IsFull()) {
        return;
    }
    const std::vector<dabrin::VariablePropertyClass>& chain = variable->ChainList;
    if (chain[0].IsFunction) {
        CheckFunctionName(chain[0].Name, *variable);
        CheckArguments(chain[0]);
    } else if (!chain[0].Name.startsWith(UnicodeString("$")) && chain.size() > 1) {
        // A name with no further link is left alone, since nothing after it shows that it is a
        // class.
        CheckClassName(chain[0].Name, variable->LineNumber, variable->Pos);
    }
    for (size_t link = 1; link < chain.size(); ++link) {
        const dabrin::VariablePropertyClass& property = chain[link];
        if (property.IsFunction) {
            CheckMethodName(*variable, link);
            CheckArguments(property);
        } else if (property.IsArrayAccess) {
            CheckExpression(property.ArrayIndex);
        } else if (property.IsStatic) {
            CheckPropertyName(property, *variable);
        }
    }
}

void PhpIdentifierLintClass::ClassFound(const UnicodeString&, const UnicodeString&, const UnicodeString&,
                                        const UnicodeString& baseClassName, const UnicodeString& implementsList,
                                        const UnicodeString&, int lineNumber) {
    // The callback gives a line but no offset, so findings from a class header carry position 0.
    CheckClassName(baseClassName, lineNumber, 0);
    UnicodeString name;
    // The loop runs one step past the end and sees a comma there, which flushes the last name.
    // With "A, B", the comma checks A, the space finds an empty name, and step 4 checks B.
    for (int32_t i = 0; i <= implementsList.length(); ++i) {
        const char16_t c = i < implementsList.length() ? implementsList.charAt(i) : u',';
        if (c == u',' || c == u' ') {
            if (!name.isEmpty()) {
                CheckClassName(name, lineNumber, 0);
            }
            name.remove();
        } else {
            name.append(c);
        }
    }
}

// A "use" may import a class or a whole namespace, so it is reported only when the name is
// neither.
void PhpIdentifierLintClass::NamespaceUseFound(const UnicodeString& namespaceName, const UnicodeString&,
                                               int lineNumber, int startingPos) {
    if (!IsFull() && !IsKnownClass(namespaceName) && !LookUp(NamespaceLookup, namespaceName)) {
        Report(namespaceName, lineNumber, startingPos, PhpIdentifierLintResultClass::UNKNOWN_CLASS);
    }
}

void PhpIdentifierLintClass::MethodFound(const UnicodeString&, const UnicodeString& className, const UnicodeString&,
                                         const UnicodeString&, const UnicodeString&, const UnicodeString&, int,
                                         bool, int, bool) {
    // The method_exists exemption ends with the function it was seen in, and later self-calls are
    // compared with this class.
    HasMethodExists = false;
    CurrentClass = className;
}

void PhpIdentifierLintClass::FunctionFound(const UnicodeString&, const UnicodeString&, const UnicodeString&,
                                           const UnicodeString&, const UnicodeString&, int, bool) {
    HasMethodExists = false;
    CurrentClass.remove();
}

void PhpIdentifierLintClass::ExpressionInstanceOfOperationFound(dabrin::InstanceOfOperationClass* expression) {
    // This override replaces the base handler, so that handler has to be called explicitly or its
    // work on the expression would be lost.
    AnyExpressionObserverClass::ExpressionInstanceOfOperationFound(expression);
    CheckClassName(expression->ClassName, expression->LineNumber, expression->Pos);
}

// The base handler is not called, so the arguments are walked here. For methods chained onto the
// new object only the arguments are checked, not the method names.
void PhpIdentifierLintClass::ExpressionNewInstanceFound(dabrin::NewInstanceExpressionClass* expression) {
    for (dabrin::ExpressionClass* argument : expression->CallArguments) {
        CheckExpression(argument);
    }
    CheckClassName(expression->ClassName, expression->LineNumber, expression->Pos);
    for (const dabrin::VariablePropertyClass& property : expression->ChainList) {
        CheckArguments(property);
    }
}

}  // namespace qvn
