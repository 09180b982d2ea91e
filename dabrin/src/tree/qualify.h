#ifndef DABRIN_TREE_QUALIFY_H
#define DABRIN_TREE_QUALIFY_H

// The usual case of ScopeClass::FullyQualify, for builders that write the
// answer straight into a node's text instead of copying it there.
//
// Library internal: the builders use it.

#include <dabrin/scope.h>

namespace dabrin {

// The name's only segment when it is its own fully qualified form in this
// scope (one segment without "\", in the global namespace without aliases);
// null otherwise, when FullyQualify has to build the text.
const icu::UnicodeString* OwnFullName(const ScopeClass& scope, const QualifiedNameClass& name,
                                      const QualifiedNameClass& declaredNamespace);

}  // namespace dabrin

#endif
