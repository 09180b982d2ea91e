/*
 * Owns syntax tree items for an observer and walks expressions, handing the visited nodes to a
 * single callback. DispatchExpression turns a node's type tag into a typed handler; with
 * WalkNested set, the AnyExpression handlers walk the operands first and report the node last, so
 * operands arrive before the expression that holds them. Each operand goes back into the walk
 * through CheckExpression or CheckVariable, which share Depth to stop at WalkDepthLimit. The call
 * counter at the end builds on that callback and adds up the calls of one function.
 */
#include <dabrin/observers.h>

#include <algorithm>

#include <unicode/uchar.h>

#include <unordered_set>

namespace dabrin {

namespace {

// Counts the nesting of the walk while it is inside one node.
class DepthGuardClass {
public:
    explicit DepthGuardClass(int& depth) : Depth(depth) { ++Depth; }
    // Runs on each way out of the block, exceptions included, so the next sibling starts from the
    // same Depth.
    ~DepthGuardClass() { --Depth; }
    DepthGuardClass(const DepthGuardClass&) = delete;
    DepthGuardClass& operator=(const DepthGuardClass&) = delete;

private:
    int& Depth;
};

}  // namespace

// ---------------------------------------------------------------- ownership

ExpressionObserverClass::~ExpressionObserverClass() { CleanupStatements(); }

// Takes over the listed items, which may hold nulls and repeats: {p, null, q, p} is kept as p and
// q. The previous items are deleted first, so the new list must not name any of them.
void ExpressionObserverClass::StatementOwnership(std::vector<AstItemClass*> items) {
    CleanupStatements();
    // An item listed twice would otherwise be deleted twice. Sorting finds the
    // repeats at a fraction of a hash set's cost on the millions of items of a
    // large file; the order of deletion does not matter.
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    std::sort(items.begin(), items.end());
    // std::unique drops only equal neighbours, so the sort has to come first.
    items.erase(std::unique(items.begin(), items.end()), items.end());
    OwnedStatements = std::move(items);
}

// Does without the sorting of StatementOwnership, so the caller has to guarantee that no pointer
// occurs twice; CleanupStatements would delete a repeat twice. A null entry does no harm, as
// delete ignores it.
void ExpressionObserverClass::AdoptDistinctStatements(std::vector<AstItemClass*> items) {
    CleanupStatements();
    OwnedStatements = std::move(items);
}

void ExpressionObserverClass::CleanupStatements() {
    for (AstItemClass* item : OwnedStatements) {
        delete item;
    }
    OwnedStatements.clear();
}

// ---------------------------------------------------------------- dispatch

void ExpressionObserverClass::DispatchExpression(ExpressionClass* expression) {
    if (!expression) {
        return;
    }
    // The tag alone picks the class to cast to, with no check at run time, so a node's
    // ExpressionType must agree with its real class.
    switch (expression->ExpressionType) {
        case ExpressionClass::SCALAR:
            ExpressionScalarFound(static_cast<ScalarExpressionClass*>(expression));
            break;
        case ExpressionClass::ARRAY:
            ExpressionArrayFound(static_cast<ArrayExpressionClass*>(expression));
            break;
        case ExpressionClass::VARIABLE:
            ExpressionVariableFound(static_cast<VariableClass*>(expression));
            break;
        case ExpressionClass::NEW_INSTANCE:
            ExpressionNewInstanceFound(static_cast<NewInstanceExpressionClass*>(expression));
            break;
        case ExpressionClass::ASSIGNMENT_COMPOUND:
            ExpressionAssignmentCompoundFound(static_cast<AssignmentCompoundExpressionClass*>(expression));
            break;
        case ExpressionClass::BINARY_OPERATION:
            ExpressionBinaryOperationFound(static_cast<BinaryOperationClass*>(expression));
            break;
        case ExpressionClass::UNARY_OPERATION:
            ExpressionUnaryOperationFound(static_cast<UnaryOperationClass*>(expression));
            break;
        case ExpressionClass::UNARY_VARIABLE_OPERATION:
            ExpressionUnaryVariableOperationFound(static_cast<UnaryVariableOperationClass*>(expression));
            break;
        case ExpressionClass::TERNARY_OPERATION:
            ExpressionTernaryOperationFound(static_cast<TernaryOperationClass*>(expression));
            break;
        case ExpressionClass::INSTANCEOF_OPERATION:
            ExpressionInstanceOfOperationFound(static_cast<InstanceOfOperationClass*>(expression));
            break;
        case ExpressionClass::INCLUDE:
            ExpressionIncludeFound(static_cast<IncludeExpressionClass*>(expression));
            break;
        case ExpressionClass::CLOSURE:
            ExpressionClosureFound(static_cast<ClosureExpressionClass*>(expression));
            break;
        case ExpressionClass::ASSIGNMENT:
            ExpressionAssignmentFound(static_cast<AssignmentExpressionClass*>(expression));
            break;
        case ExpressionClass::ASSIGNMENT_LIST:
            ExpressionAssignmentListFound(static_cast<AssignmentListExpressionClass*>(expression));
            break;
        case ExpressionClass::ISSET:
            ExpressionIssetFound(static_cast<IssetExpressionClass*>(expression));
            break;
        case ExpressionClass::EVAL:
            ExpressionEvalFound(static_cast<EvalExpressionClass*>(expression));
            break;
        // No default: the compiler names this switch when a kind is added.
        case ExpressionClass::ARRAY_PAIR:
        // Both kinds end here without a callback; ExpressionArrayFound reads the key and value of
        // a pair straight from its array.
        case ExpressionClass::UNKNOWN:
            break;
    }
}

// ---------------------------------------------------------------- the walk

void AnyExpressionObserverClass::CheckExpression(ExpressionClass* expression) {
    // Null is an ordinary case, so handlers pass optional operands on untested. At the limit the
    // whole subtree is left out: neither walked nor reported.
    if (!expression || Depth >= WalkDepthLimit) {
        return;
    }
    DepthGuardClass guard(Depth);
    // CheckVariable raises Depth again, so a variable reached this way takes two levels: starting
    // from 0, its call arguments are checked at 2, while the operands of a binary operation are
    // checked at 1.
    if (expression->ExpressionType == ExpressionClass::VARIABLE) {
        CheckVariable(static_cast<VariableClass*>(expression));
    } else {
        DispatchExpression(expression);
    }
}

void AnyExpressionObserverClass::CheckVariable(VariableClass* variable) {
    if (!variable || Depth >= WalkDepthLimit) {
        return;
    }
    DepthGuardClass guard(Depth);
    if (WalkNested) {
        CheckChainArguments(variable->ChainList, true);
    }
    AnyExpressionFound(variable);
}

void AnyExpressionObserverClass::CheckAll(const std::vector<ExpressionClass*>& expressions) {
    for (ExpressionClass* expression : expressions) {
        CheckExpression(expression);
    }
}

// A function link gives its arguments even if it is marked as an array access too; an index is
// walked only when withIndexes is set. Other links have nothing to walk.
void AnyExpressionObserverClass::CheckChainArguments(const std::vector<VariablePropertyClass>& chain,
                                                     bool withIndexes) {
    for (const VariablePropertyClass& link : chain) {
        if (link.IsFunction) {
            CheckAll(link.CallArguments);
        } else if (withIndexes && link.IsArrayAccess) {
            CheckExpression(link.ArrayIndex);
        }
    }
}

void AnyExpressionObserverClass::ExpressionVariableFound(VariableClass* expression) { CheckVariable(expression); }

void AnyExpressionObserverClass::ExpressionAssignmentFound(AssignmentExpressionClass* expression) {
    if (WalkNested) {
        // Destination is part of the node and not a pointer, so it cannot be null. The target is
        // reported ahead of the assigned value.
        CheckExpression(&expression->Destination);
        CheckExpression(expression->Expression);
    }
    AnyExpressionFound(expression);
}

void AnyExpressionObserverClass::ExpressionAssignmentListFound(AssignmentListExpressionClass* expression) {
    if (WalkNested) {
        for (VariableClass& destination : expression->Destinations) {
            CheckExpression(&destination);
        }
        CheckExpression(expression->Expression);
    }
    AnyExpressionFound(expression);
}

void AnyExpressionObserverClass::ExpressionAssignmentCompoundFound(AssignmentCompoundExpressionClass* expression) {
    if (WalkNested) {
        CheckExpression(&expression->Destination);
        CheckExpression(expression->RightOperand);
    }
    AnyExpressionFound(expression);
}

void AnyExpressionObserverClass::ExpressionBinaryOperationFound(BinaryOperationClass* expression) {
    if (WalkNested) {
        CheckExpression(expression->LeftOperand);
        CheckExpression(expression->RightOperand);
    }
    AnyExpressionFound(expression);
}

void AnyExpressionObserverClass::ExpressionUnaryOperationFound(UnaryOperationClass* expression) {
    if (WalkNested) {
        CheckExpression(expression->Operand);
    }
    AnyExpressionFound(expression);
}

void AnyExpressionObserverClass::ExpressionUnaryVariableOperationFound(UnaryVariableOperationClass* expression) {
    if (WalkNested) {
        // Going through CheckVariable costs one level of Depth, not the two of CheckExpression.
        CheckVariable(&expression->Variable);
    }
    AnyExpressionFound(expression);
}

void AnyExpressionObserverClass::ExpressionTernaryOperationFound(TernaryOperationClass* expression) {
    if (WalkNested) {
        CheckExpression(expression->Condition);
        CheckExpression(expression->TrueValue);
        CheckExpression(expression->FalseValue);
    }
    AnyExpressionFound(expression);
}

void AnyExpressionObserverClass::ExpressionInstanceOfOperationFound(InstanceOfOperationClass* expression) {
    if (WalkNested) {
        CheckExpression(expression->Expression);
    }
    AnyExpressionFound(expression);
}

void AnyExpressionObserverClass::ExpressionScalarFound(ScalarExpressionClass* expression) {
    AnyExpressionFound(expression);
}

void AnyExpressionObserverClass::ExpressionNewInstanceFound(NewInstanceExpressionClass* expression) {
    if (WalkNested) {
        CheckAll(expression->CallArguments);
        // Unlike in CheckVariable, indexes in this chain are left out; only the arguments of its
        // calls are walked.
        CheckChainArguments(expression->ChainList, false);
    }
    AnyExpressionFound(expression);
}

// The variables of the statement are the statement's nodes, not its children:
// they are reported whatever WalkNested says.
void AnyExpressionObserverClass::StatementGlobalVariablesFound(GlobalVariableStatementClass* variables) {
    // CheckVariable passes over null entries; WalkNested still decides whether the arguments and
    // indexes in each chain are walked.
    for (VariableClass* variable : variables->Variables) {
        CheckVariable(variable);
    }
}

void AnyExpressionObserverClass::StatementStaticVariablesFound(StaticVariableStatementClass* variables) {
    for (VariableClass* variable : variables->Variables) {
        CheckVariable(variable);
    }
}

// An include is no node of its own: only its operand is walked.
void AnyExpressionObserverClass::ExpressionIncludeFound(IncludeExpressionClass* expression) {
    if (WalkNested) {
        CheckExpression(expression->Expression);
    }
}

void AnyExpressionObserverClass::ExpressionClosureFound(ClosureExpressionClass* expression) {
    if (WalkNested) {
        for (VariableClass* parameter : expression->Parameters) {
            CheckVariable(parameter);
        }
        for (VariableClass* lexical : expression->LexicalVars) {
            CheckVariable(lexical);
        }
        // Only expression statements directly in the body are walked; an expression inside another
        // kind of statement is not reached from here. The type is tested first because the cast is
        // unchecked.
        for (unsigned i = 0; i < expression->Statements.Size(); ++i) {
            if (expression->Statements.TypeAt(i) == StatementClass::EXPRESSION) {
                CheckExpression(static_cast<ExpressionClass*>(expression->Statements.At(i)));
            }
        }
    }
    AnyExpressionFound(expression);
}

void AnyExpressionObserverClass::ExpressionIssetFound(IssetExpressionClass* expression) {
    if (WalkNested) {
        CheckAll(expression->Expressions);
    }
    AnyExpressionFound(expression);
}

void AnyExpressionObserverClass::ExpressionArrayFound(ArrayExpressionClass* expression) {
    if (WalkNested) {
        for (ArrayPairExpressionClass* pair : expression->ArrayPairs) {
            // The pair itself is not reported, only its key and value. A missing key is fine, as
            // CheckExpression ignores null.
            if (pair) {
                CheckExpression(pair->Key);
                CheckExpression(pair->Value);
            }
        }
    }
    AnyExpressionFound(expression);
}

void AnyExpressionObserverClass::ExpressionEvalFound(EvalExpressionClass* expression) {
    if (WalkNested) {
        CheckExpression(expression->Expression);
    }
    AnyExpressionFound(expression);
}

// ---------------------------------------------------------------- call counts

int FunctionCallCountObserverClass::CountCalls(StatementListClass* statements) {
    // Starting from 0 makes each run a fresh count, so one observer can serve several lists; a
    // null list gives 0.
    CallCount = 0;
    if (!statements) {
        return CallCount;
    }
    for (unsigned i = 0; i < statements->Size(); ++i) {
        if (statements->TypeAt(i) == StatementClass::EXPRESSION) {
            // With FunctionName f, the statement f(f(1)) gives 2 when WalkNested is set, the inner
            // call counted before the outer, and 1 when it is not.
            CheckExpression(static_cast<ExpressionClass*>(statements->At(i)));
        }
    }
    return CallCount;
}

void FunctionCallCountObserverClass::AnyExpressionFound(ExpressionClass* expression) {
    // A call is held as a variable whose chain starts with a function link, so nodes of other
    // kinds cannot count.
    if (expression->ExpressionType != ExpressionClass::VARIABLE) {
        return;
    }
    const VariableClass* variable = static_cast<const VariableClass*>(expression);
    if (variable->ChainList.empty()) {
        return;
    }
    const VariablePropertyClass& first = variable->ChainList.front();
    // Only the first link is looked at, so a function link further along the chain does not count.
    // The whole name has to match, letter case aside: StrLen counts for strlen.
    if (first.IsFunction && first.Name.caseCompare(FunctionName, U_FOLD_CASE_DEFAULT) == 0) {
        ++CallCount;
    }
}

}  // namespace dabrin
