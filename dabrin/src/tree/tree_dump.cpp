/*
 * Prints a syntax tree as indented text, a parent before its children. The entry points start an
 * empty string and pass it by reference through the recursion, where Statement sends each node to
 * Expression, Member or Symbol according to its type tag. Expression writes a header line and then
 * descends through Children and OperatorChildren, and closures lead from there back to Statement.
 * The casts trust the type tag, so a node whose tag does not match its class must not be passed
 * in. ShowPositions and ShowScopes add details to the lines, and MaxDepth limits how deep the
 * recursion goes.
 */
#include <dabrin/tree_dump.h>

#include <dabrin/declarations.h>
#include <dabrin/symbols.h>
#include <dabrin/token.h>

#include <string>

namespace dabrin {

namespace {

std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Two spaces per level, so level 3 gives six. The test for a positive indent matters because a
// negative one converted to size_t would ask for an enormous string.
std::string Pad(int indent) { return std::string(indent > 0 ? static_cast<size_t>(indent) * 2 : 0, ' '); }

// The label tells which role a node plays in its parent: Prefix(1, "left") gives two spaces and
// "left: ". Without a label there is no colon either.
std::string Prefix(int indent, const std::string& label) {
    return label.empty() ? Pad(indent) : Pad(indent) + label + ": ";
}

// Begins with a space so that pieces can simply be joined. Unlike Field, it has no empty case and
// also prints a zero.
std::string Number(const char* key, int value) { return std::string(" ") + key + "=" + std::to_string(value); }

// " key=\"text\"" when text is not empty.
std::string Field(const char* key, const icu::UnicodeString& text) {
    return text.isEmpty() ? std::string() : std::string(" ") + key + "=" + TreeDumperClass::Quote(text);
}

std::string Flag(const char* name, bool set) { return set ? std::string(" ") + name : std::string(); }

// The whole list goes into one pair of quotes: {A, B} gives "A, B" and not two quoted names. An
// empty list gives a pair of quotes with nothing between, so callers always have a value to print
// after their key.
std::string Join(const std::vector<icu::UnicodeString>& texts) {
    icu::UnicodeString joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        joined.append(i > 0 ? UNICODE_STRING_SIMPLE(", ") : icu::UnicodeString()).append(texts[i]);
    }
    return TreeDumperClass::Quote(joined);
}

// Values other than 2 and 3, zero included, read as public.
const char* Visibility(int visibility) {
    return visibility == 2 ? "protected" : visibility == 3 ? "private" : "public";
}

const char* ExpressionKind(ExpressionClass::ExpressionTypes type) {
    // There is no default case, so a compiler can warn when a new enumerator lacks a name. The
    // return after the switch covers values outside the enumeration.
    switch (type) {
        case ExpressionClass::SCALAR: return "scalar";
        case ExpressionClass::ARRAY: return "array";
        case ExpressionClass::VARIABLE: return "variable";
        case ExpressionClass::NEW_INSTANCE: return "new";
        case ExpressionClass::ASSIGNMENT_COMPOUND: return "compound-assignment";
        case ExpressionClass::BINARY_OPERATION: return "binary";
        case ExpressionClass::UNARY_OPERATION: return "unary";
        case ExpressionClass::UNARY_VARIABLE_OPERATION: return "unary-variable";
        case ExpressionClass::TERNARY_OPERATION: return "ternary";
        case ExpressionClass::INSTANCEOF_OPERATION: return "instanceof";
        case ExpressionClass::ARRAY_PAIR: return "pair";
        case ExpressionClass::INCLUDE: return "include";
        case ExpressionClass::CLOSURE: return "closure";
        case ExpressionClass::ASSIGNMENT: return "assignment";
        case ExpressionClass::ASSIGNMENT_LIST: return "list-assignment";
        case ExpressionClass::ISSET: return "isset";
        case ExpressionClass::EVAL: return "eval";
        case ExpressionClass::UNKNOWN: return "unknown";
    }
    return "unknown";
}

}  // namespace

// ---------------------------------------------------------------- texts

std::string TreeDumperClass::Quote(const icu::UnicodeString& text) {
    std::string out = "\"";
    // Going through the UTF-8 text byte by byte is sound because the escaped characters are ASCII
    // and such bytes never occur inside a multibyte sequence. Escaping line breaks keeps a
    // multi-line comment on the line of its node. A backslash passes through as it is, so
    // \App\User keeps its usual look.
    for (char c : Utf8(text)) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c; break;
        }
    }
    return out + "\"";
}

