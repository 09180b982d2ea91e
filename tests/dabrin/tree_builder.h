#ifndef QVN_TESTS_DABRIN_TREE_BUILDER_H
#define QVN_TESTS_DABRIN_TREE_BUILDER_H

// Builds syntax-tree nodes for tests the way the grammars' builders do: every
// node is registered at once and all are deleted together (or handed to an
// expression observer with Release).

#include <dabrin/ast.h>
#include <dabrin/expression.h>
#include <dabrin/scope.h>

#include <unicode/unistr.h>

#include <string>
#include <utility>
#include <vector>

namespace qvn_test {

inline icu::UnicodeString U(const std::string& utf8) { return icu::UnicodeString::fromUTF8(utf8); }

inline std::string S(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

class TreeBuilderClass {
public:
    dabrin::ScopeClass Scope;

    TreeBuilderClass() = default;
    TreeBuilderClass(const TreeBuilderClass&) = delete;
    TreeBuilderClass& operator=(const TreeBuilderClass&) = delete;
    ~TreeBuilderClass() {
        for (dabrin::AstItemClass* item : OwnedItems) {
            delete item;
        }
    }

    template <class T, class... Args>
    T* Make(Args&&... args) {
        T* item = new T(std::forward<Args>(args)...);
        OwnedItems.push_back(item);
        return item;
    }

    // An expression node built on the builder's scope.
    template <class T>
    T* Node() {
        return Make<T>(Scope);
    }

    dabrin::SemanticValueClass* Token(const std::string& lexeme, int token = 0, int pos = 0, int line = 0,
                                      const std::string& comment = std::string()) {
        dabrin::SemanticValueClass* value = Make<dabrin::SemanticValueClass>();
        value->Lexeme = U(lexeme);
        value->Token = token;
        value->Pos = pos;
        value->LineNumber = line;
        value->Comment = U(comment);
        return value;
    }

    // A name as the grammars build it: one AppendName per segment, so a
    // leading "\" makes it absolute.
    dabrin::QualifiedNameClass* Name(const std::string& written) {
        dabrin::QualifiedNameClass* name = Make<dabrin::QualifiedNameClass>();
        bool absolute = !written.empty() && written[0] == '\\';
        std::string rest = absolute ? written.substr(1) : written;
        size_t start = 0;
        for (bool first = true;; first = false) {
            size_t end = rest.find('\\', start);
            dabrin::SemanticValueClass value;
            value.Lexeme = U((first && absolute ? "\\" : "") + rest.substr(start, end - start));
            name->AppendName(&value);
            if (end == std::string::npos) {
                return name;
            }
            start = end + 1;
        }
    }

    dabrin::ScalarExpressionClass* Scalar(const std::string& value) {
        dabrin::ScalarExpressionClass* scalar = Node<dabrin::ScalarExpressionClass>();
        scalar->Value = U(value);
        return scalar;
    }

    dabrin::VariableClass* Var(const std::string& name) {
        dabrin::VariableClass* variable = Node<dabrin::VariableClass>();
        variable->AppendToChain(U(name));
        return variable;
    }

    // A function call name(arguments...).
    dabrin::VariableClass* Call(const std::string& name, std::vector<dabrin::ExpressionClass*> arguments = {}) {
        dabrin::VariableClass* variable = Node<dabrin::VariableClass>();
        variable->AppendToChain(U(name), arguments, true, false);
        return variable;
    }

    // Hands every node over (to an expression observer); the builder owns
    // nothing afterwards.
    std::vector<dabrin::AstItemClass*> Release() {
        std::vector<dabrin::AstItemClass*> items;
        items.swap(OwnedItems);
        return items;
    }

    size_t Count() const { return OwnedItems.size(); }

    // The list of owned items, for code that registers nodes itself.
    std::vector<dabrin::AstItemClass*>& Owned() { return OwnedItems; }

private:
    std::vector<dabrin::AstItemClass*> OwnedItems;
};

}  // namespace qvn_test

#endif
