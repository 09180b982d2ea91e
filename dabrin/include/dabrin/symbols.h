#ifndef DABRIN_SYMBOLS_H
#define DABRIN_SYMBOLS_H

// Declaration symbols: classes (also interfaces and traits), class members (also
// free functions) and parameter lists, with the signature texts the observers
// receive and the program stores as tag signatures.
//
// All three are tree items (ownership rule in ast.h). The grammars assemble a
// class from partial symbols (a header, an extends part, an implements part) and
// a method from a modifier holder, a body holder and a parameter list; the
// holders stay registered with their builder and are never reported.
//
// In the operations below, scope and declaredNamespace are the builder's current
// scope and the name of the namespace declaration in force (see scope.h). A
// null pointer argument is ignored (the field it would fill keeps its value).
// Nothing here reports errors or locks; a symbol belongs to one thread.

#include <dabrin/ast.h>
#include <dabrin/scope.h>

#include <unicode/unistr.h>

#include <vector>

namespace dabrin {

class ClassSymbolClass : public StatementClass {
public:
    icu::UnicodeString ClassName;        // as written, without namespace
    icu::UnicodeString NamespaceName;    // the declared namespace as written
    icu::UnicodeString Comment;          // doc comments of the leading tokens
    icu::UnicodeString ExtendsClassName; // fully qualified parent; empty when none
    std::vector<icu::UnicodeString> ImplementsList;  // fully qualified, in order
    int LineNumber = 0;                  // line of the class name
    int EndLineNumber = 0;               // line of the closing brace
    bool IsAbstract = false;
    bool IsFinal = false;
    bool IsInterface = false;
    bool IsTrait = false;

    ClassSymbolClass();
    ClassSymbolClass(const ClassSymbolClass&) = default;
    ClassSymbolClass& operator=(const ClassSymbolClass&) = default;
    ~ClassSymbolClass() override;

    void GrabClassName(SemanticValueClass* name);
    void AppendToComment(SemanticValueClass* value);

    // The header symbol: appends commentSource's comment (when not null) and
    // sets the four flags. Returns this.
    ClassSymbolClass* SetFlags(SemanticValueClass* commentSource, bool isAbstract, bool isFinal,
                               bool isInterface, bool isTrait);

    // ExtendsClassName = the qualified name (null ignored). Returns this.
    ClassSymbolClass* SetExtends(QualifiedNameClass* name, const ScopeClass& scope,
                                 const QualifiedNameClass& declaredNamespace);

    // Appends the qualified name (null ignored). Returns this.
    ClassSymbolClass* AddToImplements(QualifiedNameClass* name, const ScopeClass& scope,
                                      const QualifiedNameClass& declaredNamespace);

    // Assembles the final symbol from the name token, the header and the
    // extends and implements parts (each may be null) and the closing brace;
    // NamespaceName becomes "\" in the global namespace. Returns this.
    ClassSymbolClass* SetAll(SemanticValueClass* name, ClassSymbolClass* header, ClassSymbolClass* extendsPart,
                             ClassSymbolClass* implementsPart, const TokenPositionClass& closingBrace,
                             const QualifiedNameClass& declaredNamespace);

    // "interface I extends J, K", "abstract class A extends B implements C, D",
    // "class T" (final classes and traits are written "class").
    icu::UnicodeString ToSignature() const;

    // ImplementsList joined with ", ".
    icu::UnicodeString ImplementsString() const;

    // Texts, list, numbers and flags emptied; Type kept.
    void Clear();
};

// The parameters of a method or function: three lists of equal length.
class ParametersListClass : public AstItemClass {
public:
    std::vector<icu::UnicodeString> Names;     // "$a", or "&$a" by reference
    std::vector<icu::UnicodeString> Types;     // qualified class, "array", "callable" or empty
    std::vector<icu::UnicodeString> Defaults;  // "..." when there is a default, else empty

    ParametersListClass() = default;
    ParametersListClass(const ParametersListClass&) = default;
    ParametersListClass& operator=(const ParametersListClass&) = default;
    ~ParametersListClass() override;

    // Appends an entry with empty name, type and default.
    void Create();
    // Appends an entry with the given type (the token's Lexeme; empty for null).
    void CreateWithOptionalType(SemanticValueClass* type);
    void CreateWithOptionalType(const icu::UnicodeString& type);

    // Names the last entry ("&" in front when isReference; "..." default when
    // hasDefault). Null ignored; does nothing when the list is empty.
    void SetName(SemanticValueClass* name, bool isReference, bool hasDefault);

    // Appends a parameter whose type hint typeName (may be null) is resolved:
    // "\" alone gives no type, exactly "array" and "callable" stay, anything
    // else is qualified as a class name.
    void Init(QualifiedNameClass* typeName, SemanticValueClass* name, bool isReference, bool hasDefault,
              const ScopeClass& scope, const QualifiedNameClass& declaredNamespace);
    ParametersListClass* Append(QualifiedNameClass* typeName, SemanticValueClass* name, bool isReference,
                                bool hasDefault, const ScopeClass& scope,
                                const QualifiedNameClass& declaredNamespace);

    void Clear();
    unsigned GetCount() const;

