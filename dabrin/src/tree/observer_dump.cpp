/*
 * Turns observer callbacks into text, appended to Text in the order the calls arrive. Callbacks
 * that carry plain values build a one-line record with a temporary LineClass, while those that
 * carry a tree node go through Node, which writes the callback's name and then the dump made by
 * Dumper; VariableFound does some of both. When KeepNodes is set, Node also remembers the node and
 * a second copy of its text, and DumpKept can later dump the same nodes again. The nodes are only
 * pointed to and are not deleted here, so they must still be alive when DumpKept runs.
 */
#include <dabrin/observer_dump.h>

#include <string>

namespace dabrin {

namespace {

// Builds one callback line: the callback's name, then key=value pairs.
class LineClass {
public:
    // The name starts the line without a space, since each pair brings its own leading space. It
    // must not be null, because a std::string is built from it.
    explicit LineClass(const char* callback) : Text(callback) {}

    // Text values go through Quote, while numbers and flags are written bare. Returning the line
    // itself lets calls be chained on a temporary, which lives until the end of the full
    // statement.
    LineClass& Add(const char* key, const icu::UnicodeString& value) {
        Text += std::string(" ") + key + "=" + TreeDumperClass::Quote(value);
        return *this;
    }
    // Writes the number in decimal with its sign: Add("line", 12) after "IncludeFound" and its
    // file appends " line=12".
    LineClass& Add(const char* key, int value) {
        Text += std::string(" ") + key + "=" + std::to_string(value);
        return *this;
    }
    // Has its own name because a bool passed to Add would be promoted to int and come out as 1 or
    // 0 instead of true or false.
    LineClass& Flag(const char* key, bool value) {
        Text += std::string(" ") + key + "=" + (value ? "true" : "false");
        return *this;
    }
    // Returns a new string, so the result outlives a temporary line, and the line itself stays
    // without the newline.
    std::string Done() const { return Text + "\n"; }

private:
    std::string Text;
};

}  // namespace

// Pairs are written in a fixed order and none is skipped for an empty value, so every ClassFound
// line has the same seven keys. The order is that of the Add calls, so moving one changes the
// output.
void ObserverDumpClass::ClassFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                                   const icu::UnicodeString& signature, const icu::UnicodeString& baseClassName,
                                   const icu::UnicodeString& implementsList, const icu::UnicodeString& comment,
                                   int lineNumber) {
    Text += LineClass("ClassFound")
                .Add("namespace", namespaceName)
                .Add("class", className)
                .Add("signature", signature)
                .Add("base", baseClassName)
                .Add("implements", implementsList)
                .Add("comment", comment)
                .Add("line", lineNumber)
                .Done();
}

// The "line" key holds the line where the class ends, while ClassFound uses the same key for the
// line number it is given. A class reported at 3 and ended at 10 gives line=3 on the first record
// and line=10 on the second.
void ObserverDumpClass::ClassEnd(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                                 int endLineNumber) {
    Text += LineClass("ClassEnd").Add("namespace", namespaceName).Add("class", className).Add("line", endLineNumber)
                .Done();
}

void ObserverDumpClass::DefineDeclarationFound(const icu::UnicodeString& namespaceName,
                                               const icu::UnicodeString& constantName,
                                               const icu::UnicodeString& value, const icu::UnicodeString& comment,
                                               int lineNumber) {
    Text += LineClass("DefineDeclarationFound")
                .Add("namespace", namespaceName)
                .Add("name", constantName)
                .Add("value", value)
                .Add("comment", comment)
                .Add("line", lineNumber)
                .Done();
}

void ObserverDumpClass::IncludeFound(const icu::UnicodeString& file, int lineNumber) {
    Text += LineClass("IncludeFound").Add("file", file).Add("line", lineNumber).Done();
}

// This callback brings a position and no line number, so the record has "pos" where most
// declaration records have "line".
void ObserverDumpClass::NamespaceDeclarationFound(const icu::UnicodeString& namespaceName, int startingPos) {
    Text += LineClass("NamespaceDeclarationFound").Add("namespace", namespaceName).Add("pos", startingPos).Done();
}

void ObserverDumpClass::NamespaceUseFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& alias,
                                          int lineNumber, int startingPos) {
    Text += LineClass("NamespaceUseFound")
                .Add("namespace", namespaceName)
                .Add("alias", alias)
                .Add("line", lineNumber)
                .Add("pos", startingPos)
                .Done();
}

