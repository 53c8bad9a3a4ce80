#pragma once
// A run-time problem can carry the exception it stands for: its message is then the
// JSON form of the address of a composite literal of the exception's class.

#include "model/ast/nodes.h"
#include "model/errors/problem.h"

namespace kelvatrix::language {

struct ExceptionFromProblemResult {
  model::ast::Ref<model::ast::LiteralComposite> Literal;
  model::ast::Ref<model::ast::TypeNamed> Type;
  Error Err;
};

/// The exception literal and its class; nothing for a message that is not JSON.
ExceptionFromProblemResult ExceptionFromProblem(const Problem& problem);

}  // namespace kelvatrix::language
