// Class, member and parameter symbols and their signature texts.

#include "dabrin/tree_builder.h"

#include <dabrin/symbols.h>
#include <dabrin/token.h>

#include <gtest/gtest.h>

using namespace dabrin;
using qvn_test::S;
using qvn_test::TreeBuilderClass;
using qvn_test::U;

namespace {

// The declared namespace of the tests: \Lib, or the global one when empty.
QualifiedNameClass Declared(TreeBuilderClass& tree, const std::string& name) {
    // Returned by value, so a test can keep the name apart from the object that the tree hands
    // out.
    return name.empty() ? QualifiedNameClass() : *tree.Name(name);
}

TEST(ClassSymbol, SignaturesOfClassesInterfacesAndTraits) {
    TreeBuilderClass tree;
    QualifiedNameClass lib = Declared(tree, "\\Lib");
    // The class is put together from partial symbols: one with the flags and comment, one with the
    // parent, one with the interfaces. SetAll then merges them into foo under its name.
    ClassSymbolClass* header = tree.Make<ClassSymbolClass>();
    // Of the four booleans, the first sets IsAbstract and the third makes the signature read
    // "interface". The comment rides on the first token of the declaration and has to reach foo
    // through the header.
    header->SetFlags(tree.Token("abstract", TokenClass::T_ABSTRACT, 0, 1, "/** A base */"), true, false, false, false);
    ClassSymbolClass* extendsPart = tree.Make<ClassSymbolClass>()->SetExtends(tree.Name("Base"), tree.Scope, lib);
    ClassSymbolClass* implementsPart =
        tree.Make<ClassSymbolClass>()->AddToImplements(tree.Name("\\Countable"), tree.Scope, lib);
    // Names are resolved as they are added: Shape becomes \Lib\Shape, while \Countable is already
    // complete.
    implementsPart->AddToImplements(tree.Name("Shape"), tree.Scope, lib);

    ClassSymbolClass* foo = tree.Make<ClassSymbolClass>();
    foo->SetAll(tree.Token("Foo", TokenClass::T_STRING, 15, 2), header, extendsPart, implementsPart,
                TokenPositionClass('}', 90, 12), lib);
    EXPECT_EQ("abstract class Foo extends \\Lib\\Base implements \\Countable, \\Lib\\Shape", S(foo->ToSignature()));
    EXPECT_EQ("\\Countable, \\Lib\\Shape", S(foo->ImplementsString()));
    EXPECT_EQ("\\Lib", S(foo->NamespaceName));
    EXPECT_EQ("/** A base */", S(foo->Comment));
    EXPECT_EQ(2, foo->LineNumber);
    EXPECT_EQ(12, foo->EndLineNumber);
    EXPECT_TRUE(foo->IsAbstract);

    ClassSymbolClass plain;
    // All three parts may be null: a class without modifiers, parent or interfaces is complete
    // with its name alone.
    plain.SetAll(tree.Token("Plain"), nullptr, nullptr, nullptr, TokenPositionClass(), QualifiedNameClass());
    EXPECT_EQ("class Plain", S(plain.ToSignature()));
    // A class in the global namespace stores "\" as its namespace, not an empty text.
    EXPECT_EQ("\\", S(plain.NamespaceName));
    EXPECT_EQ("", S(plain.ImplementsString()));

    ClassSymbolClass trait;
    trait.GrabClassName(tree.Token("T"));
    trait.SetFlags(nullptr, false, false, false, true);
    // The signature has no word of its own for a trait and says "class".
    EXPECT_EQ("class T", S(trait.ToSignature()));

    ClassSymbolClass face;
    face.GrabClassName(tree.Token("I"));
    face.SetFlags(nullptr, false, false, true, false);
    // An interface's parents go through AddToImplements like a class's interfaces; the signature
    // writes them after "extends" because the symbol is an interface.
    face.AddToImplements(tree.Name("J"), tree.Scope, lib)->AddToImplements(tree.Name("K"), tree.Scope, lib);
    EXPECT_EQ("interface I extends \\Lib\\J, \\Lib\\K", S(face.ToSignature()));

    face.Clear();
    EXPECT_EQ(StatementClass::CLASS_DECLARATION, face.Type);
    // Back to "class " with no name: Clear drops the interface flag and the parents too, but keeps
    // the statement type.
    EXPECT_EQ("class ", S(face.ToSignature()));
}

TEST(MemberSymbol, NewMemberAndVisibility) {
    ClassMemberSymbolClass member;
    EXPECT_EQ(StatementClass::METHOD_DECLARATION, member.Type);
    EXPECT_TRUE(member.IsPublic);
    EXPECT_FALSE(member.IsStatic);
    EXPECT_EQ(0, member.StartingPos);
    // The setters exclude one another and the last call wins, so at most one of the three flags is
    // left set.
    member.SetAsPublic();
    member.SetAsProtected();
    EXPECT_FALSE(member.IsPublic);
    EXPECT_TRUE(member.IsProtected);
    EXPECT_FALSE(member.IsPrivate);

    // Type is changed before Clear to show that it survives, while the name and the visibility
    // return to their starting values.
    member.Type = StatementClass::PROPERTY_DECLARATION;
    member.MemberName = U("$x");
    member.Clear();
    EXPECT_EQ(StatementClass::PROPERTY_DECLARATION, member.Type);
    EXPECT_EQ("", S(member.MemberName));
    EXPECT_TRUE(member.IsPublic);
}

TEST(MemberSymbol, ModifierHolders) {
    TreeBuilderClass tree;
    QualifiedNameClass global;
    ClassMemberSymbolClass* holder = tree.Make<ClassMemberSymbolClass>();
    // A holder gathers the modifiers before the member itself is known. Make takes the first
    // token, and with it the line number 7; SetModifier adds the others and returns the holder for
    // chaining. A null modifier changes nothing.
    holder->Make(tree.Token("static", TokenClass::T_STATIC, 0, 7), tree.Scope, global)
        ->SetModifier(tree.Token("private", TokenClass::T_PRIVATE))
        ->SetModifier(tree.Token("final", TokenClass::T_FINAL))
        ->SetModifier(nullptr);
    EXPECT_TRUE(holder->IsPrivate);
    // A new member starts out public, so taking "private" has to withdraw that default as well as
    // set its own flag.
    EXPECT_FALSE(holder->IsPublic);
    EXPECT_TRUE(holder->IsStatic);
    EXPECT_TRUE(holder->IsFinal);
    EXPECT_EQ(7, holder->LineNumber);

    // protected then private on one holder: the method ends private.
    ClassMemberSymbolClass* both = tree.Make<ClassMemberSymbolClass>();
    both->Make(tree.Token("protected", TokenClass::T_PROTECTED), tree.Scope, global)
        ->SetModifier(tree.Token("private", TokenClass::T_PRIVATE));
    // The body is a member symbol too: it carries the statements, here none, and the brace
    // positions to the method.
    ClassMemberSymbolClass* body = tree.Make<ClassMemberSymbolClass>();
    body->MakeBody(nullptr, TokenPositionClass('{', 10, 1), TokenPositionClass('}', 20, 2));
    ClassMemberSymbolClass method;
    method.MakeMethod(tree.Token("m"), both, false, tree.Token("function"), nullptr, body, tree.Scope, global, false);
    EXPECT_TRUE(method.IsPrivate);
    EXPECT_FALSE(method.IsProtected);

    ClassMemberSymbolClass bare;
    // Without a holder the method keeps the default visibility, as PHP does for a method declared
    // with no modifier. The positions 10 and 20 are those of the body's braces.
    bare.MakeMethod(tree.Token("n"), nullptr, false, tree.Token("function"), nullptr, body, tree.Scope, global, false);
    EXPECT_TRUE(bare.IsPublic);
    EXPECT_EQ(10, bare.StartingPos);
    EXPECT_EQ(20, bare.EndingPos);
}

TEST(MemberSymbol, MethodSignatureAndFields) {
    TreeBuilderClass tree;
    // MakeMethod takes no class name; the method gets it from the scope, so this must be set
    // before the call.
    tree.Scope.ClassName = U("Registry");
    QualifiedNameClass global;
    ClassMemberSymbolClass* holder = tree.Make<ClassMemberSymbolClass>();
    // The comment sits on the first modifier, not on the name or on "function", so it reaches the
    // method through the holder. Its @return also supplies the return type.
    holder->Make(tree.Token("public", TokenClass::T_PUBLIC, 0, 3, "/** @return Registry */"), tree.Scope, global)
        ->SetModifier(tree.Token("static", TokenClass::T_STATIC));
    StatementListClass* statements = tree.Make<StatementListClass>();
    statements->Push(tree.Var("$x"));
    ClassMemberSymbolClass* body = tree.Make<ClassMemberSymbolClass>();
    body->MakeBody(statements, TokenPositionClass('{', 40, 3), TokenPositionClass('}', 80, 5));
    ClassMemberSymbolClass method;
    // The first true marks a return by reference and gives "function&" in the signature; the last
    // one sets HasVariableArguments.
    method.MakeMethod(tree.Token("getInstance", TokenClass::T_STRING, 30, 3), holder, true,
                      tree.Token("function"), tree.Make<ParametersListClass>(), body, tree.Scope, global, true);
    EXPECT_EQ("public static function& getInstance()", S(method.ToMethodSignature(method.Parameters.ToSignature())));
    // Methods write the global namespace as "\", as classes do; functions, tested below, leave it
    // empty.
    EXPECT_EQ("\\", S(method.NamespaceName));
    EXPECT_EQ("Registry", S(method.ClassName));
    EXPECT_EQ("/** @return Registry */", S(method.GetComment()));
    EXPECT_EQ("Registry", S(method.GetReturnType()));
    EXPECT_EQ(1u, method.Statements.Size());
    EXPECT_EQ(3, method.LineNumber);
    EXPECT_TRUE(method.HasVariableArguments);

    ClassMemberSymbolClass all;
    all.SetAsPrivate();
    // The signature has a fixed order: visibility, static, abstract, final. IsConst is set as well
    // and must leave no trace in a method's text.
    all.IsStatic = all.IsAbstract = all.IsFinal = all.IsConst = true;
    all.MemberName = U("f");
    EXPECT_EQ("private static abstract final function f($a)", S(all.ToMethodSignature(U("($a)"))));
}

TEST(MemberSymbol, FunctionKeepsGlobalNamespaceEmpty) {
    TreeBuilderClass tree;
    ParametersListClass* parameters = tree.Make<ParametersListClass>();
    // A null type gives a parameter without a hint, written as "$a" alone.
    parameters->Append(nullptr, tree.Token("$a"), false, false, tree.Scope, QualifiedNameClass());
    ClassMemberSymbolClass function;
    function.MakeFunction(tree.Token("f", TokenClass::T_STRING, 9, 4), false, tree.Token("function"), parameters,
                          TokenPositionClass('{', 20, 4), TokenPositionClass('}', 30, 6), tree.Scope,
                          QualifiedNameClass(), false);
    EXPECT_EQ(StatementClass::FUNCTION_DECLARATION, function.Type);
    // This is where a function differs from a method, whose namespace would be "\" here.
    EXPECT_EQ("", S(function.NamespaceName));
    EXPECT_EQ("public function f($a)", S(function.ToMethodSignature(function.Parameters.ToSignature())));
    EXPECT_EQ(4, function.LineNumber);
    // A function has no body symbol: its brace positions are passed to MakeFunction directly.
    EXPECT_EQ(20, function.StartingPos);
    EXPECT_EQ(30, function.EndingPos);
}

TEST(MemberSymbol, PropertiesAndConstants) {
    TreeBuilderClass tree;
    tree.Scope.ClassName = U("C");
    QualifiedNameClass lib = Declared(tree, "\\Lib");
    ClassMemberSymbolClass constant;
    // The second token is the one that starts the declaration and may carry the comment; the
    // boolean marks a constant and the number after it is the line.
    constant.MakeVariable(tree.Token("MAX", TokenClass::T_STRING, 50, 2), tree.Token("const"), true, 2, tree.Scope,
                          lib);
    EXPECT_EQ("MAX", S(constant.MemberName));
    EXPECT_TRUE(constant.IsConst);
    // No modifier was given: being a constant is enough to make the member static and public.
    EXPECT_TRUE(constant.IsStatic);
    EXPECT_TRUE(constant.IsPublic);
    EXPECT_EQ(StatementClass::PROPERTY_DECLARATION, constant.Type);
    // The name starts at 50 and MAX has three characters, so the member ends at 50 + 3 = 53.
    EXPECT_EQ(53, constant.EndingPos);

    ClassMemberSymbolClass kept, added;
    kept.MakeVariable(tree.Token("$x"), tree.Token("$x", 0, 0, 0, "/** @var Foo */"), false, 3, tree.Scope, lib);
    // A property name without a dollar sign gains one, so "y" is stored as "$y", while "$x" is not
    // given a second. The constant above keeps its bare name.
    added.MakeVariable(tree.Token("y"), tree.Token("y"), false, 3, tree.Scope, lib);
    EXPECT_EQ("$x", S(kept.MemberName));
    EXPECT_EQ("\\Lib\\Foo", S(kept.ReturnType));
    EXPECT_EQ("\\Lib", S(kept.NamespaceName));
    EXPECT_EQ("C", S(kept.ClassName));
    EXPECT_EQ("$y", S(added.MemberName));

    // The holder of "protected static" hands its flags, comment and type over.
    ClassMemberSymbolClass* holder = tree.Make<ClassMemberSymbolClass>();
    holder->Make(tree.Token("protected", TokenClass::T_PROTECTED, 0, 0, "/** @var int */"), tree.Scope, lib)
        ->SetModifier(tree.Token("static", TokenClass::T_STATIC));
    StatementListClass list;
    ClassMemberSymbolClass* a = tree.Make<ClassMemberSymbolClass>();
    a->MakeVariable(tree.Token("$a"), tree.Token("$a"), false, 4, tree.Scope, lib);
    list.Push(a);
    // Not a member symbol: MakeVariables must cope with other statements in the list and apply the
    // holder to the properties.
    list.Push(tree.Var("$notAProperty"));
    // The properties are changed in place and the same list is returned, not a copy.
    EXPECT_EQ(&list, ClassMemberSymbolClass::MakeVariables(&list, holder, tree.Scope, lib));
    EXPECT_TRUE(a->IsProtected);
    // The property was made public by default before the holder was applied, so that flag has to
    // be cleared and not merely joined by protected.
    EXPECT_FALSE(a->IsPublic);
    EXPECT_TRUE(a->IsStatic);
    EXPECT_EQ("int", S(a->ReturnType));
    EXPECT_EQ("/** @var int */", S(a->Comment));

    ClassMemberSymbolClass var;
    var.MakeAsPublicVariable(tree.Token("var", TokenClass::T_VAR, 0, 8), tree.Scope, lib);
    EXPECT_EQ(StatementClass::PROPERTY_DECLARATION, var.Type);
    EXPECT_EQ(8, var.LineNumber);
    // The scope's class is C, yet the symbol made from "var" has no class name, unlike one made by
    // MakeVariable.
    EXPECT_EQ("", S(var.ClassName));
}

TEST(MemberSymbol, ReturnTypeComesFromTheFirstCommentThatNamesOne) {
    TreeBuilderClass tree;
    QualifiedNameClass global;
    ClassMemberSymbolClass member;
    // A comment without a type tag leaves ReturnType empty, so the next one can still fill it.
    member.AppendToComment(tree.Token("x", 0, 0, 0, "/** plain */"), tree.Scope, global);
    EXPECT_EQ("", S(member.ReturnType));
    member.AppendToComment(tree.Token("x", 0, 0, 0, "/** @return Foo */"), tree.Scope, global);
    EXPECT_EQ("Foo", S(member.ReturnType));
    // Once set, the type is kept: Bar does not replace Foo.
    member.AppendToComment(tree.Token("x", 0, 0, 0, "/** @return Bar */"), tree.Scope, global);
    EXPECT_EQ("Foo", S(member.ReturnType));
}

TEST(ParametersList, SignatureAndTypeHints) {
    TreeBuilderClass tree;
    QualifiedNameClass lib = Declared(tree, "\\Lib");
    ParametersListClass parameters;
    EXPECT_EQ("()", S(parameters.ToSignature()));
    parameters.Init(tree.Name("array"), tree.Token("$a"), false, false, tree.Scope, lib);
    // Append returns the list, so calls can be chained. The two booleans stand for the reference
    // mark and the default value; with both true the parameter reads "&$b=...".
    parameters.Append(tree.Name("\\Lib\\Foo"), tree.Token("$b"), true, true, tree.Scope, lib)
        ->Append(nullptr, tree.Token("$c"), false, false, tree.Scope, lib);
    EXPECT_EQ("(array $a, \\Lib\\Foo &$b=..., $c)", S(parameters.ToSignature()));

    ParametersListClass hints;
    // Type hints are matched by exact case, unlike doc comment types: "array" stays as it is, but
    // "Array" is resolved as the class \Lib\Array.
    hints.Append(tree.Name("Array"), tree.Token("$a"), false, false, tree.Scope, lib);
    hints.Append(tree.Name("callable"), tree.Token("$b"), false, false, tree.Scope, lib);
    // A name that consists of the separator alone counts as no hint.
    hints.Append(tree.Name("\\"), tree.Token("$c"), false, false, tree.Scope, lib);
    EXPECT_EQ("(\\Lib\\Array $a, callable $b, $c)", S(hints.ToSignature()));
    EXPECT_EQ(3u, hints.GetCount());

    // Both start with a placeholder to show that an index past the end, 3 in a list of three,
    // writes nothing, while index 0 overwrites both.
    icu::UnicodeString name = U("kept"), type = U("kept");
    hints.Param(3, name, type);
    EXPECT_EQ("kept", S(name));
    hints.Param(0, name, type);
    EXPECT_EQ("$a", S(name));
    EXPECT_EQ("\\Lib\\Array", S(type));

    // A null name leaves the new entry unnamed; an empty list ignores SetName.
    hints.Create();
    // SetName works on the last entry, which Create has just added. With a null name the flags are
    // ignored too, so no default is recorded.
    hints.SetName(nullptr, true, true);
    EXPECT_EQ("", S(hints.Names.back()));
    EXPECT_EQ("", S(hints.Defaults.back()));
    hints.Clear();
    hints.SetName(tree.Token("$z"), false, false);
    EXPECT_EQ(0u, hints.GetCount());
    hints.CreateWithOptionalType(tree.Token("int"));
    // A null token still adds an entry, with an empty type. The cast gives the null a definite
    // pointer type for the call.
    hints.CreateWithOptionalType(static_cast<SemanticValueClass*>(nullptr));
    // No scope or namespace is passed here, so the type is the token's text as written.
    EXPECT_EQ("int", S(hints.Types[0]));
    EXPECT_EQ("", S(hints.Types[1]));
}

TEST(Symbols, NullArgumentsLeaveTheirFieldsAlone) {
    ScopeClass scope;
    QualifiedNameClass global;
    ClassSymbolClass symbol;
    symbol.GrabClassName(nullptr);
    symbol.AppendToComment(nullptr);
    symbol.SetExtends(nullptr, scope, global)->AddToImplements(nullptr, scope, global);
    EXPECT_EQ("class ", S(symbol.ToSignature()));

    ClassMemberSymbolClass member;
    // With nothing to copy from, the method keeps its defaults and the signature is public with an
    // empty name and an empty parameter list.
    member.MakeMethod(nullptr, nullptr, false, nullptr, nullptr, nullptr, scope, global, false);
    EXPECT_EQ("public function ()", S(member.ToMethodSignature(member.Parameters.ToSignature())));
    ClassMemberSymbolClass property;
    property.MakeVariable(nullptr, nullptr, false, 3, scope, global);
    EXPECT_EQ("", S(property.MemberName));
    // The line comes from the number argument, so it is set even when both tokens are null.
    EXPECT_EQ(3, property.LineNumber);
    property.MakeAsPublicVariable(nullptr, scope, global);
    ClassMemberSymbolClass function;
    function.MakeFunction(nullptr, false, nullptr, nullptr, TokenPositionClass(), TokenPositionClass(), scope,
                          global, false);
    EXPECT_EQ(StatementClass::FUNCTION_DECLARATION, function.Type);
    // Make returns its own symbol even for a null token. It also turns the type back to a method,
    // although the symbol was a property until now.
    EXPECT_EQ(&property, property.Make(nullptr, scope, global));
    EXPECT_EQ(StatementClass::METHOD_DECLARATION, property.Type);
    // A null list comes back as null, even with a holder that could be applied.
    EXPECT_EQ(nullptr, ClassMemberSymbolClass::MakeVariables(nullptr, &member, scope, global));
}

}  // namespace
