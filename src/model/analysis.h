#pragma once
// The analysis chain (fetch, project, file, symbol, test, test result), origins of
// problems and problems tied to their place.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/errors/problem.h"
#include "model/filter.h"
#include "model/project.h"
#include "model/test_record.h"
#include "model/symbol.h"

namespace kelvatrix::model {

struct Origin;

/// A fetch of a project under analysis; the start of the chain.
struct AnalyzeFetch {
  uint64_t AnalyzeID = 0;
  std::shared_ptr<model::Project> Project;
  std::shared_ptr<ProjectFetch> Fetch;

  model::Origin Origin() const;
};

/// A project of one language under analysis.
struct AnalyzeProject : AnalyzeFetch {
  uint64_t LanguageID = 0;
};

/// A file under analysis.
struct AnalyzeFile : AnalyzeProject {
  std::shared_ptr<ProjectFile> File;

  model::Origin Origin() const;
  /// Whether the filter selects the file.
  std::pair<bool, Error> InConfigurationFilter(const Filter* filter) const;
};

/// A function under analysis.
struct AnalyzeSymbol : AnalyzeFile {
  std::shared_ptr<model::Symbol> Symbol;

  model::Origin Origin() const;
  std::pair<bool, Error> InConfigurationFilter(const Filter* filter) const;
  /// A filter argument for exactly this function ("src/a.go::Add:3:1-5:2").
  std::shared_ptr<FilterArgument> AsFilterArgument() const;
};

/// A test under analysis.
struct AnalyzeTest : AnalyzeSymbol {
  std::shared_ptr<ProjectTest> Test;

  model::Origin Origin() const;
  /// No test, or a test of default values only.
  bool IsSkeleton() const;
};

/// A test result under analysis.
struct AnalyzeTestResult : AnalyzeTest {
  std::shared_ptr<ProjectTestResult> TestResult;
};

/// Where a problem arose; every reference optional.
struct Origin {
  std::shared_ptr<ProjectFetch> Fetch;
  std::shared_ptr<model::Project> Project;
  std::shared_ptr<ProjectFile> File;
  std::shared_ptr<model::Symbol> Symbol;
  std::shared_ptr<ProjectTest> Test;
  std::shared_ptr<ProjectTestResult> TestResult;

  bool IsValid() const;
  /// Each present reference replaced by a new record holding only its ID.
  void MinimizeToIDs();
  /// -1, 0 or 1 by fetch URL, project name, file path and symbol.
  int Compare(const model::Origin& other) const;
};

/// The origin with all references absent.
inline const Origin EmptyOrigin{};

/// A problem tied to its place in the analysis; itself an error.
class AnalyzeProblem : public Problem {
 public:
  uint64_t ID = 0;
  uint64_t ProjectID = 0;
  model::Origin Origin;

  /// Sets the message to the error's text and drops the error, so that the problem
  /// can be encoded.
  void ConvertErrorToMessage();
  /// -1, 0 or 1 by origin, then by problem; absent first.
  static int Compare(const AnalyzeProblem* a, const AnalyzeProblem* b);
  int CompareIgnoreOrigin(const AnalyzeProblem& other) const;
  int CompareIgnoreOriginAndMessage(AnalyzeProblem& other);
  /// Whether the filter selects the origin's file (true without project or file).
  std::pair<bool, Error> InConfigurationFilter(const Filter* filter) const;
  /// The problem as Go source text for the value printer.
  std::string StringGo() const;

  const reflect::Type* DynamicType() const override;
  static const reflect::Type* ReflectType();
};

/// Sorts problems by `AnalyzeProblem::Compare`.
void SortAnalyzeProblemByOrder(std::vector<std::shared_ptr<AnalyzeProblem>>& problems);

/// An analysis problem keeps a non-empty origin, a problem is copied, any other
/// error is wrapped; the given origin fills in.
std::shared_ptr<AnalyzeProblem> AddOriginToError(const model::Origin& origin, const Error& err);
/// The same with the origin fetch, project and file of an analysed file.
std::shared_ptr<AnalyzeProblem> AddFileOriginToError(const AnalyzeFile& file, const Error& err);

}  // namespace kelvatrix::model
