/*
 * Dispatches one expression node to the observer operation that matches its kind. The recursion
 * runs through the derived checker: CheckExpression calls a virtual operation, the checker's
 * override passes the child nodes back to CheckExpression, and a branch ends at a null or at a
 * node kind without a case. No state is kept here, so what a visit means depends on the checker
 * alone.
 */
#include "project_php/php_lint_observer_class.h"

namespace qvn {

void PhpLintObserverClass::CheckExpression(dabrin::ExpressionClass* expression) {
    if (!expression) {
        return;
    }
    using E = dabrin::ExpressionClass;
    // The casts are unchecked: ExpressionType is the sole evidence of the node's real class, so a
    // new case must pair the enumerator with exactly the class that carries it.
    switch (expression->ExpressionType) {
        case E::ARRAY: ExpressionArrayFound(static_cast<dabrin::ArrayExpressionClass*>(expression)); break;
        case E::VARIABLE: CheckVariable(static_cast<dabrin::VariableClass*>(expression)); break;
        case E::NEW_INSTANCE:
            ExpressionNewInstanceFound(static_cast<dabrin::NewInstanceExpressionClass*>(expression));
            break;
        case E::ASSIGNMENT_COMPOUND:
            ExpressionAssignmentCompoundFound(static_cast<dabrin::AssignmentCompoundExpressionClass*>(expression));
            break;
        case E::BINARY_OPERATION:
            ExpressionBinaryOperationFound(static_cast<dabrin::BinaryOperationClass*>(expression));
            break;
        case E::UNARY_OPERATION:
            ExpressionUnaryOperationFound(static_cast<dabrin::UnaryOperationClass*>(expression));
            break;
        case E::UNARY_VARIABLE_OPERATION:
            ExpressionUnaryVariableOperationFound(static_cast<dabrin::UnaryVariableOperationClass*>(expression));
            break;
        case E::TERNARY_OPERATION:
            ExpressionTernaryOperationFound(static_cast<dabrin::TernaryOperationClass*>(expression));
            break;
        case E::INSTANCEOF_OPERATION:
            ExpressionInstanceOfOperationFound(static_cast<dabrin::InstanceOfOperationClass*>(expression));
            break;
        case E::INCLUDE: ExpressionIncludeFound(static_cast<dabrin::IncludeExpressionClass*>(expression)); break;
        case E::CLOSURE: ExpressionClosureFound(static_cast<dabrin::ClosureExpressionClass*>(expression)); break;
        case E::ASSIGNMENT:
            ExpressionAssignmentFound(static_cast<dabrin::AssignmentExpressionClass*>(expression));
            break;
        case E::ASSIGNMENT_LIST:
            ExpressionAssignmentListFound(static_cast<dabrin::AssignmentListExpressionClass*>(expression));
            break;
        case E::ISSET: ExpressionIssetFound(static_cast<dabrin::IssetExpressionClass*>(expression)); break;
        case E::EVAL: ExpressionEvalFound(static_cast<dabrin::EvalExpressionClass*>(expression)); break;
        // Array pairs can stay in this branch because ExpressionArrayFound opens them itself and
        // passes on their key and value.
        default: break;  // scalars, array pairs and unknown nodes hold nothing to check
    }
}

// The key goes before the value, so a checker that remembers what it has seen meets them in source
// order. A null key or value needs no test here, since CheckExpression returns on null.
void PhpLintObserverClass::ExpressionArrayFound(dabrin::ArrayExpressionClass* expression) {
    for (dabrin::ArrayPairExpressionClass* pair : expression->ArrayPairs) {
        if (pair) {
            CheckExpression(pair->Key);
            CheckExpression(pair->Value);
        }
    }
}

}  // namespace qvn