// Visibility is written as the plain integer received, not as a word, so renumbering those values
// changes the dump. The two booleans use Flag and come out as true or false.
void ObserverDumpClass::MethodFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                                    const icu::UnicodeString& methodName, const icu::UnicodeString& signature,
                                    const icu::UnicodeString& returnType, const icu::UnicodeString& comment,
                                    int visibility, bool isStatic, int lineNumber, bool hasVariableArguments) {
    Text += LineClass("MethodFound")
                .Add("namespace", namespaceName)
                .Add("class", className)
                .Add("method", methodName)
                .Add("signature", signature)
                .Add("return", returnType)
                .Add("comment", comment)
                .Add("visibility", visibility)
                .Flag("static", isStatic)
                .Add("line", lineNumber)
                .Flag("varargs", hasVariableArguments)
                .Done();
}

void ObserverDumpClass::PropertyFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                                      const icu::UnicodeString& propertyName, const icu::UnicodeString& propertyType,
                                      const icu::UnicodeString& comment, int visibility, bool isConst, bool isStatic,
                                      int lineNumber) {
    Text += LineClass("PropertyFound")
                .Add("namespace", namespaceName)
                .Add("class", className)
                .Add("property", propertyName)
                .Add("type", propertyType)
                .Add("comment", comment)
                .Add("visibility", visibility)
                .Flag("const", isConst)
                .Flag("static", isStatic)
                .Add("line", lineNumber)
                .Done();
}

void ObserverDumpClass::MethodScope(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                                    const icu::UnicodeString& methodName, int startingPos, int endingPos) {
    Text += LineClass("MethodScope")
                .Add("namespace", namespaceName)
                .Add("class", className)
                .Add("method", methodName)
                .Add("start", startingPos)
                .Add("end", endingPos)
                .Done();
}

// Receives no position at all, so only its place in the dump tells where the trait use came among
// the other callbacks.
void ObserverDumpClass::TraitUseFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                                      const icu::UnicodeString& traitName) {
    Text += LineClass("TraitUseFound").Add("namespace", namespaceName).Add("class", className).Add("trait", traitName)
                .Done();
}

void ObserverDumpClass::TraitAliasFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                                        const icu::UnicodeString& traitUsedClassName,
                                        const icu::UnicodeString& traitMethodName, const icu::UnicodeString& alias,
                                        int visibility) {
    Text += LineClass("TraitAliasFound")
                .Add("namespace", namespaceName)
                .Add("class", className)
                .Add("trait", traitUsedClassName)
                .Add("method", traitMethodName)
                .Add("alias", alias)
                .Add("visibility", visibility)
                .Done();
}

// The line is a named variable here because the number of pairs depends on the list, which one
// fixed chain of calls cannot express.
void ObserverDumpClass::TraitInsteadOfFound(const icu::UnicodeString& namespaceName,
                                            const icu::UnicodeString& className,
                                            const icu::UnicodeString& traitUsedClassName,
                                            const icu::UnicodeString& traitMethodName,
                                            const std::vector<icu::UnicodeString>& insteadOfList) {
    LineClass line("TraitInsteadOfFound");
    line.Add("namespace", namespaceName).Add("class", className).Add("trait", traitUsedClassName);
    line.Add("method", traitMethodName);
    // Repeats the same key once per entry, in list order: two entries give two "insteadof" pairs
    // on one line, and an empty list gives a line that ends after "method".
    for (const icu::UnicodeString& other : insteadOfList) {
        line.Add("insteadof", other);
    }
    Text += line.Done();
}

void ObserverDumpClass::FunctionFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& functionName,
                                      const icu::UnicodeString& signature, const icu::UnicodeString& returnType,
                                      const icu::UnicodeString& comment, int lineNumber, bool hasVariableArguments) {
    Text += LineClass("FunctionFound")
                .Add("namespace", namespaceName)
                .Add("function", functionName)
                .Add("signature", signature)
                .Add("return", returnType)
                .Add("comment", comment)
                .Add("line", lineNumber)
                .Flag("varargs", hasVariableArguments)
                .Done();
}

void ObserverDumpClass::FunctionScope(const icu::UnicodeString& namespaceName, const icu::UnicodeString& functionName,
                                      int startingPos, int endingPos) {
    Text += LineClass("FunctionScope")
                .Add("namespace", namespaceName)
                .Add("function", functionName)
                .Add("start", startingPos)
                .Add("end", endingPos)
                .Done();
}

// Writes the one-line record first, then the variable and the expression as dumps at depth 1 with
// their own labels. It does not go through Node, so KeepNodes has no effect on it: neither tree is
// remembered, and their text does not reach KeptText.
void ObserverDumpClass::VariableFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                                      const icu::UnicodeString& methodName, const VariableClass& variable,
                                      ExpressionClass* expression, const icu::UnicodeString& comment) {
    Text += LineClass("VariableFound")
                .Add("namespace", namespaceName)
                .Add("class", className)
                .Add("method", methodName)
                .Add("comment", comment)
                .Done();
    Text += Dumper.DumpExpression(&variable, 1, "variable");
    Text += Dumper.DumpExpression(expression, 1, "expression");
}

