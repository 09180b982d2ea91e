/*
 * Flattens the expressions reported during a parse into a single chain of links. Each callback
 * appends to the same Variable, so links from separate expressions end up side by side.
 */
#include "parser/parser_variable_observer.h"

namespace dabrin {

namespace {

const std::vector<ExpressionClass*> kNoArguments;

}  // namespace

ParserVariableObserverClass::~ParserVariableObserverClass() = default;

void ParserVariableObserverClass::ExpressionVariableFound(VariableClass* expression) {
    for (const VariablePropertyClass& link : expression->ChainList) {
        Variable.AppendToChain(link.Name, kNoArguments, link.IsFunction, link.IsStatic);
        // AppendToChain takes no array-access flag, so it is set on the link just added.
        Variable.ChainList.back().IsArrayAccess = link.IsArrayAccess;
    }
}

void ParserVariableObserverClass::ExpressionScalarFound(ScalarExpressionClass* expression) {
    Variable.AppendToChain(expression->Value, kNoArguments, false, false);
}

void ParserVariableObserverClass::ExpressionNewInstanceFound(NewInstanceExpressionClass* expression) {
    Variable.AppendToChain(expression->ClassName, kNoArguments, false, false);
    // Marks the whole collected variable, not one link: class Foo with a chained bar gives the
    // links Foo and bar.
    Variable.ExpressionType = ExpressionClass::NEW_INSTANCE;
    for (const VariablePropertyClass& link : expression->ChainList) {
        Variable.AppendToChain(link.Name, kNoArguments, link.IsFunction, link.IsStatic);
    }
}

}  // namespace dabrin
