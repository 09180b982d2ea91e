#ifndef DABRIN_PARSER_PARSER_VARIABLE_OBSERVER_H
#define DABRIN_PARSER_PARSER_VARIABLE_OBSERVER_H

// The expression observer behind ParserClass::ParseExpression: it collects the
// chain of every variable, scalar and new expression it receives into one
// variable, in the order the callbacks arrive. Library internal; one parse on
// one thread.

#include <dabrin/expression.h>
#include <dabrin/observers.h>
#include <dabrin/scope.h>

namespace dabrin {

class ParserVariableObserverClass : public ExpressionObserverClass {
public:
    ScopeClass Scope;         // empty: the collected variable's scope
    VariableClass Variable;   // the collected chain

    ParserVariableObserverClass() : Variable(Scope) {}
    ~ParserVariableObserverClass() override;

    // Each link of the chain, with its name and call and static flags and its
    // array-access flag; arguments and indexes are not kept.
    void ExpressionVariableFound(VariableClass* expression) override;
    // One link named with the scalar's text (a bare constant or class name).
    void ExpressionScalarFound(ScalarExpressionClass* expression) override;
    // A link named with the class, then the expression's chain.
    void ExpressionNewInstanceFound(NewInstanceExpressionClass* expression) override;
};

}  // namespace dabrin

#endif