// A token without a name is shown as its number, so an operator always leaves some text. The null
// test has to come first, as a std::string must not be built from a null pointer.
std::string TreeDumperClass::TokenText(int token) {
    const char* name = TokenName(token);
    return name ? std::string(name) : std::to_string(token);
}

// Both separators are written even when parts are empty, which keeps the positions readable:
// namespace \App and method run without a class give "\App::::run". For an anonymous scope the
// counter follows, as in "#2".
std::string TreeDumperClass::DumpScope(const ScopeClass& scope) {
    std::string out = Utf8(scope.NamespaceName) + "::" + Utf8(scope.ClassName) + "::" + Utf8(scope.MethodName);
    if (scope.IsAnonymousScope()) {
        out += "#" + std::to_string(scope.AnonymousFunctionCount);
    }
    return out;
}

// Gives only the shape of an access chain. The links $this, items and an array access become
// "$this->items[]", and a function link ends in "()". Arguments and index expressions are left out
// here because ChainChildren prints them as child lines.
std::string TreeDumperClass::DumpChain(const std::vector<VariablePropertyClass>& chain) {
    std::string out;
    for (size_t i = 0; i < chain.size(); ++i) {
        const VariablePropertyClass& link = chain[i];
        // An array access attaches directly to the link before it, so it skips the arrow, the name
        // and the parentheses.
        if (link.IsArrayAccess) {
            out += "[]";
            continue;
        }
        // The first link has nothing to its left and so gets no arrow, but a static first link
        // still gets its "::" to stay recognizable.
        if (i > 0) {
            out += link.IsStatic ? "::" : "->";
        } else if (link.IsStatic) {
            out += "::";
        }
        out += Utf8(link.Name);
        if (link.IsFunction) {
            out += "()";
        }
    }
    return out;
}

// ---------------------------------------------------------------- entry points

std::string TreeDumperClass::DumpStatements(const StatementListClass& list, int indent) const {
    std::string out;
    for (unsigned i = 0; i < list.Size(); ++i) {
        // Top-level statements have no parent to play a role in, hence the empty label. An empty
        // list gives an empty string.
        Statement(out, list.At(i), indent, std::string());
    }
    return out;
}

std::string TreeDumperClass::DumpStatement(const StatementClass* statement, int indent) const {
    std::string out;
    Statement(out, statement, indent, std::string());
    return out;
}

std::string TreeDumperClass::DumpExpression(const ExpressionClass* expression, int indent,
                                            const std::string& label) const {
    std::string out;
    Expression(out, expression, indent, label);
    return out;
}

// ---------------------------------------------------------------- statements

void TreeDumperClass::Statement(std::string& out, const StatementClass* statement, int indent,
                                const std::string& label) const {
    // Checked before the type is read. A missing statement gets its own "null" line, so gaps in
    // the tree show up in the output.
    if (!statement) {
        out += Prefix(indent, label) + "null\n";
        return;
    }
    // Depth is measured by the indent, so an indent given to an entry point counts towards
    // MaxDepth. With a limit of 3, nodes at level 3 are printed and those at level 4 shrink to
    // "...". Expression makes the same test, which bounds the recursion on both paths.
    if (indent > MaxDepth) {
        out += Prefix(indent, label) + "...\n";
        return;
    }
    switch (statement->Type) {
        case StatementClass::EXPRESSION:
            Expression(out, static_cast<const ExpressionClass*>(statement), indent, label);
            return;
        case StatementClass::METHOD_DECLARATION:
        case StatementClass::PROPERTY_DECLARATION:
        case StatementClass::FUNCTION_DECLARATION:
            Member(out, statement, indent, label);
            return;
        case StatementClass::GLOBAL_VARIABLE_DECLARATION:
        case StatementClass::STATIC_VARIABLE_DECLARATION: {
            // Both kinds print alike apart from the heading, but their variables live in different
            // classes, so the cast must follow the type.
            bool global = statement->Type == StatementClass::GLOBAL_VARIABLE_DECLARATION;
            const std::vector<VariableClass*>& variables =
                global ? static_cast<const GlobalVariableStatementClass*>(statement)->Variables
                       : static_cast<const StaticVariableStatementClass*>(statement)->Variables;
            out += Prefix(indent, label) + (global ? "global\n" : "static\n");
            for (const VariableClass* variable : variables) {
                Expression(out, variable, indent + 1, "variable");
            }
            return;
        }
        default:
            // Everything not handled above ends in Symbol, which has a fallback of its own; a new
            // statement type therefore still produces a line.
            Symbol(out, statement, indent, label);
            return;
    }
}

