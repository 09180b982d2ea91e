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

}  // namespace dabrin

#endif
