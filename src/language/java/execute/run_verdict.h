#pragma once
// Whether a generated test's run behaved as symbolic execution predicted: the observed
// problem of a failed run, an expected problem that did not show, and runs the program
// cannot judge.

#include <memory>
#include <string>

#include "model/analysis.h"
#include "parser/java_test_result.h"

namespace kelvatrix::language::java::execute {

/// What one run showed.
struct RunVerdict {
  /// The failure the run showed, or the expected problem standing for it.
  std::shared_ptr<model::AnalyzeProblem> Observed;
  /// A failure of the test itself, which becomes the test's problem.
  Error TestError;
  /// A failure that ends the whole execution.
  Error Err;
};

/// The run's judgement from its parsed result and exit status: a pass that exits with
/// 1 and an errored test are errors; a pass with an expected problem is a test error
/// unless the problem is whitelisted (and the whitelist not disabled) or not mappable
/// to Java; a failure becomes the observed problem at the observed location, or the
/// expected problem when it is the one that occurred (whose file and location are then
/// filled in). The launcher's rejection of its command line is a test error.
RunVerdict judgeTestCaseResult(const parser::JavaTestCaseResult& result, int exitStatus, const std::string& output,
                               const std::shared_ptr<model::AnalyzeProblem>& expected,
                               bool disableProblemWhitelist);

struct ExpectedResult {
  bool Expected = false;
  Error Err;
};

/// Whether the observed exception is the expected problem: its exception type (or the
/// Java exception of its run-time message) named in the exception's message, and, unless
/// the exception arose inside "java.base/", the expected line and (where both have one)
/// column.
ExpectedResult isExpectedResultException(const std::shared_ptr<model::AnalyzeProblem>& expected,
                                         const parser::JavaTestException& exception);

}  // namespace kelvatrix::language::java::execute
