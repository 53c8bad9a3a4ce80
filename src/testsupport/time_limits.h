#pragma once
// The time limits of explorations in tests, in-process and through the program alike:
// far above a test's normal run (about a second a function), since a loaded machine
// (tests run one per core, beside other work) can take the default 10 s for a string
// query that z3 answers in 3 s of CPU time, and tests judge what an exploration finds,
// not its speed.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvatrix::testsupport {

/// TestGeneration.TimeoutInSeconds of tests.
inline constexpr std::uint64_t kTestFunctionTimeoutSeconds = 300;
/// TestGeneration.SolverTimeoutInSeconds of tests.
inline constexpr std::uint64_t kTestSolverTimeoutSeconds = 120;

/// The limits as the program's environment takes them ("NAME=seconds").
inline std::vector<std::string> TestTimeLimitVariables() {
  return {"KELVATRIX_TEST_GENERATION_TIMEOUT=" + std::to_string(kTestFunctionTimeoutSeconds),
          "KELVATRIX_TEST_GENERATION_SOLVER_TIMEOUT=" + std::to_string(kTestSolverTimeoutSeconds)};
}

}  // namespace kelvatrix::testsupport