// Writes exactly one line and does not descend. Fields that may be empty go through Field and
// vanish when they are, while Quote is used directly where a value should always appear. Comments
// come last because they tend to be the longest part.
void TreeDumperClass::Symbol(std::string& out, const StatementClass* statement, int indent,
                             const std::string& label) const {
    std::string line = Prefix(indent, label);
    bool positions = ShowPositions;
    switch (statement->Type) {
        case StatementClass::CLASS_DECLARATION: {
            const ClassSymbolClass* c = static_cast<const ClassSymbolClass*>(statement);
            // A class User in \App that extends \App\Base starts with: class "User"
            // namespace="\App" signature="class User extends \App\Base" extends="\App\Base". The
            // flags are listed separately because the signature does not show final or trait.
            line += "class " + Quote(c->ClassName) + Field("namespace", c->NamespaceName) +
                    " signature=" + Quote(c->ToSignature()) + Field("extends", c->ExtendsClassName) +
                    Field("implements", c->ImplementsString()) + Flag("abstract", c->IsAbstract) +
                    Flag("final", c->IsFinal) + Flag("interface", c->IsInterface) + Flag("trait", c->IsTrait) +
                    (positions ? Number("line", c->LineNumber) + Number("end", c->EndLineNumber) : "") +
                    Field("comment", c->Comment);
            break;
        }
        case StatementClass::DEFINE_DECLARATION: {
            const ConstantStatementClass* k = static_cast<const ConstantStatementClass*>(statement);
            line += "constant " + Quote(k->Name) + Field("namespace", k->NamespaceName) + Field("value", k->Value) +
                    (positions ? Number("line", k->LineNumber) : "") + Field("comment", k->Comment);
            break;
        }
        case StatementClass::NAMESPACE_DECLARATION: {
            const NamespaceDeclarationClass* n = static_cast<const NamespaceDeclarationClass*>(statement);
            line += "namespace " + Quote(n->NamespaceName) + (positions ? Number("pos", n->StartingPos) : "");
            break;
        }
        case StatementClass::NAMESPACE_USE: {
            const NamespaceUseClass* u = static_cast<const NamespaceUseClass*>(statement);
            line += "use " + Quote(u->NamespaceName) + Field("as", u->Alias) +
                    (positions ? Number("line", u->LineNumber) + Number("pos", u->StartingPos) : "");
            break;
        }
        case StatementClass::TRAIT_USE: {
            const TraitUseClass* t = static_cast<const TraitUseClass*>(statement);
            // The trait list is always printed, even if empty, whereas namespace and class
            // disappear when they have no text.
            line += "trait-use" + Field("namespace", t->NamespaceName) + Field("class", t->ClassName) +
                    " traits=" + Join(t->UsedTraits);
            break;
        }
        case StatementClass::TRAIT_ALIAS: {
            const TraitAliasClass* a = static_cast<const TraitAliasClass*>(statement);
            line += "trait-alias" + Field("namespace", a->NamespaceName) + Field("class", a->ClassName) +
                    Field("trait", a->TraitUsedClassName) + Field("method", a->TraitMethodName) +
                    Field("alias", a->Alias) + " visibility=" + Visibility(a->Visibility);
            break;
        }
        case StatementClass::TRAIT_INSTEADOF: {
            const TraitInsteadOfClass* r = static_cast<const TraitInsteadOfClass*>(statement);
            line += "trait-insteadof" + Field("namespace", r->NamespaceName) + Field("class", r->ClassName) +
                    Field("trait", r->TraitUsedClassName) + Field("method", r->TraitMethodName) +
                    " insteadof=" + Join(r->InsteadOf);
            break;
        }
        default:
            // The raw type number at least identifies a statement that has no format here.
            line += "statement type=" + std::to_string(statement->Type);
            break;
    }
    out += line + "\n";
}

