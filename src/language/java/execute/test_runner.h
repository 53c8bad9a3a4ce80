#pragma once
// The test runner: a generated test run for real in a copy of the project, with its
// function's source instrumented by OpenClover: JUnit 4 or 5 directly, Gradle or
// Maven, the outcome judged against the expected problem and the covered lines of the
// function measured.

#include <memory>
#include <string>
#include <vector>

#include "language/java/execute/compilation_runner.h"
#include "language/java/execute/coverage_outcome.h"
#include "language/java/execute/run_verdict.h"
#include "model/ast/scope.h"
#include "model/test_record.h"
#include "parser/java_test_result.h"

namespace kelvatrix::language::java::execute {

struct ExecuteTestFileResult {
  std::shared_ptr<model::ProjectTestResult> Result;
  std::vector<Error> Problems;
  Error Err;
};

class testRunner {
 public:
  std::unique_ptr<compilationRunner> compilation;
  /// The root of the analysed file's package tree in the copy.
  std::string sourcePath;
  /// The copy's tests directory.
  std::string testsPath;
  /// The symbol's loaded dependencies and declarations.
  std::unique_ptr<model::ast::Scope> scope;

  /// Appends the class path: sources, tests, the support archive, the JAR groups
  /// "common" and "spring-boot", the loaded libraries, and the JUnit group of the
  /// project's framework.
  Error initializeClassPaths(const std::vector<std::string>& dependencyClassPaths);
  /// Writes, instruments, compiles and runs the test file, and measures its coverage.
  /// Compiler problems and test errors come back as problems without a result.
  ExecuteTestFileResult ExecuteTestFile(model::UnitTestFile& testFile,
                                        const std::shared_ptr<model::AnalyzeProblem>& expected);
  /// Runs the named tests ("package.Class.method") and judges the run.
  RunVerdict runTests(const std::string& testFilePath, std::vector<std::string> names,
                      const std::shared_ptr<model::AnalyzeProblem>& expected);
  /// JUnitCore with each test class once, or the console launcher with every method.
  executil::RunResult runTestsWithoutBuildSystem(const std::string& testFilePath, std::vector<std::string>& names);
  executil::RunResult runTestsWithGradle(const std::vector<std::string>& names);
  executil::RunResult runTestsWithMaven(const std::vector<std::string>& names);
  /// The one test's result from the console output or the build tool's reports.
  parser::JavaTestResult parseExecutionResult(const executil::ExecutionResult& result);

  /// Replaces the source file in the copy by its instrumented form, which records
  /// into the database.
  Error instrumentCoverage(const std::string& databasePath, const std::string& sourceFilePath);
  /// The function's covered ranges from the database's report.
  CoverageRangesResult collectCoverage(const std::string& databasePath);
};

struct NewTestRunnerResult {
  std::unique_ptr<testRunner> Runner;
  Error Err;
};

/// A compilation runner over a fresh copy, the symbol's scope and the class path.
NewTestRunnerResult newTestRunnerForSymbol(const model::Workspace& workspace,
                                           const std::shared_ptr<model::AnalyzeSymbol>& symbol,
                                           const ExecuteOptions& options);

}  // namespace kelvatrix::language::java::execute
