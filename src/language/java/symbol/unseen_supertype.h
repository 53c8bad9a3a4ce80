#pragma once
// The supertype a run cannot see: what a call or a field read through a class of the
// project names when it stops at a library left out.

#include <string>

#include "model/ast/scope.h"

namespace kelvatrix::language::java::symbol {

/// The first type above `type` that the run cannot see (an unresolved import: a
/// library left out while fetching is off), searched depth first; empty for none.
std::string UnseenSupertype(const model::ast::Scope& scope, const model::ast::Ref<model::ast::Type>& type);

}  // namespace kelvatrix::language::java::symbol
