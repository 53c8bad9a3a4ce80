/*
 * Gathers a run's files, symbols, tests and problems in one record and derives coverage and counts
 * from them. Coverage reads the files and test results gathered so far, groups covered ranges by
 * file and function, and can itself append problems. The summary counts whatever the lists hold at
 * that moment, so the adders come first, then the coverage, then the summary. Coverage is a
 * one-time step, as it clears the coverable lines it counts against.
 */
#include "model/result.h"

#include <set>

#include "model/coverage/coverage.h"
#include "model/errors/internal_error.h"
#include "reflect/record.h"

namespace kelvatrix::model {

// AnalyzeProblem derives from Problem, so it is tested first; the Problem branch would copy just
// the base part and lose the rest. An AnalyzeProblem is stored as the caller's own object, so the
// message conversion at the end acts on that object too.
void Result::AddProblem(const Error& err) {
  std::shared_ptr<AnalyzeProblem> ap;
  if (auto* existing = dynamic_cast<const AnalyzeProblem*>(err.get())) {
    ap = std::const_pointer_cast<AnalyzeProblem>(std::static_pointer_cast<const AnalyzeProblem>(err));
    (void)existing;
  } else if (const Problem* p = AsProblem(err)) {
    if (p->Severity == ProblemSeverityUnknown) {
      // The caller's problem shows the derived severity too.
      const_cast<Problem*>(p)->Severity = ProblemSeverityForError(p->Err ? p->Err : err);
    }
    ap = std::make_shared<AnalyzeProblem>();
    static_cast<Problem&>(*ap) = *p;
  } else {
    ap = std::make_shared<AnalyzeProblem>();
    ap->Err = err;
    ap->Severity = ProblemSeverityForError(err);
  }
  ap->ConvertErrorToMessage();
  Problems.push_back(std::move(ap));
}

void Result::AddProblems(const std::vector<Error>& errs) {
  for (const Error& e : errs) AddProblem(e);
}

// The outer pointers are checked but not the inner ones, so null files can enter the list; the
// loops over `Files` below test for that.
void Result::AddAnalyzeFileWithSymbols(const AnalyzeFileWithSymbols& file) {
  if (file.File) Files.push_back(file.File->File);
  for (const auto& s : file.Symbols) {
    if (s) Symbols.push_back(s->Symbol);
  }
}

void Result::AddTestFile(const AnalyzeFileWithSymbols& file) {
  if (file.File) TestFiles.push_back(file.File->File);
}

void Result::AddTests(const std::vector<std::shared_ptr<ProjectTest>>& tests) {
  for (const auto& t : tests) {
    if (t && t->Result) t->Result->ConvertErrorsToMessages();
    Tests.push_back(t);
  }
}

void Result::AddPartialTests(const std::vector<std::shared_ptr<ProjectTest>>& tests) {
  for (const auto& t : tests) {
    if (t && t->Result) t->Result->ConvertErrorsToMessages();
    PartialTests.push_back(t);
  }
}

// Coverage is computed from the results added here, not from the `Result` of the tests given to
// AddTests.
void Result::AddTestResults(const std::vector<std::shared_ptr<ProjectTestResult>>& results) {
  for (const auto& r : results) {
    if (r) r->ConvertErrorsToMessages();
    TestResults.push_back(r);
  }
}

void Result::UpdateProjectSummary() {
  auto s = std::make_shared<model::ProjectSummary>();
  for (const auto& f : Files) {
    if (f) s->Files[f->Language]++;
  }
  // A set counts a test with several problems once: 3 tests with 2 problems on the same one give
  // Errored 1 and Passed 2. The match is by pointer, so a problem must refer to the very object in
  // `Tests`.
  std::set<const ProjectTest*> errored;
  for (const auto& p : Problems) {
    if (!p) continue;
    // The position in this array is the severity's number, so the order must follow the severity
    // constants: 0 counts as Unknown, 2 as Error, 7 as Unsupported. Numbers outside 0 to 7 are not
    // counted.
    Int* counts[] = {&s->Problems.Unknown, &s->Problems.Internal, &s->Problems.Error,  &s->Problems.Critical,
                     &s->Problems.Warning, &s->Problems.Notice,   &s->Problems.Info,   &s->Problems.Unsupported};
    if (p->Severity >= 0 && p->Severity <= 7) ++*counts[p->Severity];
    if (p->Origin.Test) errored.insert(p->Origin.Test.get());
  }
  for (const auto& t : Tests) {
    if (errored.count(t.get())) {
      ++s->Tests.Errored;
    } else {
      ++s->Tests.Passed;
    }
  }
  ProjectSummary = std::move(s);
}

// Groups by file ID and function name rather than by pointer, so results with separate Symbol
// objects for one function still merge. Output follows key order, and ranges of different keys are
// not merged with one another.
std::vector<ast::location::Range> MergeCodeCoverageOfResults(
    const std::vector<std::shared_ptr<ProjectTestResult>>& results) {
  struct Entry {
    std::shared_ptr<model::Symbol> symbol;
    std::vector<ast::location::Range> ranges;
  };
  std::map<std::pair<uint64_t, std::string>, Entry> entries;
  for (const auto& r : results) {
    if (!r || r->CodeCoverage.empty() || !r->Test || !r->Test->Symbol) continue;
    const auto& symbol = r->Test->Symbol;
    std::pair<uint64_t, std::string> key{symbol->File ? symbol->File->ID : 0,
                                         symbol->Function ? symbol->Function->Name : std::string()};
    Entry& e = entries[key];
    if (!e.symbol) e.symbol = symbol;
    e.ranges.insert(e.ranges.end(), r->CodeCoverage.begin(), r->CodeCoverage.end());
  }
  std::vector<ast::location::Range> out;
  for (auto& [key, e] : entries) {
    coverage::MergeRanges(e.ranges);
    if (e.symbol->CoverageStructure && e.symbol->CoverageStructure->Block) {
      coverage::ExpandFullyCoveredLines(*e.symbol->CoverageStructure, e.ranges);
    }
    out.insert(out.end(), e.ranges.begin(), e.ranges.end());
  }
  return out;
}

// Without results the old `Covered` value stays. The count is stored even when an error is
// returned, so the caller can report the error and still use the number.
Error CalculateCoverageForFile(ProjectFile& file, const std::vector<std::shared_ptr<ProjectTestResult>>& results) {
  if (results.empty() || !file.Coverage) return nullptr;
  coverage::LineCount n = coverage::CoveredLineCount(file.Coverage->CoverableLines, MergeCodeCoverageOfResults(results));
  file.Coverage->Covered = n.count;
  return n.err;
}

void Result::CalculateCoverageForFiles() {
  std::map<const ProjectFile*, std::vector<std::shared_ptr<ProjectTestResult>>> byFile;
  for (const auto& r : TestResults) {
    // Keyed by pointer: a result counts for a file only if its symbol refers to the same object
    // that `Files` holds.
    if (r && r->Test && r->Test->Symbol && r->Test->Symbol->File) byFile[r->Test->Symbol->File.get()].push_back(r);
  }
  for (const auto& f : Files) {
    if (!f || !f->Coverage) continue;
    auto it = byFile.find(f.get());
    if (it != byFile.end()) {
      // Coverage comes from the user's tools: a range beyond the file is reported,
      // never a crash.
      if (Error err = CalculateCoverageForFile(*f, it->second)) {
        Origin origin;
        origin.File = f;
        auto p = AddOriginToError(origin, err);
        p->ConvertErrorToMessage();
        Problems.push_back(std::move(p));
      }
    } else {
      // No result belongs to this file, and CalculateCoverageForFile would leave an old count in
      // place, so it is set to 0 here.
      f->Coverage->Covered = 0;
    }
    f->Coverage->CoverableLines.clear();
  }
}

// The local static is built on the first call and shared by later ones; C++ makes that
// initialization thread-safe.
const reflect::Type* ProjectSummaryProblems::ReflectType() {
  using P = ProjectSummaryProblems;
  static const reflect::Type* t = reflect::RecordBuilder<P>("model", "ProjectSummaryProblems")
                                      .Field<&P::Unknown>("Unknown")
                                      .Field<&P::Internal>("Internal")
                                      .Field<&P::Error>("Error")
                                      .Field<&P::Critical>("Critical")
                                      .Field<&P::Warning>("Warning")
                                      .Field<&P::Notice>("Notice")
                                      .Field<&P::Info>("Info")
                                      .Field<&P::Unsupported>("Unsupported")
                                      .Build();
  return t;
}

const reflect::Type* ProjectSummaryTests::ReflectType() {
  using T = ProjectSummaryTests;
  static const reflect::Type* t = reflect::RecordBuilder<T>("model", "ProjectSummaryTests")
                                      .Field<&T::Unknown>("Unknown")
                                      .Field<&T::Passed>("Passed")
                                      .Field<&T::Errored>("Errored")
                                      .Field<&T::Failed>("Failed")
                                      .Build();
  return t;
}

const reflect::Type* ProjectSummary::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<ProjectSummary>("model", "ProjectSummary")
                                      .Field<&ProjectSummary::Files>("Files")
                                      .Field<&ProjectSummary::Problems>("Problems")
                                      .Field<&ProjectSummary::Tests>("Tests")
                                      .Build();
  return t;
}

// PrintResults hands this descriptor to both its Go and its JSON output, so a new field of Result
// must be added to the chain to be described there.
const reflect::Type* Result::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<Result>("model", "Result")
                                      .Field<&Result::Project>("Project")
                                      .Field<&Result::ProjectSummary>("ProjectSummary")
                                      .Field<&Result::Files>("Files")
                                      .Field<&Result::TestFiles>("TestFiles")
                                      .Field<&Result::Symbols>("Symbols")
                                      .Field<&Result::PartialTests>("PartialTests")
                                      .Field<&Result::Tests>("Tests")
                                      .Field<&Result::TestResults>("TestResults")
                                      .Field<&Result::Problems>("Problems")
                                      .Build();
  return t;
}

}  // namespace kelvatrix::model
