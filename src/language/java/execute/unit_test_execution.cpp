/*
 * Takes analysed tests through writing, running and measuring one after the other, and gathers an
 * entry for each. The loop in `execute` passes the file that `options.Writing` generates to a
 * runner made for that test, then joins the problems of both steps in the entry. Its first error
 * discards the entries gathered before it. The public function adds a guard that turns a panic
 * into an error.
 */
#include "language/java/execute/unit_test_execution.h"

#include "language/java/execute/test_runner.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "model/test_data.h"
#include "model/unit_test_file.h"

namespace kelvatrix::language::java::execute {

namespace {

// Strips the types the declarations imply from the test's data and its recorded
// result, with the function's type parameters bound to the test's type arguments.
Error NormaliseTestData(model::ast::Scope& scope, const model::AnalyzeTest& test) {
  if (!test.Test || !test.Symbol || !test.Symbol->Function) return nullptr;
  const model::ast::Function& function = *test.Symbol->Function;
  // The type arguments are bound first, because both removals below read the declarations with
  // those bindings in place.
  return scope.Scoped([&]() -> Error {
    if (function.TypeParameters && !function.TypeParameters->empty()) {
      if (Error e = model::BindTypeArguments(scope, function, test.Test->Data.TypeArguments)) return e;
    }
    if (Error e = test.Test->Data.RemoveRedundantTypes(scope, function)) return e;
    if (test.Test->Result) return test.Test->Result->Data.RemoveRedundantTypes(scope, function);
    return nullptr;
  });
}

ExecuteUnitTestResult execute(const model::AnalyzeContext& context, const AnalyzeTests& tests,
                              const ExecuteOptions& options) {
  if (!context.Workspace || !context.Workspace->Project || context.Workspace->Project->DataPath.empty()) return {};
  model::AnalyzeContext cloned = context.Clone();
  ExecuteUnitTestResult out;
  for (const auto& test : tests) {
    // One test is passed per call, which is why exactly one file is expected back; none or two end
    // the whole call.
    GenerateUnitTestResult generated = options.Writing->GenerateUnitTest(cloned, {test});
    if (generated.Err) return {{}, generated.Err};
    if (generated.UnitTestFiles.size() != 1) {
      return {{}, NewInternalError(ErrTestGenerationUnexpectedNumberOfTestFiles, generated.UnitTestFiles)};
    }
    auto entry = std::make_shared<model::UnitTestResult>();
    entry->Problems = generated.Problems;

    NewTestRunnerResult runner = newTestRunnerForSymbol(*cloned.Workspace, test, options);
    if (runner.Err) return {{}, runner.Err};
    std::shared_ptr<model::AnalyzeProblem> expected;
    if (test->Test && test->Test->Result && !test->Test->Result->Problems.empty()) {
      // With several recorded problems the last one counts: after "divide by zero" and "overflow
      // of addition" the run is expected to end in the overflow.
      expected = test->Test->Result->Problems.back();
    }
    ExecuteTestFileResult run = runner.Runner->ExecuteTestFile(*generated.UnitTestFiles.front(), expected);
    if (run.Err) return {{}, run.Err};
    entry->Problems.insert(entry->Problems.end(), run.Problems.begin(), run.Problems.end());

    entry->Result = std::make_shared<model::AnalyzeTestResult>();
    // The cast limits the assignment to the `AnalyzeTest` part; the measured `TestResult` is set
    // separately.
    static_cast<model::AnalyzeTest&>(*entry->Result) = *test;
    entry->Result->TestResult = run.Result;
    if (Error e = NormaliseTestData(*runner.Runner->scope, *test)) return {{}, e};
    out.UnitTestResults.push_back(std::move(entry));
  }
  return out;
}

}  // namespace

ExecuteUnitTestResult ExecuteUnitTest(const model::AnalyzeContext& context, const AnalyzeTests& tests,
                                      const ExecuteOptions& options) {
  ExecuteUnitTestResult out;
  Error crash = RecoverPanics([&]() -> Error {
    out = execute(context, tests, options);
    // Null here means only that nothing panicked; ordinary errors travel in `out.Err`.
    return nullptr;
  });
  if (crash) return {{}, crash};
  return out;
}

}  // namespace kelvatrix::language::java::execute