// Prints a property, constant, function or method. Properties and constants end after one line;
// functions and methods go on with their body.
void TreeDumperClass::Member(std::string& out, const StatementClass* statement, int indent,
                             const std::string& label) const {
    // Valid only for the three types that Statement sends here, since all of them are stored as
    // this class.
    const ClassMemberSymbolClass* m = static_cast<const ClassMemberSymbolClass*>(statement);
    std::string line = Prefix(indent, label);
    // Constants share the property type and are told apart by IsConst alone. Visibility falls back
    // to public when neither protected nor private is set, so a member without a visibility flag
    // also reads as public.
    if (m->Type == StatementClass::PROPERTY_DECLARATION) {
        line += std::string(m->IsConst ? "constant-member " : "property ") + Quote(m->MemberName) +
                Field("namespace", m->NamespaceName) + Field("class", m->ClassName) + " visibility=" +
                (m->IsProtected ? "protected" : m->IsPrivate ? "private" : "public") + Flag("static", m->IsStatic) +
                Field("type", m->ReturnType) + (ShowPositions ? Number("line", m->LineNumber) : "") +
                Field("comment", m->Comment);
        out += line + "\n";
        return;
    }
    bool function = m->Type == StatementClass::FUNCTION_DECLARATION;
    icu::UnicodeString signature = m->ToMethodSignature(m->Parameters.ToSignature());
    // A free function should not show the visibility that ToMethodSignature may put in front. In
    // "public function add($a)" the keyword is found at 7, and removing 7 characters leaves
    // "function add($a)". A result of 0 means there is nothing to cut and -1 that the word is
    // absent, so both are passed over. Methods keep their modifiers.
    int32_t keyword = signature.indexOf(UNICODE_STRING_SIMPLE("function"));
    if (function && keyword > 0) {
        signature.remove(0, keyword);
    }
    line += std::string(function ? "function " : "method ") + Quote(m->MemberName) +
            Field("namespace", m->NamespaceName) + Field("class", m->ClassName) + " signature=" + Quote(signature) +
            Field("return", m->ReturnType) + Flag("varargs", m->HasVariableArguments) +
            (ShowPositions ? Number("line", m->LineNumber) + Number("start", m->StartingPos) +
                                 Number("end", m->EndingPos)
                           : "") +
            Field("comment", m->Comment);
    out += line + "\n";
    // Body statements are one level deeper and go back through Statement, so nested declarations
    // and the depth limit are treated as at the top.
    for (unsigned i = 0; i < m->Statements.Size(); ++i) {
        Statement(out, m->Statements.At(i), indent + 1, std::string());
    }
}

// ---------------------------------------------------------------- expressions

std::string TreeDumperClass::ExpressionHeader(const ExpressionClass* e) const {
    // Collects what fits on the node's own line: the kind, details of that kind, position, scope,
    // and for variables the comment. Operands are not touched here; Children prints them below.
    std::string line = ExpressionKind(e->ExpressionType);
    switch (e->ExpressionType) {
        case ExpressionClass::SCALAR:
            line += " " + Quote(static_cast<const ScalarExpressionClass*>(e)->Value);
            break;
        case ExpressionClass::VARIABLE: {
            const VariableClass* v = static_cast<const VariableClass*>(e);
            // The chain is printed without quotes and without its arguments. The variable's
            // comment is held back until the end of the method so that it follows position and
            // scope.
            line += " " + DumpChain(v->ChainList) + Field("type", v->DeclaredType) +
                    Flag("reference", v->IsReference) + Flag("indirect", v->IsIndirect);
            break;
        }
        case ExpressionClass::NEW_INSTANCE: {
            const NewInstanceExpressionClass* n = static_cast<const NewInstanceExpressionClass*>(e);
            // The chain holds what follows the new instance and is mentioned only if there is
            // something in it.
            line += " " + Quote(n->ClassName) + (n->ChainList.empty() ? "" : " chain=" + DumpChain(n->ChainList));
            break;
        }
        case ExpressionClass::ASSIGNMENT_COMPOUND:
            line += " " + TokenText(static_cast<const AssignmentCompoundExpressionClass*>(e)->Operator);
            break;
        case ExpressionClass::BINARY_OPERATION:
            line += " " + TokenText(static_cast<const BinaryOperationClass*>(e)->Operator);
            break;
        case ExpressionClass::UNARY_OPERATION:
            line += " " + TokenText(static_cast<const UnaryOperationClass*>(e)->Operator);
            break;
        case ExpressionClass::UNARY_VARIABLE_OPERATION:
            line += " " + TokenText(static_cast<const UnaryVariableOperationClass*>(e)->Operator);
            break;
        case ExpressionClass::INSTANCEOF_OPERATION:
            line += " " + Quote(static_cast<const InstanceOfOperationClass*>(e)->ClassName);
            break;
        case ExpressionClass::INCLUDE: {
            const IncludeExpressionClass* i = static_cast<const IncludeExpressionClass*>(e);
            // The line number stored for the include is printed under its own key because the
            // general "line" value of the node may follow on the same line.
            line += Field("file", i->File) + (ShowPositions ? Number("include-line", i->IncludeLineNumber) : "");
            break;
        }
        case ExpressionClass::CLOSURE: {
            const ClosureExpressionClass* c = static_cast<const ClosureExpressionClass*>(e);
            line += ShowPositions ? Number("start", c->StartingPos) + Number("end", c->EndingPos) : "";
            break;
        }
        default:
            break;
    }
    if (ShowPositions && (e->LineNumber != 0 || e->Pos != 0)) {
        line += Number("line", e->LineNumber) + Number("pos", e->Pos);
    }
    if (ShowScopes) {
        line += " scope=" + DumpScope(e->Scope);
    }
    if (e->ExpressionType == ExpressionClass::VARIABLE) {
        line += Field("comment", static_cast<const VariableClass*>(e)->Comment);
    }
    return line;
}

