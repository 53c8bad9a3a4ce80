#pragma once
// `Z3`: the solver as a child process per call, fed the script on standard input.

#include <atomic>
#include <string>
#include <vector>

#include "solver/solver.h"

namespace kelvatrix::solver {

/// The deadline of a call when none is set, in seconds.
inline constexpr unsigned Z3DefaultTimeoutInSeconds = 240;

/// Runs "z3" from PATH once per call with the script on its standard input.
class Z3 final : public Solver {
 public:
  Z3() = default;
  explicit Z3(unsigned timeoutInSeconds) { SetTimeout(timeoutInSeconds); }

  /// The deadline of each child process, in seconds.
  std::atomic<unsigned> TimeoutInSeconds{Z3DefaultTimeoutInSeconds};
  /// The characters of each child process's strings.
  std::atomic<solver::Alphabet> Characters{Alphabet::Bytes};

  void SetTimeout(unsigned timeoutInSeconds) override;
  void SetAlphabet(solver::Alphabet alphabet) override { Characters = alphabet; }
  SolveResult SolveSMTLibv2(const task::Context& ctx, const std::string& formula) override;
  ParsedSolveResult SolveSMTLibv2AndParseResult(const task::Context& ctx, const std::string& formula) override;
};

/// The solver's command line. The full line names "encoding=ascii" (or "encoding=bmp"
/// for Unicode), which z3 4.8.12 rejects; for such a solver its own "unicode=false"
/// (characters 0 to 255) or "unicode=true" (0 to 0x2FFFF) takes its place. A probe run
/// decides once per process.
std::vector<std::string> Z3CommandLine(Alphabet alphabet = Alphabet::Bytes);

/// The command line the solver is given when it accepts every parameter.
const std::vector<std::string>& Z3FullCommandLine(Alphabet alphabet = Alphabet::Bytes);

}  // namespace kelvatrix::solver
