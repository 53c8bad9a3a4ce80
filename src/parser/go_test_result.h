#pragma once
// Reader of the verbose log of "go test -v".

#include <string>
#include <vector>

#include "model/ast/location/location.h"
#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::parser {

/// "passed", "failed" or "skipped".
using GoTestCaseStatus = std::string;
inline const GoTestCaseStatus GoTestCaseStatusPassed = "passed";
inline const GoTestCaseStatus GoTestCaseStatusFailed = "failed";
inline const GoTestCaseStatus GoTestCaseStatusSkipped = "skipped";

/// One test case of the log.
struct GoTestCaseResult {
  std::string Name;
  GoTestCaseStatus Status;
  /// The text of the last panic line after the test's result line.
  std::string Panic;
  /// The first line of the test file named after the result line; line 0 when none.
  model::ast::location::Location Location;

  /// Describes the record for printing and the encodings.
  static const reflect::Type* ReflectType();
};

struct GoTestResult {
  std::vector<GoTestCaseResult> Cases;
  Error Err;
};
/// The test cases in log order; panic and test-file lines belong to the case whose
/// result line came last before them. ANSI colour codes are ignored.
GoTestResult ParseGoTestResult(const std::string& data, const std::string& filePath);

}  // namespace kelvatrix::parser
