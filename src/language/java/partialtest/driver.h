#pragma once
// The partial-test driver: a Java program that builds a partial test's inputs, calls the
// function under test once and prints its result as one line of JSON (through the
// `Serializer` it carries), so that running it completes the test.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "language/java/ast/generator.h"
#include "language/java/ast/nodes.h"
#include "model/analysis.h"
#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::partialtest {

/// The name of the driver class and of its source file.
inline constexpr std::string_view PartialTestClassName = "PartialTest";

struct PartialTestDriver {
  /// Undoes the test's preparation of the scope; absent only when the preparation
  /// failed. The caller runs it when it is done with the scope, also after a failure.
  std::function<Error()> ScopeExit;
  /// The driver's source text; empty on any failure.
  std::string Source;
  /// What the code generator met while writing values, in order.
  std::vector<Error> Problems;
  Error Err;
};

/// The driver of the test in a scope into which the function's dependencies are loaded.
PartialTestDriver generatePartialTest(const model::Workspace& workspace, model::ast::Scope& scope,
                                      const model::AnalyzeTest& test);

/// Appends to `main` the statements that print the result of `call` (the function's
/// declared `result`) in one of three forms by its type: through a type token for a
/// generic instance, by the boxed class's TYPE for a Java primitive, or as the value's
/// run-time class behind a null test; adds the types and imports they need.
Error generatePrintResult(ast::Generator& generator, model::ast::Scope& scope, const ast::Ref<ast::MethodDeclaration>& main,
                          const model::ast::Ref<model::ast::Variable>& result, const std::string& outerClassVariableName,
                          const std::vector<ast::Ref<ast::Statement>>& outerClassStatements,
                          const ast::Ref<ast::Expression>& call);

}  // namespace kelvatrix::language::java::partialtest
