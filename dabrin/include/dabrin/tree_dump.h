#ifndef DABRIN_TREE_DUMP_H
#define DABRIN_TREE_DUMP_H

// A readable text form of statements, expressions and symbols, one node per
// line, children indented by two spaces and introduced by their role:
//
//   assignment line=1 pos=0
//     destination: variable $x line=1 pos=0
//     expression: ternary line=1 pos=5
//       condition: variable $y line=1 pos=5
//       true: variable $z line=1 pos=10
//       false: scalar "1" line=1 pos=15
//
// Texts are UTF-8 in double quotes with \" \n \r \t escaped; backslashes stay
// as they are, so that namespaced names read as written. Expression positions
// are left out when both are 0 (not set).
//
// Used by the parser tests' fixture files and for debugging; the program does
// not need it. A dumper only reads the tree and keeps nothing between calls but
// its options. Nesting deeper than MaxDepth is cut with a "..." line. Any thread.

#include <dabrin/ast.h>
#include <dabrin/expression.h>
#include <dabrin/scope.h>

#include <unicode/unistr.h>

#include <string>
#include <vector>

namespace dabrin {

class TreeDumperClass {
public:
    static constexpr int MaxDepth = 200;

    bool ShowPositions = true;  // " line=N pos=N" on expressions, lines and offsets on symbols
    bool ShowScopes = false;    // " scope=..." on expressions

    // Every statement of list, in order, at the given indent level.
    std::string DumpStatements(const StatementListClass& list, int indent = 0) const;

    // One statement (of any kind) with its children; "null" for null.
    std::string DumpStatement(const StatementClass* statement, int indent = 0) const;

    // One expression with its children; label (such as "condition") is put in
    // front of the node's own line.
    std::string DumpExpression(const ExpressionClass* expression, int indent = 0,
                               const std::string& label = std::string()) const;

    // "\A\B::C::m" with "#N" inside anonymous function N.
    static std::string DumpScope(const ScopeClass& scope);

    // The written chain of a variable: $a->b()::C[].
    static std::string DumpChain(const std::vector<VariablePropertyClass>& chain);

    // text as UTF-8 in double quotes, with \" and control characters escaped.
    static std::string Quote(const icu::UnicodeString& text);

    // A token or operator number as its name (T_PLUS_EQUAL, '+'), else the number.
    static std::string TokenText(int token);

private:
    void Statement(std::string& out, const StatementClass* statement, int indent, const std::string& label) const;
    void Expression(std::string& out, const ExpressionClass* expression, int indent, const std::string& label) const;
    void Children(std::string& out, const ExpressionClass* expression, int indent) const;
    void OperatorChildren(std::string& out, const ExpressionClass* expression, int indent) const;
    void ChainChildren(std::string& out, const std::vector<VariablePropertyClass>& chain, int indent,
                       bool withIndexes) const;
    void Symbol(std::string& out, const StatementClass* statement, int indent, const std::string& label) const;
    void Member(std::string& out, const StatementClass* statement, int indent, const std::string& label) const;
    std::string ExpressionHeader(const ExpressionClass* expression) const;
};

}  // namespace dabrin

#endif
