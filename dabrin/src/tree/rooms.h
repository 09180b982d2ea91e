#ifndef DABRIN_TREE_ROOMS_H
#define DABRIN_TREE_ROOMS_H

// The rooms of chains and argument lists that deleted variables leave behind
// on a thread, for the next ones a builder makes there (see expression.cpp).
//
// Library internal: the builders use it.

#include <dabrin/expression.h>

#include <cstddef>
#include <vector>

namespace dabrin {

// Room for the `size` arguments of a call in an empty list: a room left by a
// deleted variable when one fits. Nothing for no arguments.
void TakeArgumentRoom(std::vector<ExpressionClass*>& arguments, std::size_t size);

// A new plain link at the end of the variable's chain, for the builder to
// fill in place (a name written straight into it costs one copy, where
// AppendToChain takes a finished one).
VariablePropertyClass& AppendLink(VariableClass& variable);

}  // namespace dabrin

#endif
