#include "cmd/kelvatrix-local/cmd/run_outcome.h"

#include <re2/re2.h>

#include "fmt/sprintf.h"
#include "model/result/result.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

// The child-process runner's text for a program that PATH does not hold.
const RE2& MissingProgram() {
  static const RE2 re(R"re(exec: "([^"]+)": executable file not found in \$PATH)re");
  return re;
}

// An internal error of a child process carries its command line as data: its
// program and last word (the Maven goal) name what failed.
const RE2& FailedCommand() {
  static const RE2 re(R"re(^[Ii]nternal error: ([^\n]*):\n\[\]string\{"([^"]+)"(?:, "[^"]*")*, "([^"]+)"\})re");
  return re;
}

}  // namespace

std::string OneLine(std::string text) {
  if (std::size_t trace = text.find("\nStacktrace:"); trace != std::string::npos) text.resize(trace);
  // An internal error's data follows its message on the next lines.
  if (text.starts_with("Internal error: ") || text.starts_with("internal error: ")) {
    text = text.substr(0, text.find('\n'));
    if (text.ends_with(":")) text.pop_back();
  }
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == '\n' || c == '\t' || c == ' ' || c == '\r') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

namespace {

// The line of a run that did not do its job.
class RunOutcomeError final : public ErrorObject {
 public:
  explicit RunOutcomeError(std::string line) : line_(std::move(line)) {}
  std::string Text() const override { return line_; }
  const reflect::Type* DynamicType() const override { return ErrorPointerType(PlainError::ReflectType()); }

 private:
  std::string line_;
};

Error Outcome(std::string line) { return std::make_shared<RunOutcomeError>(std::move(line)); }

bool Fatal(const model::AnalyzeProblem& p) {
  return p.Category != ProblemCategorySourceCodeDependency && kelvatrix::Fatal(p.Severity);
}

}  // namespace

std::string ProblemLine(const model::AnalyzeProblem& p) {
  const std::string message = p.MessageText();
  std::string program;
  if (RE2::PartialMatch(message, MissingProgram(), &program)) {
    return fmt::Sprintf("%s is not on PATH: install it, or put the directory that holds it on PATH", program);
  }
  std::string failure, command, last;
  std::string line = RE2::PartialMatch(message, FailedCommand(), &failure, &command, &last)
                         ? fmt::Sprintf("%s %s failed: %s", command, last, failure)
                         : OneLine(message);
  std::string file = model::result::ProblemFilePath(p);
  if (file.empty()) return line;
  if (p.HasLocation() && p.Location.Start.Line > 0) {
    return fmt::Sprintf("%s:%d:%d: %s", file, p.Location.Start.Line, p.Location.Start.Column, line);
  }
  return file + ": " + line;
}

Error RunOutcome(const model::Result& result, const RunOutcomeContext& context) {
  const model::result::RunFiles files = model::result::RunFilesOf(result);
  const model::AnalyzeProblem* blocking = nullptr;
  const model::AnalyzeProblem* fatal = nullptr;
  std::size_t blockingCount = 0;
  for (const auto& p : result.Problems) {
    if (!p) continue;
    if (model::result::BlocksFullAnalysis(*p)) {
      if (blocking == nullptr) blocking = p.get();
      ++blockingCount;
    }
    if (fatal == nullptr && Fatal(*p)) fatal = p.get();
  }
  const std::size_t found = files.Found.size();
  const std::size_t analysed = files.Analyzed.size();
  // Filters that match no file: the problems of files outside them (a broken file of
  // the same package) do not say why nothing was analysed; a failure of the run
  // itself, with no file, still does.
  if (context.Filtered && result.Files.empty() &&
      (fatal == nullptr || !model::result::ProblemFilePath(*fatal).empty())) {
    return Outcome("no source file matches the filters");
  }
  if (found > 0 && analysed == 0) {
    const model::AnalyzeProblem* why = blocking != nullptr ? blocking : fatal;
    return Outcome(fmt::Sprintf("analyzed none of the %d source files: %s", Int(found),
                                 why != nullptr ? ProblemLine(*why) : std::string("no file could be translated")));
  }
  if (blocking != nullptr) {
    std::string line = ProblemLine(*blocking);
    if (blockingCount > 1) line += fmt::Sprintf(" (and %d more errors that block a full analysis)", Int(blockingCount - 1));
    return Outcome(line);
  }
  if (found == 0) {
    // Nothing listed at all: a language that failed before it found its files says why.
    if (fatal != nullptr) return Outcome("analyzed no source file: " + ProblemLine(*fatal));
    if (context.Filtered) return Outcome("no source file matches the filters");
    return Outcome(fmt::Sprintf("found no source files to analyze in %s", context.Workspace));
  }
  return nullptr;
}

bool IsRunOutcome(const Error& err) { return dynamic_cast<const RunOutcomeError*>(err.get()) != nullptr; }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
