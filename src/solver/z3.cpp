#include "solver/z3.h"

#include <re2/re2.h>

#include <chrono>
#include <mutex>
#include <sstream>

#include "executil/run.h"
#include "fmt/sprintf.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "parser/smtlibv2/errors.h"
#include "parser/smtlibv2/output.h"
#include "solver/errors.h"

namespace kelvatrix::solver {

namespace {

// The solver answers its version at once; one that does not must not hold a run up.
constexpr std::chrono::seconds probeTimeout{5};

// What a user reads of a time-out: how long the solver ran against its limit, not the
// child's whole record.
std::string TimeoutData(const executil::ExecutionResult* result, unsigned limitInSeconds) {
  const int limit = static_cast<int>(limitInSeconds);
  if (!result || !result->ResourceUsage) return fmt::Sprintf("its limit is %d s", limit);
  const double wall = std::chrono::duration<double>(result->ResourceUsage->WallTime).count();
  return fmt::Sprintf("after %.1f s (its limit is %d s)", wall, limit);
}

std::string_view trimSpace(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// The choice of the probe, settled once it has run.
struct CommandLineChoice {
  std::mutex mu;
  bool settled = false;
  std::vector<std::string> commandLine;
  // The solver names its alphabet "unicode=" (z3 4.8.12), not "encoding=".
  bool unicodeParameter = false;
};

CommandLineChoice& choice() {
  static CommandLineChoice* c = new CommandLineChoice();
  return *c;
}

// Asks the solver for its version under the full command line. A solver that
// rejects the encoding parameter gets the setting of its own version instead.
// Returns false when the probe could not run at all (it is then tried again).
bool probe(std::vector<std::string>& commandLine, bool& unicodeParameter) {
  executil::Command cmd;
  cmd.Cmd = Z3FullCommandLine();
  cmd.Input = executil::NewStringReader("(get-info :version)\n");
  cmd.Capture = true;
  cmd.IgnoreExitError = true;
  cmd.Timeout = probeTimeout;
  executil::RunResult run = executil::Run(cmd);
  if (!run.Result) return false;
  commandLine = Z3FullCommandLine();
  const std::string& errText = run.Result->StdErr;
  const std::string& outText = run.Result->StdOut;
  unicodeParameter = errText.find("unknown parameter 'encoding'") != std::string::npos ||
                     outText.find("unknown parameter 'encoding'") != std::string::npos;
  if (unicodeParameter) {
    for (auto& arg : commandLine) {
      if (arg == "encoding=ascii") arg = "unicode=false";
    }
  }
  return true;
}

// Trimmed standard error without the lines that carry script positions, which may
// quote the script.
std::string redactedErrors(std::string_view stderrText) {
  std::string out;
  std::istringstream lines{std::string(trimSpace(stderrText))};
  for (std::string line; std::getline(lines, line);) {
    if (line.find("line:") != std::string::npos) continue;
    out += line;
    out += '\n';
  }
  return out;
}

struct RunOutcome {
  std::shared_ptr<executil::ExecutionResult> result;
  Error err;
};

struct SettledChoice {
  std::vector<std::string> commandLine;
  bool unicodeParameter = false;
};

SettledChoice settledChoice() {
  CommandLineChoice& c = choice();
  std::lock_guard lock(c.mu);
  if (!c.settled) c.settled = probe(c.commandLine, c.unicodeParameter);
  if (!c.settled) return {Z3FullCommandLine(), false};
  return {c.commandLine, c.unicodeParameter};
}

RunOutcome run(const task::Context& ctx, const std::string& formula, unsigned timeoutInSeconds) {
  const bool hide = log::HideSensitiveInformation.load();
  if (!hide) log::Debugf("Solve SMTLibv2 formula:\n%s", formula);

  SettledChoice settled = settledChoice();
  executil::Command cmd;
  cmd.Cmd = std::move(settled.commandLine);
  if (settled.unicodeParameter && formula.starts_with(UnicodeCharactersOption)) {
    cmd.Input = executil::NewStringReader(std::string(Z3UnicodeParameterOption) +
                                          formula.substr(UnicodeCharactersOption.size()));
  } else {
    cmd.Input = executil::NewStringReader(formula);
  }
  cmd.Context = ctx;
  cmd.Timeout = std::chrono::seconds(timeoutInSeconds);
  cmd.Capture = true;
  cmd.IgnoreExitError = true;
  cmd.CollectResourceUsage = true;
  executil::RunResult r = executil::Run(cmd);

  if (r.Result && !trimSpace(r.Result->StdErr).empty()) {
    reflect::Any data = hide ? reflect::Any(redactedErrors(r.Result->StdErr)) : reflect::Any(r.Result->String());
    return {nullptr, NewInternalError(ErrFailure, std::move(data))};
  }
  if (r.Err) {
    if (ContainsError(r.Err, executil::ErrExecTimeout)) {
      return {nullptr, NewInternalError(ErrTimeout, TimeoutData(r.Result ? &*r.Result : nullptr, timeoutInSeconds))};
    }
    return {nullptr, r.Err};
  }
  // 0 and 1 (unsat, or an answer followed by error lines) are the solver's own
  // statuses; anything else, an end by a signal included, is no answer.
  if (r.Result->ExitStatus != 0 && r.Result->ExitStatus != 1) {
    return {nullptr, NewInternalError(ErrExitStatusIsNotZero, r.Result->String())};
  }
  if (!hide) log::Debugf("Result:\n%s", r.Result->StdOut);
  return {r.Result, nullptr};
}

const RE2& reModelIsNotAvailable() {
  static const RE2* re = new RE2(R"(^\(error "line \d+ column \d+: model is not available"\)\n)");
  return *re;
}

}  // namespace

const std::vector<std::string>& Z3FullCommandLine() {
  static const std::vector<std::string> line{"z3", "-smt2", "-in", "encoding=ascii", "smt.relevancy=2",
                                             "sat.acce=true", "smt.arith.solver=6"};
  return line;
}

std::vector<std::string> Z3CommandLine() { return settledChoice().commandLine; }

void Z3::SetTimeout(unsigned timeoutInSeconds) {
  TimeoutInSeconds = timeoutInSeconds == 0 ? Z3DefaultTimeoutInSeconds : timeoutInSeconds;
}

SolveResult Z3::SolveSMTLibv2(const task::Context& ctx, const std::string& formula) {
  RunOutcome r = run(ctx, formula, TimeoutInSeconds.load());
  if (r.err) return {"", std::nullopt, r.err};
  return {r.result->StdOut, r.result->ResourceUsage, nullptr};
}

ParsedSolveResult Z3::SolveSMTLibv2AndParseResult(const task::Context& ctx, const std::string& formula) {
  ParsedSolveResult out;
  RunOutcome r = run(ctx, formula, TimeoutInSeconds.load());
  if (r.err) {
    out.Err = r.err;
    return out;
  }
  const std::string& stdOut = r.result->StdOut;
  re2::StringPiece remaining(stdOut);
  RE2::Consume(&remaining, reModelIsNotAvailable());
  if (remaining.starts_with("(error ")) {
    out.Err = NewInternalError(NewError("found errors: " + std::string(remaining)), r.result->String());
    return out;
  }
  parser::SMTLibv2Output answer = parser::ParseSMTLibv2Output(stdOut);
  if (answer.err && ContainsError(answer.err, parser::ErrTimeout)) {
    answer.err = NewCompoundError(ErrTimeout, formula, answer.err);
  }
  out.Sat = answer.sat;
  out.Values = std::move(answer.values);
  out.Mappings = std::move(answer.mappings);
  out.Usage = r.result->ResourceUsage;
  out.Err = answer.err;
  return out;
}

}  // namespace kelvatrix::solver
