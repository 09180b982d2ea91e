// The walk over a finished full-grammar tree: every declaration, variable and
// expression statement reaches the observers, depth first in list order.

#include "parser/full_parser_observer.h"

#include <dabrin/token.h>

namespace dabrin {

namespace {

// Protected is tested first, so it wins if both flags are set. A member with neither flag counts
// as public.
int Visibility(const ClassMemberSymbolClass& member) {
    if (member.IsProtected) {
        return TokenClass::PROTECTED;
    }
    return member.IsPrivate ? TokenClass::PRIVATE : TokenClass::PUBLIC;
}

// A function's signature from its "function" keyword on (modifiers dropped).
icu::UnicodeString FunctionSignature(const ClassMemberSymbolClass& function) {
    // The text before the first "function" is cut off. In "static function f()" the keyword is at
    // index 7, so seven characters go and "function f()" is left. Index 0 means nothing precedes
    // it, and -1 means the word was not found; both leave the signature whole.
    icu::UnicodeString signature = function.ToMethodSignature(function.Parameters.ToSignature());
    const int32_t keyword = signature.indexOf(UNICODE_STRING_SIMPLE("function"));
    if (keyword > 0) {
        signature.remove(0, keyword);
    }
    return signature;
}

}  // namespace

// Handles one list and is entered again by NotifyMethod and NotifyFunction for their bodies, which
// is what makes the walk depth first. A null list is accepted and reports nothing.
void FullParserObserverClass::RecurseAst(StatementListClass* list) {
    if (!list) {
        return;
    }
    for (unsigned i = 0; i < list->Size(); ++i) {
        StatementClass* statement = list->At(i);
        // Type is the only thing that decides the static_casts below, so a node's Type must match
        // its real class. Any observer may be unset, so each case either tests the pointer it uses
        // or calls a Notify method that does.
        switch (statement->Type) {
            case StatementClass::CLASS_DECLARATION:
                NotifyClass(*static_cast<ClassSymbolClass*>(statement));
                break;
            case StatementClass::DEFINE_DECLARATION:
                if (ClassObserver) {
                    const ConstantStatementClass& k = *static_cast<ConstantStatementClass*>(statement);
                    ClassObserver->DefineDeclarationFound(k.NamespaceName, k.Name, k.Value, k.Comment, k.LineNumber);
                }
                break;
            case StatementClass::NAMESPACE_DECLARATION:
                if (ClassObserver) {
                    const NamespaceDeclarationClass& n = *static_cast<NamespaceDeclarationClass*>(statement);
                    ClassObserver->NamespaceDeclarationFound(n.NamespaceName, n.StartingPos);
                }
                break;
            case StatementClass::NAMESPACE_USE:
                if (ClassObserver) {
                    const NamespaceUseClass& u = *static_cast<NamespaceUseClass*>(statement);
                    ClassObserver->NamespaceUseFound(u.NamespaceName, u.Alias, u.LineNumber, u.StartingPos);
                }
                break;
            case StatementClass::METHOD_DECLARATION:
                NotifyMethod(*static_cast<ClassMemberSymbolClass*>(statement));
                break;
            case StatementClass::PROPERTY_DECLARATION:
                if (ClassMemberObserver) {
                    const ClassMemberSymbolClass& p = *static_cast<ClassMemberSymbolClass*>(statement);
                    ClassMemberObserver->PropertyFound(p.NamespaceName, p.ClassName, p.MemberName, p.GetReturnType(),
                                                       p.GetComment(), Visibility(p), p.IsConst, p.IsStatic,
                                                       p.LineNumber);
                }
                break;
            case StatementClass::TRAIT_USE:
                if (ClassMemberObserver) {
                    const TraitUseClass& t = *static_cast<TraitUseClass*>(statement);
                    // One call per trait name: "use A, B;" gives two TraitUseFound calls with the
                    // same namespace and class.
                    for (const icu::UnicodeString& name : t.UsedTraits) {
                        ClassMemberObserver->TraitUseFound(t.NamespaceName, t.ClassName, name);
                    }
                }
                break;
            case StatementClass::TRAIT_ALIAS:
                if (ClassMemberObserver) {
                    const TraitAliasClass& a = *static_cast<TraitAliasClass*>(statement);
                    ClassMemberObserver->TraitAliasFound(a.NamespaceName, a.ClassName, a.TraitUsedClassName,
                                                         a.TraitMethodName, a.Alias, a.Visibility);
                }
                break;
            case StatementClass::TRAIT_INSTEADOF:
                if (ClassMemberObserver) {
                    const TraitInsteadOfClass& r = *static_cast<TraitInsteadOfClass*>(statement);
                    ClassMemberObserver->TraitInsteadOfFound(r.NamespaceName, r.ClassName, r.TraitUsedClassName,
                                                             r.TraitMethodName, r.InsteadOf);
                }
                break;
            case StatementClass::FUNCTION_DECLARATION:
                NotifyFunction(*static_cast<ClassMemberSymbolClass*>(statement));
                break;
            case StatementClass::GLOBAL_VARIABLE_DECLARATION: {
                GlobalVariableStatementClass* g = static_cast<GlobalVariableStatementClass*>(statement);
                // The variables are reported one by one before the statement as a whole.
                // NotifyVariableList makes its own check for a missing VariableObserver, so the
                // two observers stay independent.
                NotifyVariableList(g->Variables);
                if (ExpressionObserver) ExpressionObserver->StatementGlobalVariablesFound(g);
                break;
            }
            case StatementClass::STATIC_VARIABLE_DECLARATION: {
                StaticVariableStatementClass* s = static_cast<StaticVariableStatementClass*>(statement);
                NotifyVariableList(s->Variables);
                if (ExpressionObserver) ExpressionObserver->StatementStaticVariablesFound(s);
                break;
            }
            case StatementClass::EXPRESSION:
                NotifyExpression(static_cast<ExpressionClass*>(statement));
                break;
            case StatementClass::NO_STATEMENT:
                break;
        }
    }
}

// Does not descend into the class. Members are reported when RecurseAst meets them as statements
// of their own, so ClassEnd follows ClassFound at once and the pair does not bracket the member
// calls.
void FullParserObserverClass::NotifyClass(ClassSymbolClass& c) {
    if (!ClassObserver) {
        return;
    }
    ClassObserver->ClassFound(c.NamespaceName, c.ClassName, c.ToSignature(), c.ExtendsClassName, c.ImplementsString(),
                              c.Comment, c.LineNumber);
    ClassObserver->ClassEnd(c.NamespaceName, c.ClassName, c.EndLineNumber);
}

// The order of calls is MethodFound, the parameters, MethodScope, and only then the body. An
// observer therefore knows the method's extent and parameters before it sees anything inside it.
void FullParserObserverClass::NotifyMethod(ClassMemberSymbolClass& m) {
    if (ClassMemberObserver || VariableObserver || ExpressionObserver) {
        if (ClassMemberObserver) {
            ClassMemberObserver->MethodFound(m.NamespaceName, m.ClassName, m.MemberName,
                                             m.ToMethodSignature(m.Parameters.ToSignature()), m.GetReturnType(),
                                             m.GetComment(), Visibility(m), m.IsStatic, m.LineNumber,
                                             m.HasVariableArguments);
        }
        NotifyVariablesFromParameterList(m);
        if (ClassMemberObserver) {
            ClassMemberObserver->MethodScope(m.NamespaceName, m.ClassName, m.MemberName, m.StartingPos, m.EndingPos);
        }
    }
    // Stands outside the observer check above because the body can hold something for another
    // observer: with only ClassObserver set, a define() call or an include in here must still
    // reach it through NotifyExpression.
    if (m.Statements.Size() > 0) {
        RecurseAst(&m.Statements);
    }
}

// Follows the same order as NotifyMethod, with FunctionObserver in place of ClassMemberObserver.
// The body is again walked whichever observers are set.
void FullParserObserverClass::NotifyFunction(ClassMemberSymbolClass& f) {
    if (FunctionObserver || VariableObserver || ExpressionObserver) {
        if (FunctionObserver) {
            FunctionObserver->FunctionFound(f.NamespaceName, f.MemberName, FunctionSignature(f), f.GetReturnType(),
                                            f.GetComment(), f.LineNumber, f.HasVariableArguments);
        }
        NotifyVariablesFromParameterList(f);
        if (FunctionObserver) {
            FunctionObserver->FunctionScope(f.NamespaceName, f.MemberName, f.StartingPos, f.EndingPos);
        }
    }
    // Functions and classes declared inside this body are reported from here, after FunctionScope
    // of the enclosing function.
    if (f.Statements.Size() > 0) {
        RecurseAst(&f.Statements);
    }
}

// Each parameter as a variable: a typed one holds a new instance of its type.
// The variables carry the scope of their method or function (with the import
// aliases in force at the end of the parse), so consumers can place them.
void FullParserObserverClass::NotifyVariablesFromParameterList(const ClassMemberSymbolClass& member) {
    const ParametersListClass& params = member.Parameters;
    // Either observer is enough to need the nodes built below. With neither, or with no
    // parameters, the copy of the scope is avoided.
    if ((!VariableObserver && !ExpressionObserver) || params.GetCount() == 0) {
        return;
    }
    // The parameters' nodes all read one copy of it, made once and changed in place.
    SharedScopeClass shared(*Scope);
    ScopeClass& scope = shared.Edit();
    // The scope stores the global namespace as an empty string, while a declaration may carry "\".
    // For such a member the variable's scope says "" but VariableFound below still receives "\",
    // so the two must not be compared directly.
    scope.NamespaceName = member.NamespaceName == UNICODE_STRING_SIMPLE("\\") ? icu::UnicodeString()
                                                                            : member.NamespaceName;
    scope.ClassName = member.ClassName;
    scope.MethodName = member.MemberName;
    // The copy starts from the parser's current scope, so any closure mark left in it is cleared;
    // otherwise the parameters would appear to belong to an anonymous function.
    scope.SetIsAnonymous(false, -1);
    for (unsigned i = 0; i < params.GetCount(); ++i) {
        icu::UnicodeString name, type;
        params.Param(i, name, type);
        // A by-reference parameter given as "&$rows" is recorded as "$rows", without the mark.
        if (name.startsWith(icu::UnicodeString(u'&'))) {
            name.remove(0, 1);
        }
        // The node is allocated in Arena and handed to Own, and nothing here deletes it. The same
        // holds for the expressions made below.
        VariableClass* variable = Own(new (Arena) VariableClass(shared));
        variable->AppendToChain(name);
        variable->DeclaredType = type;
        ExpressionClass* expression;
        if (!type.isEmpty()) {
            NewInstanceExpressionClass* instance = Own(new (Arena) NewInstanceExpressionClass(shared));
            instance->ClassName = type;
            expression = instance;
        } else {
            // An untyped parameter still gets a plain expression, so VariableFound is passed a
            // real node in both cases.
            expression = Own(new (Arena) ExpressionClass(shared));
        }
        if (VariableObserver) {
            VariableObserver->VariableFound(member.NamespaceName, member.ClassName, member.MemberName, *variable,
                                            expression, icu::UnicodeString());
        }
        if (ExpressionObserver) {
            // This observer receives the variable itself; the expression built above goes only to
            // VariableObserver.
            ExpressionObserver->ExpressionFunctionArgumentFound(variable);
        }
    }
}

// Used for global and static declarations. Each variable is paired with a new plain expression
// rather than an assigned value, and both share the variable's own scope, which also supplies the
// names reported.
void FullParserObserverClass::NotifyVariableList(const std::vector<VariableClass*>& variables) {
    if (!VariableObserver) {
        return;
    }
    for (VariableClass* v : variables) {
        ExpressionClass* expression = Own(new (Arena) ExpressionClass(v->Scope));
        VariableObserver->VariableFound(v->Scope->NamespaceName, v->Scope->ClassName, v->Scope->MethodName, *v,
                                        expression, v->Comment);
    }
}

// Offers one expression to up to three observers in a fixed order: variables first, then the
// expression as a whole, then defines and includes. The steps do not exclude each other, so an
// assignment reaches both VariableObserver and ExpressionObserver. The pointer must not be null,
// since its type is read without a check.
void FullParserObserverClass::NotifyExpression(ExpressionClass* x) {
    if (VariableObserver && x->ExpressionType == ExpressionClass::ASSIGNMENT) {
        AssignmentExpressionClass* a = static_cast<AssignmentExpressionClass*>(x);
        const ScopeClass& scope = a->Destination.Scope;
        VariableObserver->VariableFound(scope.NamespaceName, scope.ClassName, scope.MethodName, a->Destination,
                                        a->Expression, a->Destination.Comment);
    } else if (VariableObserver && x->ExpressionType == ExpressionClass::ASSIGNMENT_LIST) {
        AssignmentListExpressionClass* l = static_cast<AssignmentListExpressionClass*>(x);
        // Every destination is reported with the same right-hand expression: "list($a, $b) = f();"
        // gives two VariableFound calls that share the node for f(). The scope comes from the list
        // expression, whereas a plain assignment takes it from its destination.
        for (const VariableClass& d : l->Destinations) {
            VariableObserver->VariableFound(l->Scope->NamespaceName, l->Scope->ClassName, l->Scope->MethodName, d,
                                            l->Expression, d.Comment);
        }
    }
    if (ExpressionObserver) {
        ExpressionObserver->DispatchExpression(x);
    }
    if (ClassObserver) {
        NotifyDefineOrInclude(x);
    }
}

namespace {

// Gives an empty string for a null pointer or for anything but a scalar, so a caller cannot tell
// these from a scalar whose text is empty.
icu::UnicodeString ScalarValue(const ExpressionClass* expression) {
    if (expression && expression->ExpressionType == ExpressionClass::SCALAR) {
        return static_cast<const ScalarExpressionClass*>(expression)->Value;
    }
    return icu::UnicodeString();
}

}  // namespace

// The caller must have checked ClassObserver, which is used here without a test. Only the type of
// x itself is examined, so an include on the right of an assignment is not looked for.
void FullParserObserverClass::NotifyDefineOrInclude(ExpressionClass* x) {
    static const icu::UnicodeString define = UNICODE_STRING_SIMPLE("define");
    if (x->ExpressionType == ExpressionClass::VARIABLE) {
        const VariableClass* v = static_cast<VariableClass*>(x);
        // The chain's size is tested first because ChainList[0] is read next. The call must stand
        // alone, with nothing chained after it, and have exactly two arguments; a define() with a
        // third is not reported.
        if (v->ChainList.size() == 1 && v->ChainList[0].CallArguments.size() == 2 && CallsGlobalFunction(v, define)) {
            const std::vector<ExpressionClass*>& arguments = v->ChainList[0].CallArguments;
            // The namespace is passed as empty, unlike the declaration case in RecurseAst, which
            // passes the statement's own. A name or value that is not a scalar arrives as an empty
            // string: "define('LIMIT', $n)" reports LIMIT with no value.
            ClassObserver->DefineDeclarationFound(icu::UnicodeString(), ScalarValue(arguments[0]),
                                                  ScalarValue(arguments[1]), v->Comment, v->LineNumber);
        }
    } else if (x->ExpressionType == ExpressionClass::INCLUDE) {
        const IncludeExpressionClass* i = static_cast<IncludeExpressionClass*>(x);
        ClassObserver->IncludeFound(i->File, i->IncludeLineNumber);
    }
}

}  // namespace dabrin
