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
  /// Readies the scope for writing the test's code: the symbol's declarations,
  /// its type arguments in a new level, and the redundant types of the test's values.
  Error Prepare(ast::Scope& scope) const;
  /// Undoes `Prepare`: pops the type-argument level and strips the redundant types.
  Error PrepareExit(ast::Scope& scope) const;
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

  /// Chain records filled from the references, with analysis and language ID 0.
  model::AnalyzeFetch AnalyzeFetch() const;
  model::AnalyzeProject AnalyzeProject() const;
  model::AnalyzeFile AnalyzeFile() const;
  model::AnalyzeSymbol AnalyzeSymbol() const;
  model::AnalyzeTest AnalyzeTest() const;
  model::AnalyzeTestResult AnalyzeTestResult() const;
};

/// -1, 0 or 1 with an absent record first: by project name and fetch URL, then the
/// file's path, the symbol, the test and the test result, as far as the record goes.
/// Identifiers do not count.
int CompareAnalyzeFetch(const AnalyzeFetch* a, const AnalyzeFetch* b);
int CompareAnalyzeFile(const AnalyzeFile* a, const AnalyzeFile* b);
int CompareAnalyzeSymbol(const AnalyzeSymbol* a, const AnalyzeSymbol* b);
int CompareAnalyzeTest(const AnalyzeTest* a, const AnalyzeTest* b);
int CompareAnalyzeTestResult(const AnalyzeTestResult* a, const AnalyzeTestResult* b);

void SortAnalyzeFileByOrder(std::vector<std::shared_ptr<AnalyzeFile>>& files);
void SortAnalyzeSymbolByOrder(std::vector<std::shared_ptr<AnalyzeSymbol>>& symbols);
void SortAnalyzeTestByOrder(std::vector<std::shared_ptr<AnalyzeTest>>& tests);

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

/// Whether the problem notes an integer "+", "-" or "*" that wraps around where the
/// language defines that it does (Java): information, no potential problem and
/// nothing that keeps the analysis from being full.
bool IsWrappedOverflow(const AnalyzeProblem& problem);

/// A warning (severity 4) about the error at `location`; its file stays empty.
std::shared_ptr<AnalyzeProblem> NewAnalyzeProblem(Error err, const model::ast::location::FileRange& location);

/// Sorts problems by `AnalyzeProblem::Compare`.
void SortAnalyzeProblemByOrder(std::vector<std::shared_ptr<AnalyzeProblem>>& problems);

/// An analysis problem keeps a non-empty origin, a problem is copied, any other
/// error is wrapped; the given origin fills in.
std::shared_ptr<AnalyzeProblem> AddOriginToError(const model::Origin& origin, const Error& err);
/// The same with the origin fetch, project and file of an analysed file.
std::shared_ptr<AnalyzeProblem> AddFileOriginToError(const AnalyzeFile& file, const Error& err);

}  // namespace kelvatrix::model
