#pragma once
// Reader of JUnit XML test reports (one file per test class).

#include <optional>
#include <string>
#include <vector>

#include "model/errors/error.h"
#include "parser/java_test_result.h"
#include "reflect/type.h"

namespace kelvatrix::parser {

/// The "failure" or "error" element of a test case.
struct XUnitTestCaseFailure {
  std::string Message;
  std::string Type;
  std::string Output;

  /// Describes the record for printing and the encodings.
  static const reflect::Type* ReflectType();
};
using XUnitTestCaseError = XUnitTestCaseFailure;

struct XUnitTestCase {
  std::string Name;
  std::string ClassName;
  double ExecutionTimeSeconds = 0;
  XUnitTestCaseFailure Failure;
  XUnitTestCaseError Error;
  std::string StdOut;
  std::string StdErr;

  /// Describes the record for printing and the encodings.
  static const reflect::Type* ReflectType();
};

struct XUnitTestSuite {
  std::string Name;
  double ExecutionTimeSeconds = 0;
  long long Failures = 0;
  long long Errors = 0;
  long long Skipped = 0;
  std::vector<XUnitTestCase> TestCases;
  std::string Stdout;
  std::string Stderr;

  /// Describes the record for printing and the encodings.
  static const reflect::Type* ReflectType();
};

struct XUnitResult {
  std::vector<XUnitTestSuite> TestSuites;
  ::kelvatrix::Error Err;
};
/// One report: a "testsuites" document or a single suite. External entities are
/// never resolved.
XUnitResult ParseXUnitXML(const std::string& data);
/// Every ".xml" file below the directory, in lexical walk order; a missing directory
/// gives nothing, a broken report does not hide the others.
XUnitResult ParseXUnitXMLDirectory(const std::string& testResultPath);

/// The result of a run of exactly one test, as the console reader gives it; frames
/// containing any of `ignorePackageLocations` are passed over when another qualifies.
JavaTestResult ConvertXUnitTestSuitesToJavaTestCaseResult(
    const std::vector<XUnitTestSuite>& testSuites, const std::optional<std::vector<std::string>>& ignorePackageLocations);

}  // namespace kelvatrix::parser
