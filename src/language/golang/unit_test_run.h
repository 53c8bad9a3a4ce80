#pragma once
// Running generated Go tests one by one with `go test` and coverage, each in a
// private copy of the project, and comparing the outcome with what symbolic
// execution predicted.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "language/adapter.h"
#include "model/analysis.h"
#include "model/analyze_context.h"
#include "model/workspace.h"
#include "parser/go_test_result.h"

namespace kelvatrix::language::golang {

/// The time-out of one `go test` run; the child is killed one second later.
inline constexpr std::chrono::seconds UnitTestTimeoutInSeconds{240};

/// The settings of a run that tests change.
struct ExecuteOptions {
  std::chrono::seconds Timeout = UnitTestTimeoutInSeconds;
};

/// Runs each test alone and reports its problems and covered lines, in test order.
ExecuteUnitTestResult ExecuteUnitTest(const model::AnalyzeContext& context, const AnalyzeTests& tests,
                                      const ExecuteOptions& options = {});

struct ExecuteOneResult {
  std::shared_ptr<model::AnalyzeTestResult> Result;
  std::vector<Error> Problems;
  Error Err;
};
/// Copies the project into the context's build path, writes the test there and runs it.
ExecuteOneResult executeUnitTest(const model::AnalyzeContext& context,
                                 const std::shared_ptr<model::AnalyzeTest>& test, const ExecuteOptions& options);

/// Deletes the C files (".c" in any case) next to the test file: the run has no cgo.
Error workaroundForCGO(const AnalyzeTests& tests, const std::string& testFilePath);

struct CoverageRunResult {
  Error Problem;
  Error Err;
};
/// Runs the test function `testFunction` of the test file at `testFilePath` and fills
/// the result's problems or covered code.
CoverageRunResult executeUnitTestFileWithCoverage(const model::Workspace& workspace,
                                                  model::AnalyzeTestResult& result, const std::string& testFilePath,
                                                  const std::string& testFunction, const ExecuteOptions& options);

/// Whether the text, as a string literal's JSON form, is the message of the last
/// expected problem (a predicted panic).
std::pair<bool, Error> isExpectedResultPanic(const std::vector<std::shared_ptr<model::AnalyzeProblem>>& expected,
                                             const std::string& text);

/// The name of the top-level function that holds the test at the line (1-based) of
/// the Go source, or empty.
std::string enclosingTestFunction(const std::string& source, int64_t line);

struct SelectedCase {
  parser::GoTestCaseResult Case;
  bool Found = false;
};
/// The result of the test function itself, with the panic text and source line of
/// its failed subtests when its own lines carry none. Not found when the function's
/// own result line is missing or appears twice.
SelectedCase selectTestCase(const std::vector<parser::GoTestCaseResult>& cases, const std::string& name);

}  // namespace kelvatrix::language::golang
