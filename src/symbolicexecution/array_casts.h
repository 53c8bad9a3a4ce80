#pragma once
// Casts between arrays: which of them the path can follow as the same object.

#include <utility>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"

namespace kelvatrix::symbolicexecution {

/// Whether a cast of an array of `from` to one of `to` would hold the array as one of
/// another element type (a String[] as an Object[]): another object to the solver,
/// which writes through either name would not reach. A type parameter's array stands
/// for the array of what the path binds the parameter to (`(T[]) new Object[n]` with
/// T an Object is that Object[]). False where either is no array of unknown length.
std::pair<bool, Error> IsArrayOfOtherElements(const model::ast::Scope& scope, const model::ast::Ref<model::ast::Type>& from,
                                              const model::ast::Ref<model::ast::Type>& to);

}  // namespace kelvatrix::symbolicexecution