// Prints a whole subtree. The null and depth tests come before the header because ExpressionHeader
// reads the node without checking it.
void TreeDumperClass::Expression(std::string& out, const ExpressionClass* expression, int indent,
                                 const std::string& label) const {
    if (!expression) {
        out += Prefix(indent, label) + "null\n";
        return;
    }
    if (indent > MaxDepth) {
        out += Prefix(indent, label) + "...\n";
        return;
    }
    // The parent's line is written before the children are visited, and they get one level more;
    // together this is what makes the indentation show the tree.
    out += Prefix(indent, label) + ExpressionHeader(expression) + "\n";
    Children(out, expression, indent + 1);
}

// Supplies the arguments and indexes that DumpChain leaves out, at the indent given by the caller.
// Links without either print nothing.
void TreeDumperClass::ChainChildren(std::string& out, const std::vector<VariablePropertyClass>& chain, int indent,
                                    bool withIndexes) const {
    for (size_t i = 0; i < chain.size(); ++i) {
        const VariablePropertyClass& link = chain[i];
        // Links are counted from 1 in the order DumpChain shows them. For $a->find($x)[0] the
        // links are $a, find and the access, so the labels are "link 2 argument" and "link 3
        // index".
        std::string where = "link " + std::to_string(i + 1);
        for (const ExpressionClass* argument : link.CallArguments) {
            Expression(out, argument, indent, where + " argument");
        }
        // An access without an index, as in PHP's $a[] = 1, is ordinary, so it is skipped instead
        // of being reported as null.
        if (withIndexes && link.IsArrayAccess && link.ArrayIndex) {
            Expression(out, link.ArrayIndex, indent, where + " index");
        }
    }
}