// Shared by the callbacks that carry a single node; their typed pointers convert to the
// StatementClass base here. The text is built once, so Text and KeptText get identical lines, and
// it shows the node as it is during the callback.
void ObserverDumpClass::Node(const char* callback, const StatementClass* node) {
    const std::string lines = std::string(callback) + "\n" + Dumper.DumpStatement(node, 1);
    Text += lines;
    // Kept and KeptText grow together, one entry and one block of text per call. Calls made while
    // KeepNodes is off add to neither, so the two still match if it is switched on midway.
    if (KeepNodes) {
        Kept.emplace_back(callback, node);
        KeptText += lines;
    }
}

// Dumps the kept nodes afresh, in callback order, reading them through the stored pointers. The
// format repeats the one in Node, so the result equals KeptText as long as the nodes still dump
// the same way; change both places together or they will differ even for untouched nodes. With
// nothing kept it returns an empty string.
std::string ObserverDumpClass::DumpKept() const {
    std::string out;
    for (const auto& kept : Kept) out += std::string(kept.first) + "\n" + Dumper.DumpStatement(kept.second, 1);
    return out;
}

// From here on each callback hands its node to Node under its own name. That string is what
// appears in the dump and is not checked against the method, so a renamed callback needs both
// changed.
void ObserverDumpClass::ExpressionVariableFound(VariableClass* e) { Node("ExpressionVariableFound", e); }
void ObserverDumpClass::ExpressionAssignmentFound(AssignmentExpressionClass* e) {
    Node("ExpressionAssignmentFound", e);
}
void ObserverDumpClass::ExpressionAssignmentListFound(AssignmentListExpressionClass* e) {
    Node("ExpressionAssignmentListFound", e);
}
void ObserverDumpClass::ExpressionAssignmentCompoundFound(AssignmentCompoundExpressionClass* e) {
    Node("ExpressionAssignmentCompoundFound", e);
}
void ObserverDumpClass::ExpressionBinaryOperationFound(BinaryOperationClass* e) {
    Node("ExpressionBinaryOperationFound", e);
}
void ObserverDumpClass::ExpressionUnaryOperationFound(UnaryOperationClass* e) {
    Node("ExpressionUnaryOperationFound", e);
}
void ObserverDumpClass::ExpressionUnaryVariableOperationFound(UnaryVariableOperationClass* e) {
    Node("ExpressionUnaryVariableOperationFound", e);
}
void ObserverDumpClass::ExpressionTernaryOperationFound(TernaryOperationClass* e) {
    Node("ExpressionTernaryOperationFound", e);
}
void ObserverDumpClass::ExpressionInstanceOfOperationFound(InstanceOfOperationClass* e) {
    Node("ExpressionInstanceOfOperationFound", e);
}
void ObserverDumpClass::ExpressionScalarFound(ScalarExpressionClass* e) { Node("ExpressionScalarFound", e); }
void ObserverDumpClass::ExpressionNewInstanceFound(NewInstanceExpressionClass* e) {
    Node("ExpressionNewInstanceFound", e);
}
// Takes a VariableClass as ExpressionVariableFound does, so the callback name is what tells the
// two records apart in the output.
void ObserverDumpClass::ExpressionFunctionArgumentFound(VariableClass* v) {
    Node("ExpressionFunctionArgumentFound", v);
}
// Statements take the same path as expressions, since Node accepts the common base and dumps it
// with DumpStatement.
void ObserverDumpClass::StatementGlobalVariablesFound(GlobalVariableStatementClass* s) {
    Node("StatementGlobalVariablesFound", s);
}
void ObserverDumpClass::StatementStaticVariablesFound(StaticVariableStatementClass* s) {
    Node("StatementStaticVariablesFound", s);
}
void ObserverDumpClass::ExpressionIncludeFound(IncludeExpressionClass* e) { Node("ExpressionIncludeFound", e); }
void ObserverDumpClass::ExpressionClosureFound(ClosureExpressionClass* e) { Node("ExpressionClosureFound", e); }
void ObserverDumpClass::ExpressionIssetFound(IssetExpressionClass* e) { Node("ExpressionIssetFound", e); }
void ObserverDumpClass::ExpressionArrayFound(ArrayExpressionClass* e) { Node("ExpressionArrayFound", e); }
void ObserverDumpClass::ExpressionEvalFound(EvalExpressionClass* e) { Node("ExpressionEvalFound", e); }

}  // namespace dabrin
