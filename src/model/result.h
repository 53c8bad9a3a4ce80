#pragma once
// What one run produces: project, files, symbols, tests, results, problems and a
// summary.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/analysis.h"
#include "model/existing_test.h"

namespace kelvatrix::model {

/// Problem counts per severity.
struct ProjectSummaryProblems {
  Int Unknown = 0, Internal = 0, Error = 0, Critical = 0, Warning = 0, Notice = 0, Info = 0, Unsupported = 0;
  static const reflect::Type* ReflectType();
};

/// Test counts per outcome.
struct ProjectSummaryTests {
  Int Unknown = 0, Passed = 0, Errored = 0, Failed = 0;
  static const reflect::Type* ReflectType();
};

/// Counts over a run.
struct ProjectSummary {
  std::map<std::string, Int> Files;
  ProjectSummaryProblems Problems;
  ProjectSummaryTests Tests;
  static const reflect::Type* ReflectType();
};

/// A language's translated file with its analysable functions.
struct AnalyzeFileWithSymbols {
  std::shared_ptr<AnalyzeFile> File;
  std::vector<std::shared_ptr<AnalyzeSymbol>> Symbols;
  /// The tests that already exist in the file.
  std::vector<std::shared_ptr<ExistingTest>> Tests;
};

/// The result of one run; the adders append in place and never sort or deduplicate.
struct Result {
  std::shared_ptr<model::Project> Project;
  std::shared_ptr<model::ProjectSummary> ProjectSummary;
  std::vector<std::shared_ptr<ProjectFile>> Files;
  std::vector<std::shared_ptr<ProjectFile>> TestFiles;
  std::vector<std::shared_ptr<Symbol>> Symbols;
  std::vector<std::shared_ptr<ProjectTest>> PartialTests;
  std::vector<std::shared_ptr<ProjectTest>> Tests;
  std::vector<std::shared_ptr<ProjectTestResult>> TestResults;
  std::vector<std::shared_ptr<AnalyzeProblem>> Problems;

  /// Adds an error as an analysis problem with its error turned into a message.
  void AddProblem(const Error& err);
  void AddProblems(const std::vector<Error>& errs);
  void AddAnalyzeFileWithSymbols(const AnalyzeFileWithSymbols& file);
  void AddTestFile(const AnalyzeFileWithSymbols& file);
  void AddTests(const std::vector<std::shared_ptr<ProjectTest>>& tests);
  void AddPartialTests(const std::vector<std::shared_ptr<ProjectTest>>& tests);
  void AddTestResults(const std::vector<std::shared_ptr<ProjectTestResult>>& results);
  /// Replaces the summary by counts over the run.
  void UpdateProjectSummary();
  /// Computes every file's covered lines and clears its coverable lines. Covered
  /// ranges beyond a file count as uncovered and become problems of the run.
  void CalculateCoverageForFiles();

  /// JSON and printer forms field by field.
  static const reflect::Type* ReflectType();
};

/// The covered ranges of the results, merged and expanded per tested function.
std::vector<ast::location::Range> MergeCodeCoverageOfResults(
    const std::vector<std::shared_ptr<ProjectTestResult>>& results);

/// Sets the file's covered-line count from the results; ranges beyond the file
/// count as uncovered and are reported in the returned error.
Error CalculateCoverageForFile(ProjectFile& file, const std::vector<std::shared_ptr<ProjectTestResult>>& results);

}  // namespace kelvatrix::model
