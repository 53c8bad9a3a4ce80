#pragma once
// Generated tests and their expected or observed outcomes (ProjectTest, ProjectTestResult).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ast/location/location.h"
#include "model/test_data.h"

namespace kelvatrix::model {

struct Symbol;
class AnalyzeProblem;
struct ProjectTestResult;

/// A user's judgement of a test.
enum class TestAssessment : uint8_t {
  TestAssessmentUndecided = 0,
  TestAssessmentCorrect = 1,
  TestAssessmentIncorrect = 2,
};

/// One generated test: the tested symbol, its inputs and its expected outcome.
struct ProjectTest {
  uint64_t ProjectID = 0;
  uint64_t ID = 0;
  std::shared_ptr<model::Symbol> Symbol;
  ProjectTestData Data;
  std::shared_ptr<ProjectTestResult> Result;
  TestAssessment Assessment = TestAssessment::TestAssessmentUndecided;
  std::optional<std::map<std::string, std::string>> Metrics;

  /// Whether the metric "projectTestIsZeroValueTest" is exactly "true".
  bool IsZeroValueTest() const;
  /// Whether the metric "projectTestIsNondeterministic" is exactly "true".
  bool IsNondeterministic() const;
  void SetMetric(const std::string& key, const std::string& value);
};

/// The outcome of a test: expected return values, or problems.
struct ProjectTestResult {
  uint64_t ProjectID = 0;
  uint64_t ID = 0;
  std::shared_ptr<ProjectTest> Test;
  std::vector<std::shared_ptr<AnalyzeProblem>> Problems;
  std::vector<ast::location::Range> CodeCoverage;
  std::string Output;
  ProjectTestData Data;

  /// At least one problem, and every problem carries a message.
  bool HasProblems() const;
  /// Some problem is of unknown, internal or unsupported severity.
  bool HasKelvatrixRelatedProblem() const;
  /// Turns each problem's error into its message text, so the result can be encoded.
  void ConvertErrorsToMessages();
};

/// -1, 0 or 1 with absent first: by symbol, then by data.
int CompareProjectTest(const ProjectTest* a, const ProjectTest* b);
/// -1, 0 or 1 with absent first: by test, then data, then ID.
int CompareProjectTestResult(const ProjectTestResult* a, const ProjectTestResult* b);

}  // namespace kelvatrix::model
