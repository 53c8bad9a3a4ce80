#pragma once
// Completing a partial test concretely: its driver program is written into a private
// copy of the project next to the tested file, compiled with javac and run with java
// against the project's source root, the support archives and the test's libraries;
// the printed result (or the report of an uncaught exception) completes the test.

#include <string>
#include <vector>

#include "model/analysis.h"
#include "model/analyze_context.h"
#include "model/ast/scope.h"
#include "model/workspace.h"

namespace kelvatrix::language::java::partialtest {

struct CompletePartialTestResult {
  std::vector<Error> Problems;
  Error Err;
};

/// Completes the test in place: its result's return value, or the problem of the
/// exception its function ends with. Nothing happens without context, workspace,
/// project directory or test; a crash is "recovered panic".
CompletePartialTestResult CompletePartialTest(const model::AnalyzeContext* context,
                                              const std::shared_ptr<model::AnalyzeTest>& test);

/// Runs the driver `source` in a copy of the project below a build directory of its
/// own ("kelvatrix-partial-test-java-build...", removed on every way out) and reads its
/// output into the test.
Error executePartialTest(const model::Workspace& workspace, model::ast::Scope& scope, model::AnalyzeTest& test,
                         const std::vector<std::string>& dependencyClassPaths, const std::string& source);

}  // namespace kelvatrix::language::java::partialtest