    // Copies entry index's name and type; out of range leaves both untouched.
    void Param(unsigned index, icu::UnicodeString& name, icu::UnicodeString& type) const;

    // "(array $a, \Lib\Foo &$b=..., $c)"; "()" when empty.
    icu::UnicodeString ToSignature() const;
};

// A method (METHOD_DECLARATION), a property or class constant
// (PROPERTY_DECLARATION) or a free function (FUNCTION_DECLARATION). At most one
// visibility flag is set after any operation; a new member is public.
class ClassMemberSymbolClass : public StatementClass {
public:
    icu::UnicodeString MemberName;     // "m", "$prop", "CONST"
    icu::UnicodeString NamespaceName;  // methods and properties: "\" when global
    icu::UnicodeString ClassName;      // empty for a free function
    ParametersListClass Parameters;
    StatementListClass Statements;     // the body (entries non-owning)
    icu::UnicodeString Comment;
    icu::UnicodeString ReturnType;     // from "@return", else "@var"; empty when none
    int LineNumber = 0;
    int StartingPos = 0;               // body's opening brace (or ";")
    int EndingPos = 0;                 // body's closing brace; for a property just after its name
    bool IsPublic = true;
    bool IsProtected = false;
    bool IsPrivate = false;
    bool IsStatic = false;
    bool IsConst = false;
    bool IsAbstract = false;
    bool IsFinal = false;
    bool ReturnsReference = false;
    bool HasVariableArguments = false;

    ClassMemberSymbolClass();
    ClassMemberSymbolClass(const ClassMemberSymbolClass&) = default;
    ClassMemberSymbolClass& operator=(const ClassMemberSymbolClass&) = default;
    ~ClassMemberSymbolClass() override;

    // Back to the state of a new member; Type kept.
    void Clear();

    void SetAsPublic();
    void SetAsProtected();
    void SetAsPrivate();

    // Appends the value's comment (null ignored), then, while ReturnType is
    // empty, reads it from the whole comment's "@return" and then "@var" tag.
    void AppendToComment(SemanticValueClass* value, const ScopeClass& scope,
                         const QualifiedNameClass& declaredNamespace);

    void SetNameAndReturnReference(SemanticValueClass* name, bool returnsReference, SemanticValueClass* commentSource,
                                   const ScopeClass& scope, const QualifiedNameClass& declaredNamespace);

    // A class constant: public, static, const; name without "$".
    void SetAsConst(SemanticValueClass* name, SemanticValueClass* commentSource, const ScopeClass& scope,
                    const QualifiedNameClass& declaredNamespace);

    // A modifier holder started from its first modifier token (null: none).
    ClassMemberSymbolClass* Make(SemanticValueClass* modifier, const ScopeClass& scope,
                                 const QualifiedNameClass& declaredNamespace);

    // One more modifier token for a holder; never clears a flag. Null ignored.
    ClassMemberSymbolClass* SetModifier(SemanticValueClass* modifier);

    // The holder of a "var" declaration: a public property.
    ClassMemberSymbolClass* MakeAsPublicVariable(SemanticValueClass* varToken, const ScopeClass& scope,
                                                 const QualifiedNameClass& declaredNamespace);

    // The body holder of a method.
    ClassMemberSymbolClass* MakeBody(StatementListClass* statements, const TokenPositionClass& start,
                                     const TokenPositionClass& end);

    ClassMemberSymbolClass* MakeFunction(SemanticValueClass* name, bool returnsReference,
                                         SemanticValueClass* commentSource, ParametersListClass* parameters,
                                         const TokenPositionClass& start, const TokenPositionClass& end,
                                         const ScopeClass& scope, const QualifiedNameClass& declaredNamespace,
                                         bool hasVariableArguments);

    // A method from its modifier holder and its body holder.
    ClassMemberSymbolClass* MakeMethod(SemanticValueClass* name, ClassMemberSymbolClass* modifiers,
                                       bool returnsReference, SemanticValueClass* commentSource,
                                       ParametersListClass* parameters, ClassMemberSymbolClass* body,
                                       const ScopeClass& scope, const QualifiedNameClass& declaredNamespace,
                                       bool hasVariableArguments);

    // A property ("$" added when missing) or a class constant (isConst).
    ClassMemberSymbolClass* MakeVariable(SemanticValueClass* name, SemanticValueClass* commentSource, bool isConst,
                                         int lineNumber, const ScopeClass& scope,
                                         const QualifiedNameClass& declaredNamespace);

    // Gives every property of the list the holder's modifiers, comment and
    // type. Returns properties.
    static StatementListClass* MakeVariables(StatementListClass* properties, ClassMemberSymbolClass* modifiers,
                                             const ScopeClass& scope, const QualifiedNameClass& declaredNamespace);

    // "public static function& getInstance" + parametersText.
    icu::UnicodeString ToMethodSignature(const icu::UnicodeString& parametersText) const;

    icu::UnicodeString GetComment() const;
    icu::UnicodeString GetReturnType() const;

private:
    void CopyModifiersFrom(const ClassMemberSymbolClass& holder);
};

}  // namespace dabrin

#endif
