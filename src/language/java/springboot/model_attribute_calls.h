#pragma once
// What Spring runs before a request handler of a controller: each method of the class
// marked @ModelAttribute (that handles no request itself), whose lookups thus belong
// to every request's path. The translator puts these calls in front of the handler's
// body, so the analysis explores and stubs them as the request makes them.

#include <string>
#include <vector>

#include "language/java/ast/nodes.h"
#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::language::java::springboot {

struct ModelAttributeCalls {
  /// One "this.method(arguments);" per model attribute method, in declaration order.
  std::vector<ast::Ref<ast::Statement>> statements;
  /// The model attribute method whose arguments the request cannot be seen to give (a
  /// parameter that is neither a path variable of the handler nor an optional one the
  /// request lacks); empty when every call is written.
  std::string unknownArguments;
};

/// The calls in front of `handler`, a method of `parent`: none unless `parent` is a
/// controller and `handler` handles a request.
ModelAttributeCalls ModelAttributeCallsBefore(model::ast::Scope& scope, const model::ast::Ref<model::ast::TypeStruct>& parent,
                                              const model::ast::Function& handler);

/// Whether the controller class has a model attribute method that runs before its handlers.
bool HasModelAttributeMethods(model::ast::Scope& scope, const model::ast::TypeStruct& controller);

}  // namespace kelvatrix::language::java::springboot
