// The full grammars' variables, chains and expressions.

#include "parser/full_parser_observer.h"
#include "tree/rooms.h"

#include <dabrin/token.h>

#include <unicode/uchar.h>

#include <iterator>
#include <utility>

namespace dabrin {

namespace {

// The expression entries of a list, in order; other statements are skipped.
// makeRoom(arguments, size) gives the empty vector room for the list's size.
template <typename MakeRoom>
std::vector<ExpressionClass*> ExpressionsOf(const StatementListClass* list, MakeRoom makeRoom) {
    std::vector<ExpressionClass*> arguments;
    if (!list) {
        return arguments;
    }
    // The list's size is an upper bound, as entries that are not expressions are skipped below.
    makeRoom(arguments, list->Size());
    for (unsigned i = 0; i < list->Size(); ++i) {
        if (list->TypeAt(i) == StatementClass::EXPRESSION) {
            arguments.push_back(static_cast<ExpressionClass*>(list->At(i)));
        }
    }
    return arguments;
}

// A null list gives an empty vector, so callers can pass an optional list without testing it
// first.
std::vector<ExpressionClass*> Arguments(const StatementListClass* list) {
    return ExpressionsOf(list, [](std::vector<ExpressionClass*>& arguments, size_t size) { arguments.reserve(size); });
}

// The arguments of a call: Arguments in a room that the call's link keeps.
std::vector<ExpressionClass*> CallArguments(const StatementListClass* list) {
    return ExpressionsOf(list, TakeArgumentRoom);
}

// Line and position of the last argument, or 0 and 0 without arguments.
void TakeLastArgumentPlace(ExpressionClass& target, const std::vector<ExpressionClass*>& arguments) {
    target.LineNumber = arguments.empty() ? 0 : arguments.back()->LineNumber;
    target.Pos = arguments.empty() ? 0 : arguments.back()->Pos;
}

// A null source leaves the target's place as it was. Callers that take the place of the first
// usable entry rely on this together with their test for LineNumber 0.
void TakePlace(ExpressionClass& target, const ExpressionClass* source) {
    if (source) {
        target.LineNumber = source->LineNumber;
        target.Pos = source->Pos;
    }
}

void TakePlace(ExpressionClass& target, const SemanticValueClass* token) {
    if (token) {
        target.LineNumber = token->LineNumber;
        target.Pos = token->Pos;
    }
}

// A link with the name, arguments and call and static flags of source, without
// an array access; takes over source's name and arguments.
VariablePropertyClass CallLink(VariablePropertyClass& source) {
    // IsArrayAccess and ArrayIndex are not carried over, so the new link keeps their defaults even
    // when source had an index.
    VariablePropertyClass link;
    link.Name = std::move(source.Name);
    link.CallArguments = std::move(source.CallArguments);
    link.IsFunction = source.IsFunction;
    link.IsStatic = source.IsStatic;
    return link;
}

// What VariableClass::Copy gives, taken from a variable node that the grammar
// passes to one action only and that no other node points at: its texts and
// links move instead of being copied.
void TakeVariable(VariableClass& target, VariableClass& source) {
    // The qualified call runs only the base class's Copy; the fields that VariableClass adds
    // follow one by one. Afterwards source's texts and chain are moved from, so a caller must read
    // what it needs of them before this call.
    target.ExpressionClass::Copy(source);
    target.Comment = std::move(source.Comment);
    target.DeclaredType = std::move(source.DeclaredType);
    target.ChainList = std::move(source.ChainList);
    target.IsReference = source.IsReference;
    target.IsIndirect = source.IsIndirect;
}

// A null pointer is not an empty expression and gives false; a caller that treats both alike has
// to cover null itself, as VariableAppendArrayOffset does.
bool IsEmptyExpression(const ExpressionClass* expression) {
    return expression && expression->Type == StatementClass::EXPRESSION &&
           expression->ExpressionType == ExpressionClass::UNKNOWN;
}

// Counts the calls of the global functions named (either of two names) among
// the expressions of a body, closures included, with PHP's fallback for
// unqualified names.
class GlobalCallCounterClass : public AnyExpressionObserverClass {
public:
    // Builder and both names are kept as references, so they must outlive the counter.
    // HasVariableArguments passes itself and two static strings.
    GlobalCallCounterClass(const FullParserObserverClass& builder, const icu::UnicodeString& name,
                           const icu::UnicodeString& otherName)
        : Builder(builder), Name(name), OtherName(otherName) {}

    int Count = 0;

