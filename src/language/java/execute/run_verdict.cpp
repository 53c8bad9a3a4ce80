/*
 * Judges one test run by comparing its parsed result with the problem predicted for it. A pass is
 * checked against the problems that may stay unseen; a failure is first turned into a fresh
 * problem at the reported frame, which is returned unless the exception matches the prediction. On
 * a match the caller's own expected object is returned, and an empty file or location is filled in
 * on that shared object.
 */
#include "language/java/execute/run_verdict.h"

#include "language/exception_from_problem.h"
#include "language/java/ast/naming.h"
#include "language/java/unittest/tables.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::execute {

namespace {

using model::ast::location::FileLocation;
using model::ast::location::FileRange;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A passing run of a test that expected a problem: fine when Java cannot show the
// problem or it is whitelisted.
Error ExpectedButPassed(const std::shared_ptr<model::AnalyzeProblem>& expected, bool disableProblemWhitelist) {
  if (!disableProblemWhitelist) {
    for (const auto& [dotted, whitelisted] : unittest::WhitelistedJavaExceptions()) {
      // The table holds dotted names but the problem's message slashed ones, so
      // java.lang.IllegalArgumentException is looked for as java/lang/IllegalArgumentException.
      std::string name = dotted;
      for (char& c : name) {
        if (c == '.') c = '/';
      }
      if (Contains(expected->Message, name)) return nullptr;
    }
  }
  // This needs the exact message, unlike the substring search above, and applies with the
  // whitelist disabled too.
  if (unittest::NonJavaMappableExceptions().count(expected->Message)) return nullptr;
  return NewInternalError(ErrExpectedProblemButGotNone, Error(expected));
}

}  // namespace

ExpectedResult isExpectedResultException(const std::shared_ptr<model::AnalyzeProblem>& expected,
                                         const parser::JavaTestException& exception) {
  if (!expected) return {};
  ExceptionFromProblemResult thrown = ExceptionFromProblem(*expected);
  // A problem that cannot be decoded gives an error instead of a mismatch, which the caller passes
  // on as the end of the execution.
  if (thrown.Err) return {false, NewInternalError(thrown.Err, Error(expected))};
  if (thrown.Type) {
    if (!Contains(exception.Message, ast::ConvertTypeNameToJVMTypeName(thrown.Type->TypeName()))) return {};
  } else {
    const auto& mapped = unittest::RuntimeExceptionsToJavaExceptions();
    auto it = mapped.find(expected->Message);
    // A message without a mapping accepts whatever exception was thrown; only a mapped one can be
    // refused here.
    if (it != mapped.end() && !Contains(exception.Message, it->second)) return {};
  }
  // Inside the Java run time the reported frame is not the program's line.
  if (exception.Package.starts_with("java.base/")) return {true, nullptr};
  if (expected->HasLocation()) {
    model::ast::location::Location observed = exception.Location.value_or(model::ast::location::Location{});
    const FileLocation& start = expected->Location.Start;
    if (start.Line != observed.Line) return {};
    // Column 0 stands for an unknown column and fits any other: 12:0 matches 12:7, while 12:3 does
    // not.
    if (start.Column != 0 && observed.Column != 0 && start.Column != observed.Column) return {};
  }
  return {true, nullptr};
}

RunVerdict judgeTestCaseResult(const parser::JavaTestCaseResult& result, int exitStatus, const std::string& output,
                               const std::shared_ptr<model::AnalyzeProblem>& expected,
                               bool disableProblemWhitelist) {
  // Has to come before the plain pass below, which does not look at the exit status.
  if (result.Status == "passed" && exitStatus == 1) {
    return {nullptr, nullptr, NewInternalError(ErrExpectedProblemButGotNone, output)};
  }
  if (result.Status == "errored") return {nullptr, nullptr, NewInternalError(ErrUnitTestErrored, result)};
  if (result.Status == "passed") {
    if (!expected) return {};
    return {nullptr, ExpectedButPassed(expected, disableProblemWhitelist), nullptr};
  }

  parser::JavaTestException exception = result.Exception.value_or(parser::JavaTestException{});
  model::ast::location::Location at = exception.Location.value_or(model::ast::location::Location{});
  FileLocation observed{exception.FileName, at.Line, at.Column};
  FileRange range{observed, observed};
  if (!expected) {
    if (at.Line == 0) return {nullptr, NewInternalError(ErrInvalidLocation, result), nullptr};
  } else if (!expected->HasLocation() && !(at.IsValid() && at.Line != expected->Location.Start.Line)) {
    range = expected->Location;
  }

  auto problem = std::make_shared<model::AnalyzeProblem>();
  problem->Err = NewCompoundError(ErrUnitTestFailed, exception.Message, nullptr);
  problem->Severity = ProblemSeverityInternal;
  problem->File = exception.FileName;
  problem->Location = range;

  // Checked before the comparison, because an expected problem with an unmapped message and no
  // location would accept this exception as well.
  if (result.Name == "initializationError(org.junit.runner.JUnitCommandLineParseResult)") {
    return {nullptr, NewInternalError(ErrInternalUnitTestExecutionFailure, exception), nullptr};
  }

  ExpectedResult same = isExpectedResultException(expected, exception);
  if (same.Err) return {nullptr, nullptr, same.Err};
  // A null expectation also leaves here, as the comparison answers false for it, so the lines
  // below can dereference it.
  if (!same.Expected) return {problem, nullptr, nullptr};
  if (expected->File.empty()) expected->File = exception.FileName;
  if (!expected->HasLocation()) expected->Location = range;
  return {expected, nullptr, nullptr};
}

}  // namespace kelvatrix::language::java::execute
