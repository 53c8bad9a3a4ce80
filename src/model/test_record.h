#pragma once
// Generated tests and their expected or observed outcomes (ProjectTest, ProjectTestResult).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/ast/location/location.h"
#include "model/table_map.h"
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

/// Values 0 to 2 are valid; others are `ErrMalformedData` with the value.
Error Validate(TestAssessment assessment);

const reflect::Type* ReflectType(reflect::Tag<TestAssessment>);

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
  /// Whether the metric "projectTestEndIsDeterministic" is exactly "true": the inputs
  /// alone lead a nondeterministic test to its exception.
  bool EndIsDeterministic() const;
  void SetMetric(const std::string& key, const std::string& value);

  /// Checks the test's shape against the symbol (receiver, type arguments, one
  /// argument per used global and parameter, no return values), then its data and
  /// its result against the scope.
  Error Verify(ast::Scope& scope, const model::Symbol* symbol) const;
  /// As `Verify`, for a partial test, whose result need not hold return values.
  Error VerifyPartial(ast::Scope& scope, const model::Symbol* symbol) const;

  static const reflect::Type* ReflectType();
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

  /// Checks the result against the symbol: arguments (what the call left in them, an
  /// absent entry where it changed nothing) only one for each argument of the test,
  /// and return values for every result unless problems with messages explain their
  /// absence; then its data.
  Error Verify(ast::Scope& scope, const model::Symbol* symbol) const;
  /// As `Verify`, without the count of return values.
  Error VerifyPartial(ast::Scope& scope, const model::Symbol* symbol) const;
  /// Declares the binary columns of the result's table.
  void AdaptTableMap(TableMap& table) const;

  static const reflect::Type* ReflectType();
};

/// A default value of a type with the problems met while making it.
struct DefaultValueOutcome {
  ast::Ref<ast::Expression> value;
  std::vector<Error> problems;
  Error err;
};
/// The language's default value of a type in a scope (the tree's `DefaultValue` with
/// the language's type handler and constructor chooser bound).
using DefaultValueFunction = std::function<DefaultValueOutcome(ast::Scope& scope, const ast::Ref<ast::Type>& type)>;
/// The zero value of a type without resolving it (the tree's
/// `ZeroValueWithoutTypeResolution` with the language's handler bound).
using ZeroValueFunction =
    std::function<std::pair<ast::Ref<ast::Expression>, Error>(const ast::Ref<ast::Type>& type)>;

/// A test or none, the problems gathered and an error.
struct DefaultValueTest {
  std::shared_ptr<ProjectTest> test;
  std::vector<Error> problems;
  Error err;
};

/// A test of default values only: every input and expected result is the default
/// value of its declared type, falling back to the zero value where the default
/// fails; type arguments are the parameters' bounds.
DefaultValueTest DefaultValueTestForSymbol(ast::Scope& scope, const std::shared_ptr<Symbol>& symbol,
                                           const DefaultValueFunction& defaultValue,
                                           const ZeroValueFunction& zeroValue);

/// -1, 0 or 1 with absent first: by symbol, then by data.
int CompareProjectTest(const ProjectTest* a, const ProjectTest* b);
/// -1, 0 or 1 with absent first: by test, then data, then ID.
int CompareProjectTestResult(const ProjectTestResult* a, const ProjectTestResult* b);

}  // namespace kelvatrix::model