// Handles the kinds with lists, chains or assignments and passes the rest to OperatorChildren. The
// indent received is already that of the children and must not be raised again here.
void TreeDumperClass::Children(std::string& out, const ExpressionClass* e, int indent) const {
    switch (e->ExpressionType) {
        case ExpressionClass::VARIABLE:
            ChainChildren(out, static_cast<const VariableClass*>(e)->ChainList, indent, true);
            break;
        case ExpressionClass::ARRAY:
            for (const ArrayPairExpressionClass* pair : static_cast<const ArrayExpressionClass*>(e)->ArrayPairs) {
                Expression(out, pair, indent, "element");
            }
            break;
        case ExpressionClass::ARRAY_PAIR: {
            const ArrayPairExpressionClass* p = static_cast<const ArrayPairExpressionClass*>(e);
            // A pair without a key is normal in a PHP array and gets no key line. The value is
            // printed without a test, so a missing one appears as "value: null".
            if (p->Key) {
                Expression(out, p->Key, indent, "key");
            }
            Expression(out, p->Value, indent, "value");
            break;
        }
        case ExpressionClass::NEW_INSTANCE: {
            const NewInstanceExpressionClass* n = static_cast<const NewInstanceExpressionClass*>(e);
            // Constructor arguments come before the chain, in the order of evaluation, and carry a
            // plain label. Arguments of later calls are labelled with their link number, which
            // keeps the two apart.
            for (const ExpressionClass* argument : n->CallArguments) {
                Expression(out, argument, indent, "argument");
            }
            ChainChildren(out, n->ChainList, indent, true);
            break;
        }
        case ExpressionClass::ASSIGNMENT: {
            const AssignmentExpressionClass* a = static_cast<const AssignmentExpressionClass*>(e);
            // The destination is stored inside the node, so its address is never null. The
            // assigned expression is a pointer and may print as "null".
            Expression(out, &a->Destination, indent, "destination");
            Expression(out, a->Expression, indent, "expression");
            break;
        }
        case ExpressionClass::ASSIGNMENT_LIST: {
            const AssignmentListExpressionClass* l = static_cast<const AssignmentListExpressionClass*>(e);
            // The loop variable is a reference, so the address passed on is that of the list's own
            // element and no destination is copied.
            for (const VariableClass& destination : l->Destinations) {
                Expression(out, &destination, indent, "destination");
            }
            Expression(out, l->Expression, indent, "expression");
            break;
        }
        case ExpressionClass::CLOSURE: {
            const ClosureExpressionClass* c = static_cast<const ClosureExpressionClass*>(e);
            // Parameters, captured variables and body statements all sit at the same level; only
            // the labels separate them. That is why the statements get a label here, while those
            // in a member's body have none.
            for (const VariableClass* parameter : c->Parameters) {
                Expression(out, parameter, indent, "parameter");
            }
            for (const VariableClass* lexical : c->LexicalVars) {
                Expression(out, lexical, indent, "use");
            }
            for (unsigned i = 0; i < c->Statements.Size(); ++i) {
                Statement(out, c->Statements.At(i), indent, "statement");
            }
            break;
        }
        default:
            // Scalars and unknown kinds also come this way and simply end the recursion there.
            OperatorChildren(out, e, indent);
            break;
    }
}

// Continues the switch of Children for operators and other expressions with simple operands. Kinds
// not listed have no children to print, and the default case leaves the output as it is.
void TreeDumperClass::OperatorChildren(std::string& out, const ExpressionClass* e, int indent) const {
    switch (e->ExpressionType) {
        case ExpressionClass::ASSIGNMENT_COMPOUND: {
            const AssignmentCompoundExpressionClass* a = static_cast<const AssignmentCompoundExpressionClass*>(e);
            Expression(out, &a->Destination, indent, "destination");
            Expression(out, a->RightOperand, indent, "right");
            break;
        }
        case ExpressionClass::BINARY_OPERATION: {
            const BinaryOperationClass* b = static_cast<const BinaryOperationClass*>(e);
            Expression(out, b->LeftOperand, indent, "left");
            Expression(out, b->RightOperand, indent, "right");
            break;
        }
        case ExpressionClass::UNARY_OPERATION:
            Expression(out, static_cast<const UnaryOperationClass*>(e)->Operand, indent, "operand");
            break;
        case ExpressionClass::UNARY_VARIABLE_OPERATION:
            // The variable is a member of the node and not a pointer, so its address is taken, as
            // with the destinations of assignments.
            Expression(out, &static_cast<const UnaryVariableOperationClass*>(e)->Variable, indent, "variable");
            break;
        case ExpressionClass::TERNARY_OPERATION: {
            const TernaryOperationClass* t = static_cast<const TernaryOperationClass*>(e);
            Expression(out, t->Condition, indent, "condition");
            Expression(out, t->TrueValue, indent, "true");
            // A missing FalseValue leaves out its line, while a missing TrueValue is passed on and
            // shows as "true: null". The two cases can thus be told apart in the output.
            if (t->FalseValue) {
                Expression(out, t->FalseValue, indent, "false");
            }
            break;
        }
        case ExpressionClass::INSTANCEOF_OPERATION:
            Expression(out, static_cast<const InstanceOfOperationClass*>(e)->Expression, indent, "expression");
            break;
        case ExpressionClass::INCLUDE:
            Expression(out, static_cast<const IncludeExpressionClass*>(e)->Expression, indent, "expression");
            break;
        case ExpressionClass::ISSET:
            // isset accepts several operands in PHP; they share one label and keep their order.
            for (const ExpressionClass* operand : static_cast<const IssetExpressionClass*>(e)->Expressions) {
                Expression(out, operand, indent, "operand");
            }
            break;
        case ExpressionClass::EVAL:
            Expression(out, static_cast<const EvalExpressionClass*>(e)->Expression, indent, "expression");
            break;
        default:
            break;
    }
}

}  // namespace dabrin