    // The type test has to come before the cast. A call adds one at most, whichever of the two
    // names it matches.
    void AnyExpressionFound(ExpressionClass* expression) override {
        if (expression->ExpressionType != ExpressionClass::VARIABLE) return;
        auto* variable = static_cast<VariableClass*>(expression);
        if (Builder.CallsGlobalFunction(variable, Name) || Builder.CallsGlobalFunction(variable, OtherName)) {
            ++Count;
        }
    }

private:
    const FullParserObserverClass& Builder;
    const icu::UnicodeString& Name;
    const icu::UnicodeString& OtherName;
};

}  // namespace

// Tells whether the chain begins with a call of the global function `name`, which must be given
// without a namespace. Only the first link is looked at, so a method call further along the chain,
// as in `$a->f()`, does not match.
bool FullParserObserverClass::CallsGlobalFunction(const VariableClass* variable,
                                                  const icu::UnicodeString& name) const {
    if (!variable || variable->ChainList.empty() || !variable->ChainList.front().IsFunction) {
        return false;
    }
    const icu::UnicodeString& called = variable->ChainList.front().Name;
    // Without a separator this is -1, so the comparison below starts at 0 and covers the whole
    // name. For "\A\f" it is 2, and only the "f" from index 3 on is compared.
    const int32_t separator = called.lastIndexOf(u'\\');
    // The last segment compared in place, without a copy of it.
    if (called.caseCompare(separator + 1, called.length() - separator - 1, name, U_FOLD_CASE_DEFAULT) != 0) {
        return false;
    }
    // "f" or "\f": the global function itself; "\A\f" only when written "f".
    return separator <= 0 || UnqualifiedCalls.count(variable) > 0;
}

// Tells whether the body calls func_get_arg or func_get_args. The answer depends on
// NoteArgumentListCall having seen each such call when its node was built, so the body must be
// complete before this is asked.
bool FullParserObserverClass::HasVariableArguments(StatementListClass* statements) {
    if (!statements) {
        return false;
    }
    // NoteArgumentListCall counts every call that could match. At zero the walk over the body
    // could find nothing and is skipped.
    if (ArgumentListCalls == 0) {
        return false;
    }
    static const icu::UnicodeString getArg = UNICODE_STRING_SIMPLE("func_get_arg");
    static const icu::UnicodeString getArgs = UNICODE_STRING_SIMPLE("func_get_args");
    GlobalCallCounterClass counter(*this, getArg, getArgs);
    // Arguments picks the body's own expression statements; the counter's CheckExpression then
    // reports the expressions it finds through AnyExpressionFound.
    for (ExpressionClass* expression : Arguments(statements)) {
        counter.CheckExpression(expression);
    }
    return counter.Count > 0;
}

// A cheap filter for HasVariableArguments. Counting too much only costs a walk, since
// CallsGlobalFunction makes the exact test later, but a missed call would make the answer wrongly
// false. Call it once the first link has both its name and its IsFunction flag, as it returns
// early without them.
void FullParserObserverClass::NoteArgumentListCall(const VariableClass& call) {
    if (call.ChainList.empty() || !call.ChainList.front().IsFunction) return;
    const icu::UnicodeString& called = call.ChainList.front().Name;
    // Most names are too short or end in another letter: no search for them.
    const int32_t size = called.length();
    // "func_get_arg" has 12 letters and "func_get_args" 13, so a shorter name, with or without a
    // namespace, can be neither.
    if (size < 12) return;
    // Folding the case lets "FUNC_GET_ARGS" pass, since PHP function names ignore case.
    const UChar32 last = u_foldCase(called.charAt(size - 1), U_FOLD_CASE_DEFAULT);
    if (last != u'g' && last != u's') return;
    static const icu::UnicodeString getArg = UNICODE_STRING_SIMPLE("func_get_arg");
    // "\A\func_get_args" has its last separator at 2, so start is 3 and length 16 - 3 = 13. A name
    // without a separator gives -1 + 1 = 0 and is taken whole.
    const int32_t start = called.lastIndexOf(u'\\') + 1;
    const int32_t length = called.length() - start;
    // Only the first 12 units are compared, so one string serves both names. A 13-letter name such
    // as "func_get_argg" passes too, which merely raises the count. The namespace is ignored here
    // as well.
    if ((length == 12 || length == 13) && called.caseCompare(start, 12, getArg, U_FOLD_CASE_DEFAULT) == 0) {
        ++ArgumentListCalls;
    }
}

// ---------------------------------------------------------------- variables and chains

VariableClass* FullParserObserverClass::VariableStart(SemanticValueClass* name, bool isReference) {
    // A name (not a $variable) is a member's, whose link a chain takes over.
    VariableClass* variable = name && name->Token == TokenClass::T_STRING ? NewPart() : NewNode<VariableClass>();
    // Without a name the variable keeps an empty chain and no place; methods that read a first
    // link test for the empty chain.
    if (name) {
        // Its first link: the token's text copied straight into it.
        AppendLink(*variable).Name = name->Lexeme;
        // Fresh and pooled variables have no comment; most tokens bring none.
        if (!name->Comment.isEmpty()) variable->Comment = name->Comment;
        TakePlace(*variable, name);
        variable->IsReference = isReference;
    }
    return variable;
}

VariableClass* FullParserObserverClass::VariableNil() { return NewNode<VariableClass>(); }

VariableClass* FullParserObserverClass::VariablePartNil() { return NewPart(); }

// Only the flag changes: the chain stays as it is, and the same node goes back to the grammar.
VariableClass* FullParserObserverClass::VariableMakeIndirect(VariableClass* variable) {
    variable->IsIndirect = true;
    return variable;
}

VariableClass* FullParserObserverClass::VariableAppendArrayOffset(VariableClass* variable, ExpressionClass* index) {
    VariablePropertyClass link;
    link.IsArrayAccess = true;
    // A null index and an empty expression, as in `$a[]`, are both stored as null, so later code
    // has one case to test. The offset becomes a link of its own without a name: `$a[1]` has two
    // links, the name and the index.
    link.ArrayIndex = IsEmptyExpression(index) ? nullptr : index;
    variable->ChainList.push_back(std::move(link));
    return variable;
}

VariableClass* FullParserObserverClass::VariableAppendToChain(VariableClass* variable, VariableClass* tail) {
    // Only the tail's first link is taken; further links would be dropped. A null or empty tail
    // leaves the chain unchanged.
    if (tail && !tail->ChainList.empty()) {
        // The tail is a part the grammar has no further use for.
        variable->ChainList.push_back(std::move(tail->ChainList.front()));
    }
    return variable;
}

VariableClass* FullParserObserverClass::VariableAppendToChain(VariableClass* variable, VariableClass* callPart,
                                                              SemanticValueClass*) {
    if (variable && callPart && !variable->ChainList.empty() && !callPart->ChainList.empty()) {
        // The call is merged into the last link instead of becoming a new one. With links `$a` and
        // `b` and a call part holding (1), the link `b` keeps its name and gains the argument and
        // the call flag; the chain still has two links.
        VariablePropertyClass& last = variable->ChainList.back();
        // The call part is the grammar's piece of this chain: its arguments move.
        VariablePropertyClass& call = callPart->ChainList.front();
        last.CallArguments = std::move(call.CallArguments);
        last.IsFunction = call.IsFunction;
        last.IsArrayAccess = call.IsArrayAccess;
        last.ArrayIndex = call.ArrayIndex;
        last.IsStatic = false;
        // Must follow the merge, which sets IsFunction. The test reads the first link, so this
        // call counts only if the chain begins with the function itself.
        NoteArgumentListCall(*variable);
    }
    return variable;
}

// Joins the pieces of one chain onto base in source order: the property, its call with whatever
// follows the call, then the rest. Each part may be null, but base must not be when there is a
// part to append. A call part without a property is ignored.
VariableClass* FullParserObserverClass::VariableMake(VariableClass* base, VariableClass* property,
                                                     VariableClass* callPart, VariableClass* rest) {
    if (property && callPart && !property->ChainList.empty() && !callPart->ChainList.empty()) {
        // The call part's first link holds the arguments and flags, the property's first link the
        // name; together they make one link. For `->b(1)` that is a link named `b` with one
        // argument. CallLink also brings the call part's own name, which the next line replaces.
        VariablePropertyClass link = CallLink(callPart->ChainList.front());
        link.Name = std::move(property->ChainList.front().Name);
        // The parts are the grammar's pieces of this one chain: their links move.
        base->ChainList.push_back(std::move(link));
        // Starts at the second link because the first was merged above; adding it again would
        // repeat the call. With a single link the range is empty.
        base->ChainList.insert(base->ChainList.end(), std::make_move_iterator(callPart->ChainList.begin() + 1),
                               std::make_move_iterator(callPart->ChainList.end()));
    } else if (property) {
        // Reached without a usable call part: the property's links are appended unchanged.
        base->ChainList.insert(base->ChainList.end(), std::make_move_iterator(property->ChainList.begin()),
                               std::make_move_iterator(property->ChainList.end()));
    }
    if (rest) {
        base->ChainList.insert(base->ChainList.end(), std::make_move_iterator(rest->ChainList.begin()),
                               std::make_move_iterator(rest->ChainList.end()));
    }
    return base;
}

VariableClass* FullParserObserverClass::VariableMakeAndAppendFunctionCall(StatementListClass* args,
                                                                          bool isFunction) {
    // The call's link goes to the chain it follows.
    VariableClass* variable = NewPart();
    // The link made here has an empty name. VariableMake supplies the property's name, and
    // VariableAppendToChain puts the arguments into a link that already has one.
    std::vector<ExpressionClass*> arguments = CallArguments(args);
    // The place must be read before the arguments are moved in the next line; from an emptied
    // vector it would come out as 0 and 0.
    TakeLastArgumentPlace(*variable, arguments);
    variable->AppendToChain(icu::UnicodeString(), std::move(arguments), isFunction, false);
    return variable;
}

VariableClass* FullParserObserverClass::VariableMakeFunctionCall(QualifiedNameClass* name, StatementListClass* args,
                                                                 int line) {
    VariableClass* variable = NewNode<VariableClass>();
    variable->LineNumber = line;
    variable->Pos = name->Pos;
    if (!name->Comment.isEmpty()) variable->Comment = name->Comment;  // a fresh node has none
    // The reference points into the variable's chain, so nothing may be appended to the chain
    // while `link` is in use.
    VariablePropertyClass& link = AppendLink(*variable);
    const bool ownName = QualifyInto(*name, link.Name);
    link.CallArguments = CallArguments(args);
    link.IsFunction = true;
    // Needs both the qualified name and IsFunction, which the lines above set.
    NoteArgumentListCall(*variable);
    // Only a name that qualifying put in a namespace needs the fallback;
    // CallsGlobalFunction asks for no other (most calls, in global code,
    // whose name stands for itself and holds no "\\").
    if (!ownName && !name->IsAbsolute && name->Names.size() == 1 &&
        variable->ChainList.front().Name.lastIndexOf(u'\\') > 0) {
        // In namespace A a call written `f()` is stored as "\A\f", with its last separator at 2,
        // and PHP falls back to the global f if A has none. The stored name no longer shows how
        // the call was written, so the node's address is recorded for CallsGlobalFunction.
        UnqualifiedCalls.insert(variable);
    }
    return variable;
}

VariableClass* FullParserObserverClass::VariableMakeFunctionCallFromAbsoluteNamespace(QualifiedNameClass* name,
                                                                                      StatementListClass* args,
                                                                                      int) {
    // This changes the name node itself and has to precede ToSignature below, which reads it.
    name->MakeAbsolute();
    VariableClass* variable = NewNode<VariableClass>();
    std::vector<ExpressionClass*> arguments = CallArguments(args);
    TakeLastArgumentPlace(*variable, arguments);
    variable->AppendToChain(name->ToSignature(), std::move(arguments), true, false);
    NoteArgumentListCall(*variable);
    return variable;
}

VariableClass* FullParserObserverClass::VariableMakeFunctionCallFromDeclaredNamespace(QualifiedNameClass* name,
                                                                                      StatementListClass* args,
                                                                                      int) {
    VariableClass* variable = NewNode<VariableClass>();
    std::vector<ExpressionClass*> arguments = CallArguments(args);
    // Taken while `arguments` is still filled; it is moved into the link further down.
    TakeLastArgumentPlace(*variable, arguments);
    VariablePropertyClass& link = AppendLink(*variable);
    // A call written `namespace\f()` has no fallback in PHP. It is therefore not put in
    // UnqualifiedCalls, and "\A\f" made here does not count as a call of the global f.
    QualifyInto(*name, link.Name);
    link.CallArguments = std::move(arguments);
    link.IsFunction = true;
    NoteArgumentListCall(*variable);
    return variable;
}

VariableClass* FullParserObserverClass::VariableMakeStaticMethodCall(QualifiedNameClass* cls,
                                                                     SemanticValueClass* method,
                                                                     StatementListClass* args, int line) {
    VariableClass* variable = NewNode<VariableClass>();
    variable->LineNumber = line;
    variable->Pos = cls->Pos;
    // The class name becomes the first link, without the call flag, and the method the second,
    // flagged as call and static. As the first link is no function call, NoteArgumentListCall
    // would have nothing to count and is not asked.
    QualifyInto(*cls, AppendLink(*variable).Name);
    // Without a method the chain ends at the class name, and the arguments are not used.
    if (method) {
        variable->AppendToChain(method->Lexeme, CallArguments(args), true, true);
    }
    return variable;
}

VariableClass* FullParserObserverClass::VariableMakeStaticMethodCall(QualifiedNameClass* cls,
                                                                     VariableClass* method,
                                                                     StatementListClass* args, int line) {
    VariableClass* variable = NewNode<VariableClass>();
    variable->LineNumber = line;
    variable->Pos = cls->Pos;
    QualifyInto(*cls, AppendLink(*variable).Name);
    if (method && !method->ChainList.empty()) {
        // Only the name of the method variable's first link is used, as for `A::$m()`. It is
        // copied, so the method node stays intact.
        variable->AppendToChain(method->ChainList.front().Name, CallArguments(args), true, true);
    }
    return variable;
}

VariableClass* FullParserObserverClass::VariableStartStaticMember(QualifiedNameClass* cls, VariableClass* member) {
    VariableClass* variable = NewNode<VariableClass>();
    if (cls && member) {
        // The place is the member's, whereas the static method calls above use the line they are
        // given and the class name's position.
        TakePlace(*variable, member);
        QualifyInto(*cls, AppendLink(*variable).Name);
        // Only a member of exactly one link is added; with an empty or longer chain the variable
        // names just the class.
        if (member->ChainList.size() == 1) {
            variable->AppendToChain(member->ChainList.front().Name, {}, false, true);
        }
    }
    return variable;
}

VariableClass* FullParserObserverClass::ExpressionMakeClassConstant(QualifiedNameClass* cls,
                                                                    SemanticValueClass* constant) {
    VariableClass* variable = NewNode<VariableClass>();
    // A missing constant gives an empty name, so the node is built either way.
    variable->ToStaticFunctionCall(Qualify(*cls), constant ? constant->Lexeme : icu::UnicodeString(), false);
    variable->LineNumber = cls->LineNumber;
    variable->Pos = cls->Pos;
    return variable;
}

// Without a name the node has an empty chain and no place. Static variables are built in the same
// way, so a change here affects both.
VariableClass* FullParserObserverClass::ExpressionMakeGlobalVariable(SemanticValueClass* name) {
    VariableClass* variable = NewNode<VariableClass>();
    if (name) {
        variable->AppendToChain(name->Lexeme);
        TakePlace(*variable, name);
    }
    return variable;
}

VariableClass* FullParserObserverClass::ExpressionMakeStaticVariable(SemanticValueClass* name) {
    return ExpressionMakeGlobalVariable(name);
}

StatementListClass* FullParserObserverClass::GlobalVariablesStatementMake(StatementListClass* vars) {
    GlobalVariableStatementClass* statement = Own(new (Arena) GlobalVariableStatementClass());
    for (ExpressionClass* expression : Arguments(vars)) {
        // The type test guards the cast below. Entries of other types are left out of the
        // statement.
        if (expression->ExpressionType == ExpressionClass::VARIABLE) {
            statement->Variables.push_back(static_cast<VariableClass*>(expression));
        }
    }
    return InList(statement);
}

StatementListClass* FullParserObserverClass::StaticVariablesStatementMake(StatementListClass* vars) {
    StaticVariableStatementClass* statement = Own(new (Arena) StaticVariableStatementClass());
    for (ExpressionClass* expression : Arguments(vars)) {
        // As for global variables, only plain variable nodes are recorded, and the order of the
        // list is kept.
        if (expression->ExpressionType == ExpressionClass::VARIABLE) {
            statement->Variables.push_back(static_cast<VariableClass*>(expression));
        }
    }
    return InList(statement);
}

// ---------------------------------------------------------------- expressions

ExpressionClass* FullParserObserverClass::ExpressionNil() { return NewNode<ExpressionClass>(); }

ExpressionClass* FullParserObserverClass::ExpressionMakeScalar(SemanticValueClass* token) {
    ScalarExpressionClass* scalar = NewNode<ScalarExpressionClass>();
    // Without a token the scalar is returned with neither a value nor a place.
    if (token) {
        TakePlace(*scalar, token);
        scalar->Value = token->Lexeme;
    }
    return scalar;
}

ExpressionClass* FullParserObserverClass::ExpressionMakeScalar(ExpressionClass* expression) {
    ScalarExpressionClass* scalar = NewNode<ScalarExpressionClass>();
    // Only the place is taken from the expression; Value is not set here.
    TakePlace(*scalar, expression);
    return scalar;
}

ExpressionClass* FullParserObserverClass::ExpressionMakeScalarFromConstant(QualifiedNameClass* name) {
    ScalarExpressionClass* scalar = NewNode<ScalarExpressionClass>();
    scalar->LineNumber = name->LineNumber;
    scalar->Pos = name->Pos;
    // The name is stored by its signature without going through Qualify, so the current namespace
    // is not applied.
    scalar->Value = name->ToSignature();
    return scalar;
}

ArrayPairExpressionClass* FullParserObserverClass::NewArrayPair(ExpressionClass* key, ExpressionClass* value) {
    ArrayPairExpressionClass* pair = NewNode<ArrayPairExpressionClass>();
    pair->Key = key;
    pair->Value = value;
    // An entry without a key, such as the 5 in `[5]`, takes its value's place. If both are null
    // the pair's place stays unset.
    TakePlace(*pair, key ? key : value);
    return pair;
}

// Starts a new list with its first pair; ArrayPairAppend adds the following pairs to that same
// list.
StatementListClass* FullParserObserverClass::ExpressionMakeArrayPair(ExpressionClass* key, ExpressionClass* value) {
    return StatementListMake()->Push(NewArrayPair(key, value));
}

StatementListClass* FullParserObserverClass::ArrayPairAppend(StatementListClass* list, ExpressionClass* key,
                                                             ExpressionClass* value) {
    return list->Push(NewArrayPair(key, value));
}

namespace {

// An array takes the place of its first element; only pairs are its elements.
void AddArrayElement(ArrayExpressionClass& array, StatementClass* element) {
    // At and the vector hand out plain statements, so this test must come before the cast.
    if (element->Type != StatementClass::EXPRESSION) return;
    auto* expression = static_cast<ExpressionClass*>(element);
    if (array.LineNumber == 0) {
        TakePlace(array, expression);
    }
    if (expression->ExpressionType == ExpressionClass::ARRAY_PAIR) {
        array.ArrayPairs.push_back(static_cast<ArrayPairExpressionClass*>(expression));
    }
}

}  // namespace

ExpressionClass* FullParserObserverClass::ExpressionMakeArray(StatementListClass* pairs) {
    ArrayExpressionClass* array = NewNode<ArrayExpressionClass>();
    // A null list gives an array without pairs.
    const unsigned size = pairs ? pairs->Size() : 0;
    array->ArrayPairs.reserve(size);
    for (unsigned i = 0; i < size; ++i) {
        AddArrayElement(*array, pairs->At(i));
    }
    return array;
}

ExpressionClass* FullParserObserverClass::ExpressionMakeArray(const std::vector<StatementClass*>& elements,
                                                              size_t first) {
    ArrayExpressionClass* array = NewNode<ArrayExpressionClass>();
    // `first` must not exceed the size, or the unsigned subtraction wraps round to a huge number.
    // With 5 elements and first 2, room is made for 3 and the elements 0 and 1 are left alone.
    array->ArrayPairs.reserve(elements.size() - first);
    for (size_t i = first; i < elements.size(); ++i) {
        AddArrayElement(*array, elements[i]);
    }
    return array;
}

NewInstanceExpressionClass* FullParserObserverClass::ExpressionMakeNewInstanceCall(QualifiedNameClass* cls,
                                                                                   StatementListClass* args) {
    NewInstanceExpressionClass* instance = NewNode<NewInstanceExpressionClass>();
    // The place is that of the class name; AssignmentExpressionFromNewFound uses the destination's
    // instead.
    instance->LineNumber = cls->LineNumber;
    instance->Pos = cls->Pos;
    QualifyInto(*cls, instance->ClassName);
    instance->AddStatementsAsArguments(args);
    return instance;
}

ExpressionClass* FullParserObserverClass::NewInstanceAppendToChain(ExpressionClass* expression,
                                                                   VariableClass* variable) {
    // For expressions of another type the variable is ignored and the expression comes back
    // unchanged.
    if (expression->ExpressionType == ExpressionClass::NEW_INSTANCE) {
        static_cast<NewInstanceExpressionClass*>(expression)->AddToChain(variable);
    }
    return expression;
}

ExpressionClass* FullParserObserverClass::AssignmentExpressionFromExpressionFound(VariableClass* destination,
                                                                                  ExpressionClass* value) {
    AssignmentExpressionClass* assignment = NewNode<AssignmentExpressionClass>();
    TakePlace(*assignment, destination);
    // Destination is held by value, so the variable's contents move into it. The destination node
    // must not be null and must not be used as a variable afterwards.
    TakeVariable(assignment->Destination, *destination);
    assignment->Expression = value;
    return assignment;
}

ExpressionClass* FullParserObserverClass::AssignmentExpressionFromVariableFound(VariableClass* destination,
                                                                                VariableClass* source) {
    // Only the destination is emptied. The source stays a whole node, which the assignment points
    // at as its value.
    return AssignmentExpressionFromExpressionFound(destination, source);
}

ExpressionClass* FullParserObserverClass::AssignmentExpressionFromNewFound(VariableClass* destination,
                                                                           QualifiedNameClass* cls,
                                                                           StatementListClass* args) {
    AssignmentExpressionClass* assignment = NewNode<AssignmentExpressionClass>();
    NewInstanceExpressionClass* instance = NewNode<NewInstanceExpressionClass>();
    // Object and assignment both take the destination's place.
    TakePlace(*instance, destination);
    QualifyInto(*cls, instance->ClassName);
    instance->AddStatementsAsArguments(args);
    TakePlace(*assignment, destination);
    TakeVariable(assignment->Destination, *destination);
    assignment->Expression = instance;
    return assignment;
}

ExpressionClass* FullParserObserverClass::ExpressionMakeAsAssignmentExpression(VariableClass* variable) {
    AssignmentExpressionClass* assignment = NewNode<AssignmentExpressionClass>();
    TakePlace(*assignment, variable);
    // The variable is a target without a written value, so an expression with no content stands in
    // for it, in the variable's scope and at its place. The assignment thus has a value node to
    // point at.
    ExpressionClass* value = Own(new (Arena) ExpressionClass(variable->Scope));
    TakePlace(*value, variable);
    TakeVariable(assignment->Destination, *variable);
    assignment->Expression = value;
    return assignment;
}

ExpressionClass* FullParserObserverClass::ForeachValueOf(VariableClass* source, ExpressionClass* key,
                                                         ExpressionClass* value) {
    // The value is marked if it is an assignment, otherwise the key is tried. Either may be null.
    // ElementOf ties the target to the variable that is looped over, and the value is returned
    // whichever of the two was marked.
    ExpressionClass* target = value && value->ExpressionType == ExpressionClass::ASSIGNMENT ? value : key;
    if (target && target->ExpressionType == ExpressionClass::ASSIGNMENT) {
        static_cast<AssignmentExpressionClass*>(target)->ElementOf = source;
    }
    return value;
}

ExpressionClass* FullParserObserverClass::ExpressionMakeAssignmentList(StatementListClass* vars,
                                                                       ExpressionClass* value) {
    AssignmentListExpressionClass* assignment = NewNode<AssignmentListExpressionClass>();
    assignment->Expression = value;
    for (ExpressionClass* expression : Arguments(vars)) {
        // The first entry with a line gives the place, even if it is not kept as a destination.
        if (assignment->LineNumber == 0) {
            TakePlace(*assignment, expression);
        }
        // In `list($a, $b->c)` the first has one link and is kept, while the second has two and is
        // skipped. The kept variables are copied, not moved, so their nodes stay usable.
        if (expression->ExpressionType == ExpressionClass::VARIABLE &&
            static_cast<VariableClass*>(expression)->ChainList.size() <= 1) {
            assignment->Destinations.push_back(*static_cast<VariableClass*>(expression));
        }
    }
    return assignment;
}

ExpressionClass* FullParserObserverClass::ExpressionAssignmentCompoundOperation(int op, VariableClass* destination,
                                                                                ExpressionClass* value) {
    AssignmentCompoundExpressionClass* assignment = NewNode<AssignmentCompoundExpressionClass>();
    TakePlace(*assignment, destination);
    assignment->Operator = op;
    TakeVariable(assignment->Destination, *destination);
    // `$a += 2` keeps the operator and the 2 apart; it is not rewritten as an assignment of `$a +
    // 2`.
    assignment->RightOperand = value;
    return assignment;
}

ExpressionClass* FullParserObserverClass::ExpressionBinaryOperation(int op, ExpressionClass* left,
                                                                    ExpressionClass* right) {
    BinaryOperationClass* operation = NewNode<BinaryOperationClass>();
    // The operation begins where its left operand does, so in `$a + $b` it has the place of `$a`.
    // The operands are kept as pointers to their nodes, not copied.
    TakePlace(*operation, left);
    operation->LeftOperand = left;
    operation->Operator = op;
    operation->RightOperand = right;
    return operation;
}

ExpressionClass* FullParserObserverClass::ExpressionUnaryOperation(int op, ExpressionClass* operand) {
    UnaryOperationClass* operation = NewNode<UnaryOperationClass>();
    // The place is the operand's, as the operator arrives only as a token number without a
    // position.
    TakePlace(*operation, operand);
    operation->Operator = op;
    operation->Operand = operand;
    return operation;
}

ExpressionClass* FullParserObserverClass::ExpressionUnaryVariableOperation(int op, VariableClass* variable) {
    UnaryVariableOperationClass* operation = NewNode<UnaryVariableOperationClass>();
    TakePlace(*operation, variable);
    operation->Operator = op;
    // Unlike Operand above, Variable is held by value. The node's contents move into it, so `$i`
    // in `$i++` must not be used through its old node afterwards.
    TakeVariable(operation->Variable, *variable);
    return operation;
}

ExpressionClass* FullParserObserverClass::ExpressionTernaryOperation(ExpressionClass* condition,
                                                                     ExpressionClass* whenTrue,
                                                                     ExpressionClass* whenFalse) {
    TernaryOperationClass* operation = NewNode<TernaryOperationClass>();
    // The whole operation takes the condition's place; the two branches are stored as given, null
    // included.
    TakePlace(*operation, condition);
    operation->Condition = condition;
    operation->TrueValue = whenTrue;
    operation->FalseValue = whenFalse;
    return operation;
}

ExpressionClass* FullParserObserverClass::ExpressionInstanceOfOperation(ExpressionClass* expression,
                                                                        QualifiedNameClass* cls) {
    InstanceOfOperationClass* operation = NewNode<InstanceOfOperationClass>();
    TakePlace(*operation, expression);
    operation->Expression = expression;
    // The class name is qualified when the node is built, so ClassName holds the resolved name and
    // not the one written.
    QualifyInto(*cls, operation->ClassName);
    return operation;
}

ExpressionClass* FullParserObserverClass::ExpressionMakeClosure(ParametersListClass* params,
                                                                StatementListClass* lexicalVars,
                                                                StatementListClass* body, SemanticValueClass* open,
                                                                SemanticValueClass* close) {
    ClosureExpressionClass* closure = NewNode<ClosureExpressionClass>();
    // Both tokens must be present: these positions mark the extent of the closure, and `open` also
    // gives the parameters their place.
    closure->StartingPos = open->Pos;
    closure->EndingPos = close->Pos;
    for (unsigned i = 0; i < params->GetCount(); ++i) {
        icu::UnicodeString name, type;
        params->Param(i, name, type);
        VariableClass* parameter = NewNode<VariableClass>();
        // The parameter list gives only texts, with a reference marked by a leading "&". For "&$a"
        // the flag is set and the sign removed, leaving "$a" as the name.
        parameter->IsReference = name.startsWith(icu::UnicodeString(u'&'));
        if (parameter->IsReference) {
            name.remove(0, 1);
        }
        // Param gives no position, so every parameter gets the place of the opening token.
        TakePlace(*parameter, open);
        parameter->AppendToChain(name);
        parameter->DeclaredType = type;
        closure->Parameters.push_back(parameter);
    }
    for (ExpressionClass* expression : Arguments(lexicalVars)) {
        // The closure's own place is that of its first captured variable. Without such variables
        // this method sets none, and only StartingPos and EndingPos tell where it stands.
        if (closure->LineNumber == 0) {
            TakePlace(*closure, expression);
        }
        if (expression->ExpressionType == ExpressionClass::VARIABLE) {
            closure->LexicalVars.push_back(static_cast<VariableClass*>(expression));
        }
    }
    closure->Statements.PushAll(body);
    return closure;
}

ExpressionClass* FullParserObserverClass::ClosureMake(ParametersListClass* params, StatementListClass* lexicalVars,
                                                      StatementListClass* body, SemanticValueClass* open,
                                                      SemanticValueClass* close) {
    // The node is built before the anonymous function is ended. ExpressionMakeClosure does not end
    // it, so a caller using that method directly has to see to this itself.
    ExpressionClass* closure = ExpressionMakeClosure(params, lexicalVars, body, open, close);
    EndAnonymousFunction();
    return closure;
}

IssetExpressionClass* FullParserObserverClass::ExpressionIsset(ExpressionClass* expression) {
    IssetExpressionClass* isset = NewNode<IssetExpressionClass>();
    isset->Expressions.push_back(expression);
    return isset;
}

IssetExpressionClass* FullParserObserverClass::ExpressionIssetMerge(IssetExpressionClass* isset,
                                                                    ExpressionClass* expression) {
    // Adds to the node that ExpressionIsset began, so `isset($a, $b)` is one node with two
    // expressions in source order.
    isset->Expressions.push_back(expression);
    return isset;
}

ExpressionClass* FullParserObserverClass::ExpressionEval(ExpressionClass* expression) {
    EvalExpressionClass* eval = NewNode<EvalExpressionClass>();
    eval->Expression = expression;
    return eval;
}

ExpressionClass* FullParserObserverClass::IncludeFound(ExpressionClass* expression, int line) {
    IncludeExpressionClass* include = NewNode<IncludeExpressionClass>();
    // The position comes from the included expression, which must not be null, while the line is
    // the one passed in.
    include->Pos = expression->Pos;
    include->Init(expression, line);
    return include;
}

}  // namespace dabrin
