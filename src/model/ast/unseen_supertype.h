#pragma once
// The supertypes of a class that the run cannot see: their members are unknown.

#include <string>

#include "model/ast/scope.h"

namespace kelvatrix::model::ast {

/// The name of the first type above `type` that the run cannot see (an unresolved
/// import: a library left out while fetching is off), searched depth first; empty for
/// none, or where `type` is no class.
std::string UnseenSupertype(const Scope& scope, const Ref<Type>& type);

}  // namespace kelvatrix::model::ast
