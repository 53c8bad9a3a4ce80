// The summary report of a run, rendered from counts over the result's problems.

#include <algorithm>
#include <map>
#include <set>

#include "fmt/sprintf.h"
#include "model/result/result.h"

namespace kelvatrix::model::result {

namespace {

const std::string kOtherIssues = "other issues";

// Kind (an error value's message) to its description for people.
const std::map<std::string, std::string>& ProblemKindToExplanation() {
  static const std::map<std::string, std::string> table{
      {"not all elements have the same type",
       "Arguments of a function call do not match the parameter types. This usually\n"
       "occurs if a called method is removed due to some other problem, and another\n"
       "method with the same name is selected to be called."},
      {kOtherIssues, "Uncategorized problems."},
      {"unknown function",
       "Functions could not be resolved. This occurs due to missing dependencies,\n"
       "or if a called function is removed due to some other problem."},
      {"unknown import", "Imports could not be resolved. This is likely due to missing dependencies."},
      {"unknown type",
       "Types could not be resolved. This could be because of missing dependencies\n"
       "or a consequence of some other problem."},
      {"unsupported type",
       "Types required for analysis are not supported. This can include raw generics,\n"
       "or reflection types like \"java.lang.Class\"."},
  };
  return table;
}

// Whether a problem's words are of `kind`: an internal error of it, or a refusal that
// names it first ("unknown function: ... (in p.T.m)").
bool IsOfKind(const std::string& message, const std::string& kind) {
  return message.find("Internal error: " + kind) != std::string::npos ||
         (message.starts_with(kind) && (message.size() == kind.size() || message[kind.size()] == ':'));
}

std::string Plural(Int n, const std::string& one, const std::string& many) { return n == 1 ? one : many; }

std::string PrefixContinuationLines(const std::string& text, const std::string& prefix) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '\n') out += prefix;
  }
  return out;
}

}  // namespace

bool BlocksFullAnalysis(const AnalyzeProblem& p) {
  if (p.Category == ProblemCategorySourceCodeDependency || p.Severity != ProblemSeverityError) return false;
  // The project, the call or the writing of a test file failed, whatever the words.
  if (p.Category == ProblemCategoryProject || p.Category == ProblemCategoryUser ||
      p.Category == ProblemCategoryUnitTestGeneration) {
    return true;
  }
  // Without a category the translator refused one construct of one function.
  if (p.Category != ProblemCategorySourceCode) return false;
  const std::string message = p.MessageText();
  for (const auto& [kind, description] : ProblemKindToExplanation()) {
    if (IsOfKind(message, kind)) return false;
  }
  return true;
}

std::string ProblemFilePath(const AnalyzeProblem& p) {
  if (p.Origin.File && !p.Origin.File->Path.empty()) return p.Origin.File->Path;
  return p.File;
}

RunFiles RunFilesOf(const model::Result& result) {
  RunFiles files;
  for (const auto& f : result.Files) {
    if (f) files.Found.insert(f->Path);
  }
  files.Analyzed = files.Found;
  for (const auto& p : result.Problems) {
    if (!p || p->Category == ProblemCategorySourceCodeDependency) continue;
    if (p->Origin.File) files.Found.insert(p->Origin.File->Path);
    if (BlocksFullAnalysis(*p)) files.Analyzed.erase(ProblemFilePath(*p));
  }
  return files;
}

SummaryResult summaryFromResult(model::Result& result) {
  for (auto& p : result.Problems) {
    if (p && p->Message.empty() && p->Err) p->Message = p->Err->Text();
  }
  std::vector<ProblemExplanation> explanations;
  for (const auto& [kind, description] : ProblemKindToExplanation()) explanations.push_back({0, kind});
  ProblemExplanation other{0, kOtherIssues};
  Int userErrors = 0, userProblems = 0;
  const RunFiles files = RunFilesOf(result);
  for (const auto& p : result.Problems) {
    if (!p || IsWrappedOverflow(*p)) continue;
    const bool dependency = p->Category == ProblemCategorySourceCodeDependency;
    if (!dependency && (p->Severity == ProblemSeverityCritical || p->Severity == ProblemSeverityWarning)) {
      ++userProblems;
      continue;
    }
    // The same test as the rule that decides the run's exit status: where no file was
    // analysed, the failure that kept them all from the analysis ends the run too.
    if (BlocksFullAnalysis(*p) || (files.Analyzed.empty() && !dependency && Fatal(p->Severity))) {
      ++userErrors;
      continue;
    }
    const std::string message = p->MessageText();
    auto kind = std::find_if(explanations.begin(), explanations.end(), [&](const ProblemExplanation& e) {
      return IsOfKind(message, e.Kind);
    });
    if (kind != explanations.end()) {
      ++kind->Count;
    } else {
      ++other.Count;
    }
  }
  std::stable_sort(explanations.begin(), explanations.end(),
                   [](const ProblemExplanation& a, const ProblemExplanation& b) { return a.Count > b.Count; });
  explanations.erase(std::find_if(explanations.begin(), explanations.end(),
                                  [](const ProblemExplanation& e) { return e.Count == 0; }),
                     explanations.end());
  if (other.Count > 0) explanations.push_back(other);

  // A run that found no source file at all did not do its job either: the count says
  // so as the exit status does.
  if (files.Found.empty() && userErrors == 0) userErrors = 1;
  // A file that could not be parsed or type-checked was found, not analysed.
  const Int analyzed = Int(files.Analyzed.size());
  const Int tests = Int(result.Tests.size());
  std::string text = fmt::Sprintf("Analyzed %d out of %d source files\n", analyzed, Int(files.Found.size()));
  text += fmt::Sprintf("Had %d %s %s a full analysis\n", userErrors, Plural(userErrors, "error", "errors"),
                       Plural(userErrors, "that blocks", "that block"));
  text += fmt::Sprintf("Generated %d %s\n", tests, Plural(tests, "test", "tests"));
  text += fmt::Sprintf("Found %d %s", userProblems, Plural(userProblems, "potential problem", "potential problems"));
  if (!explanations.empty()) {
    text += "\nThe following issues prevent a full analysis:\n\n";
    for (const ProblemExplanation& e : explanations) {
      text += fmt::Sprintf("* %d %s of %q\n", e.Count, e.Count > 1 ? "cases" : "case", e.Kind);
      text += "\tDescription: " + PrefixContinuationLines(ProblemKindToExplanation().at(e.Kind), "  ") + "\n";
    }
  }
  return {text, nullptr};
}

}  // namespace kelvatrix::model::result
