#pragma once
// Checks on lists of type nodes that need no scope.

#include "model/ast/nodes.h"

namespace kelvatrix::model::ast {

/// The first type whose name an earlier type of the list already has gives
/// `ErrDuplicateEntry` with that type as data; only the names are compared.
Error CheckForTypeNamedDuplicates(const List<Ref<TypeNamed>>& types);

}  // namespace kelvatrix::model::ast
