// The walk that the lint checkers share: an expression observer that sends
// every nested expression back through the observer operations, so that a
// checker sees nested nodes exactly as it sees the top-level ones the parser
// reports. Scalars, array pairs and unknown nodes hold nothing to check; an
// array checks each pair's key and value; a variable goes to CheckVariable.
//
// Threads: as the checker that derives from it.
#pragma once

#include <dabrin/observers.h>

namespace qvn {

class PhpLintObserverClass : public dabrin::ExpressionObserverClass {
public:
    // Dispatches on the expression's type; null is ignored.
    void CheckExpression(dabrin::ExpressionClass* expression);

    // An array the parser reports as a statement of its own (also the value
    // of "return array(...)") is checked as a nested one is.
    void ExpressionArrayFound(dabrin::ArrayExpressionClass* expression) override;

protected:
    virtual void CheckVariable(dabrin::VariableClass* variable) = 0;
};

}  // namespace qvn
