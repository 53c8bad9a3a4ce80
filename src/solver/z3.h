#pragma once
// `Z3`: the solver as a child process per call, fed the script on standard input.

#include <atomic>
#include <string>
#include <string_view>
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

  void SetTimeout(unsigned timeoutInSeconds) override;
  SolveResult SolveSMTLibv2(const task::Context& ctx, const std::string& formula) override;
  ParsedSolveResult SolveSMTLibv2AndParseResult(const task::Context& ctx, const std::string& formula) override;
};

/// The solver's command line. The full line names "encoding=ascii", which z3 4.8.12
/// rejects; for such a solver the equivalent "unicode=false" (characters 0 to 255)
/// takes its place. A probe run decides once per process.
std::vector<std::string> Z3CommandLine();

/// What a solver without the "encoding" parameter (z3 4.8.12) is given in place of a
/// script's `UnicodeCharactersOption`: its characters reach 0x2FFFF, beyond Java's
/// code units, so values read back must be checked.
inline constexpr std::string_view Z3UnicodeParameterOption = "(set-option :unicode true)\n";

/// The command line the solver is given when it accepts every parameter.
const std::vector<std::string>& Z3FullCommandLine();

}  // namespace kelvatrix::solver
