#pragma once
// The parameters that a Spring Boot request handler never receives as null: one
// "never_nil" statement for each plain Java object or bean parameter without
// annotations of a handler of a controller class.

#include <vector>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::language::java::symbol {

struct NeverNilObjectsResult {
  std::vector<model::ast::Ref<model::ast::Statement>> Statements;
  Error Err;
};

/// The assumptions for the function of the type, in parameter order; none for any
/// other class or function.
NeverNilObjectsResult NeverNilObjects(model::ast::Scope& scope, const model::ast::Ref<model::ast::TypeNamed>& typ,
                                      const model::ast::Ref<model::ast::Function>& function);

}  // namespace kelvatrix::language::java::symbol
