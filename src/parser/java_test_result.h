#pragma once
// Reader of the JUnit 4 and JUnit 5 console output of a run of one test.

#include <optional>
#include <string>

#include "model/ast/location/location.h"
#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::parser {

/// "passed", "failed", "errored" or "invalid".
using JavaTestCaseStatus = std::string;

/// The exception of a failed test and the stack frame that reports it.
struct JavaTestException {
  std::string Message;
  std::string FileName;
  std::string Package;
  std::optional<model::ast::location::Location> Location;

  /// Describes the record for printing and the encodings.
  static const reflect::Type* ReflectType();
};

/// The outcome of one test.
struct JavaTestCaseResult {
  std::string Name;
  JavaTestCaseStatus Status;
  std::optional<JavaTestException> Exception;

  /// Describes the record for printing and the encodings.
  static const reflect::Type* ReflectType();
};

/// More than one test was counted in an output meant for one.
extern const Error ErrMultipleTestCaseRuns;

struct JavaTestResult {
  JavaTestCaseResult Result;
  Error Err;
};
/// Reads the console text of "JUnit4" or "JUnit5"; ANSI colour codes are ignored.
JavaTestResult ParseJavaTestResult(const std::string& data, const std::string& testFramework);

/// The text with object hash codes ("Foo@1b6d", "Foo$1@7a81") replaced by "@HASH".
std::string ReplaceJavaObjectHashes(const std::string& text);

}  // namespace kelvatrix::parser
