/*
 * Parses one PHP file and turns the body of a target method or function into a flat list of steps,
 * which Persist writes as table rows. Build resets the state and runs the parser, whose callbacks
 * come back to this object: the scope callbacks note which method is current, and the expression
 * callbacks add steps only while InScope holds. Values pass from step to step by name, either a
 * script variable or a numbered temporary. The helpers therefore rely on order: the last step
 * added names the value just produced.
 */
#include "project_php/call_stack_class.h"

#include "project/files/file_contents.h"

#include <cstdio>
#include <string>

#include <wx/debug.h>

#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"
#include "project_php/tag_cache_class.h"

namespace qvn {

namespace {

using dabrin::ExpressionClass;
using dabrin::VariableClass;
using dabrin::VariablePropertyClass;

// The `step_type` texts, indexed by kind.
constexpr const char* kStepTypeNames[] = {"SCALAR",      "ARRAY",        "ARRAY_KEY",     "NEW_OBJECT",
                                          "ASSIGN",      "PROPERTY",     "METHOD_CALL",   "FUNCTION_CALL",
                                          "BEGIN_FUNCTION", "BEGIN_METHOD"};
// A kind inserted before BEGIN_METHOD without a name stops the build here. One added after it
// would pass, and CallStackStepTypeName would return an empty text for it, so BEGIN_METHOD has to
// stay last.
static_assert(sizeof(kStepTypeNames) / sizeof(kStepTypeNames[0]) == CallStackStepClass::BEGIN_METHOD + 1,
              "one name per step kind");

// A field with "\" and "," escaped by a backslash.
UnicodeString Escaped(const UnicodeString& field) {
    if (field.indexOf(u'\\') < 0 && field.indexOf(u',') < 0) {
        return field;
    }
    UnicodeString escaped;
    for (int32_t i = 0; i < field.length(); ++i) {
        const char16_t c = field.charAt(i);
        // The backslash is escaped as well as the comma, so that a reader can tell a separator
        // from text: a,b\c becomes a\,b\\c.
        if (c == u'\\' || c == u',') {
            escaped.append(u'\\');
        }
        escaped.append(c);
    }
    return escaped;
}

UnicodeString Joined(std::initializer_list<const UnicodeString*> fields,
                     const std::vector<UnicodeString>& arguments = {}) {
    // Every listed field keeps its place even when empty, so a reader can count on positions.
    // Arguments follow, each with its own comma, so a call without arguments has no trailing
    // comma. Destination $@tmp2, object $a, method load and argument $@tmp1 give
    // "$@tmp2,$a,load,$@tmp1".
    UnicodeString text;
    bool first = true;
    for (const UnicodeString* field : fields) {
        if (!first) {
            text.append(u',');
        }
        first = false;
        text.append(Escaped(*field));
    }
    for (const UnicodeString& argument : arguments) {
        text.append(u',').append(Escaped(argument));
    }
    return text;
}

// The first link's name of a variable expression with a non-empty chain.
UnicodeString FirstName(ExpressionClass* expression) {
    if (expression && expression->ExpressionType == ExpressionClass::VARIABLE) {
        const VariableClass* variable = static_cast<VariableClass*>(expression);
        if (!variable->ChainList.empty()) {
            return variable->ChainList[0].Name;
        }
    }
    return UnicodeString();
}

}  // namespace

UnicodeString CallStackStepTypeName(int type) {
    if (type < CallStackStepClass::SCALAR || type > CallStackStepClass::BEGIN_METHOD) {
        return UnicodeString();
    }
    return UnicodeString(kStepTypeNames[type]);
}

UnicodeString CallStackStepClass::TypeName() const { return CallStackStepTypeName(Type); }

UnicodeString CallStackStepClass::Expression() const {
    switch (Type) {
        case SCALAR:
            return Joined({&DestinationVariable, &ScalarValue});
        case ARRAY:
            return Joined({&DestinationVariable});
        case ARRAY_KEY:
            return Joined({&DestinationVariable, &ArrayKey});
        case NEW_OBJECT:
            return Joined({&DestinationVariable, &ClassName});
        case ASSIGN:
            // The source is empty for a variable that AddVariable met without an assignment; such
            // a row reads "$x,".
            return Joined({&DestinationVariable, &SourceVariable});
        case PROPERTY:
            return Joined({&DestinationVariable, &ObjectName, &PropertyName});
        case METHOD_CALL:
            return Joined({&DestinationVariable, &ObjectName, &MethodName}, CallArguments);
        case FUNCTION_CALL:
            // AddFunctionCall sets no ObjectName, so the second field is empty: strlen($x) gives
            // "$@tmp1,,strlen,$x" when it takes the first temporary.
            return Joined({&DestinationVariable, &ObjectName, &FunctionName}, CallArguments);
        case BEGIN_FUNCTION:
            return Joined({&FunctionName});
        case BEGIN_METHOD:
            return Joined({&ClassName, &MethodName});
    }
    return UnicodeString();
}

CallStackClass::CallStackClass(TagCacheClass& tagCache) : TagCache(tagCache) {
    WalkNested = false;
    // The parser calls back into this very object, so the object must stay at its address while a
    // scan runs.
    Parser.SetClassObserver(this);
    Parser.SetClassMemberObserver(this);
    Parser.SetFunctionObserver(this);
    Parser.SetExpressionObserver(this);
}

CallStackClass::~CallStackClass() = default;

bool CallStackClass::Build(const wxFileName& fileName, const UnicodeString& className,
                           const UnicodeString& methodName, int phpVersion, Errors& error) {
    // Everything an earlier build left is reset, so one object can build several stacks in turn.
    // Restarting the counter gives the same method the same temporary names each time. The error
    // argument is written only on failure.
    Steps.clear();
    LintResults.Clear();
    CurrentClassName.remove();
    CurrentMethodName.remove();
    CurrentFunctionName.remove();
    TemporaryCounter = 1;
    FoundScope = false;
    TargetFileName = fileName;
    TargetClassName = className;
    TargetMethodName = methodName;

    if (TagCache.IsResourceCacheEmpty()) {
        error = EMPTY_CACHE;
        return false;
    }
    Parser.SetVersion(static_cast<dabrin::Versions>(phpVersion));
    const wxString fullPath = fileName.GetFullPath();
    // Never a FIFO or device, which could block the lookup for good.
    const ReadFileResult checked = CheckFileBeforeReading(fullPath);
    // These two outcomes are logged here, but none ends the build at this point: OpenRegularFile
    // decides, and a null file leaves scanned false, which becomes PARSE_ERROR with empty
    // LintResults.
    if (checked == READ_FILE_NOT_REGULAR || checked == READ_FILE_NAME_NOT_UTF8) {
        LogReadFileFailure(checked, fullPath, true);
    }
    FILE* file = OpenRegularFile(std::string(fullPath.fn_str()));
    bool scanned = false;
    if (file) {
        scanned = Parser.ScanFile(file, WxToIcu(fullPath), LintResults);
        std::fclose(file);
    }
    // The parse's tree is not needed past the callbacks.
    CleanupStatements();
    // Tested before FoundScope because a syntax error may follow a target that was already found;
    // the steps recorded up to then stay in the list, and the caller must not use them.
    if (!scanned) {
        error = PARSE_ERROR;
        return false;
    }
    if (!FoundScope) {
        error = RESOURCE_NOT_FOUND;
        return false;
    }
    return true;
}

bool CallStackClass::Persist(soci::session& session) {
    try {
        // Deleting and inserting share one transaction. If a statement throws, the transaction is
        // rolled back on leaving the block and the earlier rows remain; an empty step list still
        // commits the deletion.
        soci::transaction transaction(session);
        session << "DELETE FROM call_stacks";
        int stepNumber = 0;
        std::string stepType;
        std::string expression;
        int sourceId = 0;
        // soci binds these variables by reference, so the loop changes their values and executes
        // the same statement again. They must be declared before the statement and outlive it.
        // Step numbers start at 0, and source_id is 0 in every row.
        soci::statement insert =
            (session.prepare << "INSERT INTO call_stacks(step_number, step_type, expression, source_id) "
                                "VALUES (?, ?, ?, ?)",
             soci::use(stepNumber), soci::use(stepType), soci::use(expression), soci::use(sourceId));
        for (const CallStackStepClass& step : Steps) {
            stepType = IcuToChar(step.TypeName());
            expression = IcuToChar(step.Expression());
            insert.execute(true);
            ++stepNumber;
        }
        transaction.commit();
        return true;
    } catch (const std::exception& e) {
        wxFAIL_MSG("qvn::CallStackClass::Persist " + SqliteErrorText(e));
    }
    return false;
}

// ---------------------------------------------------------------------------
// Scope

void CallStackClass::MethodFound(const UnicodeString&, const UnicodeString& className,
                                 const UnicodeString& methodName, const UnicodeString&, const UnicodeString&,
                                 const UnicodeString&, int, bool, int, bool) {
    // No callback here marks the end of a body, so these names stay current until the next method
    // or function is found. The function name is cleared so that InScope cannot match a function
    // that came earlier.
    CurrentClassName = className;
    CurrentMethodName = methodName;
    CurrentFunctionName.remove();
    if (className == TargetClassName && methodName == TargetMethodName) {
        FoundScope = true;
        CallStackStepClass step;
        step.Type = CallStackStepClass::BEGIN_METHOD;
        step.ClassName = className;
        step.MethodName = methodName;
        Steps.push_back(step);
    }
}

void CallStackClass::FunctionFound(const UnicodeString&, const UnicodeString& functionName, const UnicodeString&,
                                   const UnicodeString&, const UnicodeString&, int, bool) {
    // Clearing the method names keeps a target method found earlier from staying in scope during
    // this function's body.
    CurrentClassName.remove();
    CurrentMethodName.remove();
    CurrentFunctionName = functionName;
    if (functionName == TargetMethodName) {
        FoundScope = true;
        CallStackStepClass step;
        step.Type = CallStackStepClass::BEGIN_FUNCTION;
        step.FunctionName = functionName;
        Steps.push_back(step);
    }
}

bool CallStackClass::InScope() {
    // The tests for empty names keep code outside any function out of scope, even if the target
    // name were empty too. Names are compared exactly, including case.
    const bool inScope = (!CurrentFunctionName.isEmpty() && CurrentFunctionName == TargetMethodName) ||
                         (!CurrentMethodName.isEmpty() && CurrentClassName == TargetClassName &&
                          CurrentMethodName == TargetMethodName);
    if (inScope) {
        FoundScope = true;
    }
    return inScope;
}

// ---------------------------------------------------------------------------
// Expression callbacks

void CallStackClass::ExpressionVariableFound(VariableClass* expression) {
    if (InScope()) {
        AddExpression(expression);
    }
}

void CallStackClass::ExpressionScalarFound(dabrin::ScalarExpressionClass* expression) {
    if (InScope()) {
        AddExpression(expression);
    }
}

void CallStackClass::ExpressionNewInstanceFound(dabrin::NewInstanceExpressionClass* expression) {
    if (InScope()) {
        AddExpression(expression);
    }
}

void CallStackClass::ExpressionAssignmentFound(dabrin::AssignmentExpressionClass* expression) {
    if (InScope()) {
        AddAssignment(expression->Destination, expression->Expression);
    }
}

void CallStackClass::ExpressionAssignmentCompoundFound(dabrin::AssignmentCompoundExpressionClass* expression) {
    if (InScope()) {
        // A compound assignment is recorded like a plain one: $a .= $b names $b as the source, and
        // the old value of $a does not appear.
        AddAssignment(expression->Destination, expression->RightOperand);
    }
}

void CallStackClass::ExpressionBinaryOperationFound(dabrin::BinaryOperationClass* expression) {
    if (InScope()) {
        // The operands are recorded from left to right; the result of the operation gets no step
        // and no temporary.
        AddExpression(expression->LeftOperand);
        AddExpression(expression->RightOperand);
    }
}

void CallStackClass::ExpressionUnaryOperationFound(dabrin::UnaryOperationClass* expression) {
    if (InScope()) {
        AddExpression(expression->Operand);
    }
}

void CallStackClass::ExpressionUnaryVariableOperationFound(dabrin::UnaryVariableOperationClass* expression) {
    if (InScope()) {
        AddVariable(expression->Variable);
    }
}

void CallStackClass::ExpressionTernaryOperationFound(dabrin::TernaryOperationClass* expression) {
    if (InScope()) {
        // Both branches are recorded, since the parse cannot tell which one will run.
        // AddExpression ignores a part that is null.
        AddExpression(expression->Condition);
        AddExpression(expression->TrueValue);
        AddExpression(expression->FalseValue);
    }
}

// ---------------------------------------------------------------------------
// Steps

UnicodeString CallStackClass::TakeTemporary() {
    char name[32];
    // An @ cannot stand in a plainly written PHP variable name, so a temporary does not collide
    // with one from the script. The first name after a reset is $@tmp1, and the buffer has room
    // for any int.
    std::snprintf(name, sizeof name, "$@tmp%d", TemporaryCounter++);
    return UnicodeString(name);
}

bool CallStackClass::HasDestination(const UnicodeString& name) const {
    // The BEGIN steps have an empty destination, so an empty name counts as present once one of
    // them is in the list.
    for (const CallStackStepClass& step : Steps) {
        if (step.DestinationVariable == name) {
            return true;
        }
    }
    return false;
}

bool CallStackClass::HasArrayKey(const UnicodeString& name, const UnicodeString& key) const {
    for (const CallStackStepClass& step : Steps) {
        // Steps of other kinds have an empty ArrayKey, so an empty key matches any step with this
        // destination, not just an ARRAY_KEY one. AddAssignment meets this case with $list[] = 1.
        if (step.DestinationVariable == name && step.ArrayKey == key) {
            return true;
        }
    }
    return false;
}

void CallStackClass::Add(CallStackStepClass::Types type, const UnicodeString& destination) {
    CallStackStepClass step;
    step.Type = type;
    step.DestinationVariable = destination;
    // Callers fill in the remaining fields through Steps.back() straight afterwards; no other step
    // may be added in between.
    Steps.push_back(step);
}

void CallStackClass::AddExpression(ExpressionClass* expression) {
    if (!expression) {
        return;
    }
    switch (expression->ExpressionType) {
        case ExpressionClass::SCALAR: {
            Add(CallStackStepClass::SCALAR, TakeTemporary());
            Steps.back().ScalarValue = static_cast<dabrin::ScalarExpressionClass*>(expression)->Value;
            break;
        }
        case ExpressionClass::ARRAY: {
            // One temporary serves the array and all its keys: an array with the keys a and b
            // gives ARRAY $@tmp1, then ARRAY_KEY $@tmp1 with a, then ARRAY_KEY $@tmp1 with b.
            // Since the last step still names the array, ValueOf works here too.
            const UnicodeString array = TakeTemporary();
            Add(CallStackStepClass::ARRAY, array);
            for (const dabrin::ArrayPairExpressionClass* pair :
                 static_cast<dabrin::ArrayExpressionClass*>(expression)->ArrayPairs) {
                // Only scalar keys leave a step; the values of the pairs are not walked.
                if (pair && pair->Key && pair->Key->ExpressionType == ExpressionClass::SCALAR) {
                    Add(CallStackStepClass::ARRAY_KEY, array);
                    Steps.back().ArrayKey = static_cast<dabrin::ScalarExpressionClass*>(pair->Key)->Value;
                }
            }
            break;
        }
        case ExpressionClass::NEW_INSTANCE: {
            Add(CallStackStepClass::NEW_OBJECT, TakeTemporary());
            // Just the class name is kept; arguments of the constructor add no steps here.
            Steps.back().ClassName = static_cast<dabrin::NewInstanceExpressionClass*>(expression)->ClassName;
            break;
        }
        case ExpressionClass::VARIABLE:
            AddVariable(*static_cast<VariableClass*>(expression));
            break;
        // Other kinds, such as a binary operation, add no step, so ValueOf returns an empty name
        // for them.
        default:
            break;
    }
}

void CallStackClass::AddVariable(const VariableClass& variable) {
    const std::vector<VariablePropertyClass>& chain = variable.ChainList;
    if (chain.empty()) {
        return;
    }
    if (chain[0].IsFunction) {
        AddFunctionCall(chain[0]);
        return;
    }
    const UnicodeString& name = chain[0].Name;
    // The first use of a name gives it an ASSIGN step without a source, so that later steps refer
    // to a known destination. Further uses add nothing, which is why ValueOf needs its fallback.
    if (!HasDestination(name)) {
        Add(CallStackStepClass::ASSIGN, name);
    }
    if (chain.size() > 1) {
        WalkChain(name, chain);
    }
}

// A plain function call: its arguments, then a temporary that receives the
// call's value. The links after the call are not walked.
void CallStackClass::AddFunctionCall(const VariablePropertyClass& call) {
    // The arguments must come first: their steps then precede the call that uses them, and
    // Steps.back() below is the call itself.
    std::vector<UnicodeString> arguments = ArgumentVariables(call.CallArguments);
    Add(CallStackStepClass::FUNCTION_CALL, TakeTemporary());
    Steps.back().FunctionName = call.Name;
    Steps.back().CallArguments = std::move(arguments);
}

// Each link works on the result of the one before. For $this->load->view('x') the walk adds
// PROPERTY $@tmp1 from $this and load, SCALAR $@tmp2 for the argument, and METHOD_CALL $@tmp3 on
// $@tmp1 with view and $@tmp2. The object is passed by value because it is replaced on the way.
void CallStackClass::WalkChain(UnicodeString object, const std::vector<VariablePropertyClass>& chain) {
    for (size_t i = 1; i < chain.size(); ++i) {
        const size_t before = Steps.size();
        AddLink(object, chain[i]);
        // An array access adds no step, so the object stays the same and the next link hangs on
        // it: $a['k']->b becomes a PROPERTY of $a.
        if (Steps.size() > before) {
            object = Steps.back().DestinationVariable;
        }
    }
}

void CallStackClass::AddLink(const UnicodeString& object, const VariablePropertyClass& link) {
    std::vector<UnicodeString> arguments;
    if (link.IsFunction) {
        arguments = ArgumentVariables(link.CallArguments);
    }
    // The number is taken even when the link turns out to be an array access and adds no step, so
    // temporary numbers can have gaps. Taking it after the arguments gives the call a higher
    // number than theirs.
    const UnicodeString temporary = TakeTemporary();
    if (link.IsFunction) {
        Add(CallStackStepClass::METHOD_CALL, temporary);
        Steps.back().ObjectName = object;
        Steps.back().MethodName = link.Name;
        Steps.back().CallArguments = std::move(arguments);
    } else if (!link.IsArrayAccess) {
        Add(CallStackStepClass::PROPERTY, temporary);
        Steps.back().ObjectName = object;
        Steps.back().PropertyName = link.Name;
    }
}

UnicodeString CallStackClass::ValueOf(ExpressionClass* expression) {
    const size_t before = Steps.size();
    AddExpression(expression);
    // Whatever was added last holds the value. When nothing was added, the expression is either a
    // variable already known, whose name is the value, or a kind without steps, for which
    // FirstName returns an empty name.
    if (Steps.size() > before) {
        return Steps.back().DestinationVariable;
    }
    return FirstName(expression);
}

std::vector<UnicodeString> CallStackClass::ArgumentVariables(const std::vector<ExpressionClass*>& arguments) {
    std::vector<UnicodeString> variables;
    for (ExpressionClass* argument : arguments) {
        const UnicodeString value = ValueOf(argument);
        // An argument without a name is dropped, so a place in this list need not be the place in
        // the call: f($a . $b, $c) yields $c alone.
        if (!value.isEmpty()) {
            variables.push_back(value);
        }
    }
    return variables;
}

void CallStackClass::AddAssignment(const VariableClass& destination, ExpressionClass* expression) {
    // The right side is recorded before the destination, so the steps that produce the value
    // precede the one that receives it. They stay in the list even if the destination adds
    // nothing.
    const UnicodeString value = ValueOf(expression);
    const std::vector<VariablePropertyClass>& chain = destination.ChainList;
    // Exactly one index directly on a variable. $data['name'] = 1 gives SCALAR $@tmp1, ARRAY $data
    // and ARRAY_KEY $data with name; no step links the key to its value. Deeper destinations go on
    // to the general case below.
    if (chain.size() == 2 && chain[1].IsArrayAccess) {
        const ExpressionClass* index = chain[1].ArrayIndex;
        const UnicodeString key = index && index->ExpressionType == ExpressionClass::SCALAR
                                      ? static_cast<const dabrin::ScalarExpressionClass*>(index)->Value
                                      : UnicodeString();
        const UnicodeString& name = chain[0].Name;
        // A variable that already has a step, of whatever kind, gets no ARRAY step, only the new
        // key.
        if (!HasDestination(name)) {
            Add(CallStackStepClass::ARRAY, name);
        }
        // Setting the same key again adds nothing. With $list[] = 1 the key is empty and matches
        // the step that already names $list, so no ARRAY_KEY step is added.
        if (!HasArrayKey(name, key)) {
            Add(CallStackStepClass::ARRAY_KEY, name);
            Steps.back().ArrayKey = key;
        }
        return;
    }
    if (chain.empty()) {
        return;
    }
    UnicodeString target = chain[0].Name;
    if (chain.size() > 1) {
        const size_t before = Steps.size();
        // For $this->title = 1 the value is $@tmp1, the walk adds PROPERTY $@tmp2, and the step
        // below assigns $@tmp1 to $@tmp2. If the walk adds no step, as with $a['x']['y'], the
        // target remains $a.
        WalkChain(target, chain);
        if (Steps.size() > before) {
            target = Steps.back().DestinationVariable;
        }
    }
    // Unlike in AddVariable, there is no test for an earlier step: each assignment is recorded, so
    // a variable can appear as a destination several times, in the order of the source.
    Add(CallStackStepClass::ASSIGN, target);
    Steps.back().SourceVariable = value;
}

}  // namespace qvn
