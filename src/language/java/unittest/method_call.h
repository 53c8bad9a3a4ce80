#pragma once
// The method call node that the test writers build for every assertion, matcher and stub.

#include <string>
#include <utility>
#include <vector>

#include "language/java/ast/nodes.h"

namespace kelvatrix::language::java::unittest {

/// scope.name(arguments), or name(arguments) without scope.
inline ast::Ref<ast::MethodCallExpr> callOf(ast::Ref<ast::Expression> scope, const std::string& name,
                                            std::vector<ast::Ref<ast::Expression>> arguments) {
  auto call = ast::MakeNode<ast::MethodCallExpr>();
  call->Scope = std::move(scope);
  call->Name = ast::MakeNode<ast::SimpleName>(name);
  call->Arguments = std::move(arguments);
  return call;
}

}  // namespace kelvatrix::language::java::unittest
