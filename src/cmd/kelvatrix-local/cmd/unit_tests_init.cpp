// The solver check of `unit-tests`: it runs after the root's `Init`, so it asks the
// solver that the installed assets put first on PATH.

#include <re2/re2.h>

#include "cmd/kelvatrix-local/cmd/command_unit_tests.h"
#include "language/format_error.h"
#include "solver/z3.h"
#include "strconv/quote.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

// A solver that answers its version later than this will not explore functions either.
constexpr unsigned kSolverCheckSeconds = 5;
// How much of a wrong answer the message quotes.
constexpr std::size_t kQuotedAnswerBytes = 200;

}  // namespace

Error CheckSolver() {
  solver::Z3 z3(kSolverCheckSeconds);
  solver::SolveResult answer = z3.SolveSMTLibv2(task::Context(), "(get-info :version)");
  if (answer.Err) {
    language::FormatErrorResult formatted = language::FormatError(nullptr, answer.Err, true);
    return formatted.Err ? formatted.Err : NewError(formatted.Text);
  }
  static const RE2 version(R"((?s)^\s*\(:version "\d+\.\d+\.\d+(?: - build hashcode [^"]+)?"\)\s*$)");
  if (!RE2::FullMatch(answer.Output, version)) {
    std::string quoted = strconv::Quote(answer.Output.substr(0, kQuotedAnswerBytes));
    if (answer.Output.size() > kQuotedAnswerBytes) quoted += "...";
    return NewError("expected version number of solver to be well defined, but instead received: " + quoted);
  }
  return nullptr;
}

Error commandUnitTests::Init(frame::Object* subcommand) {
  if (Error err = CheckSolver()) return err;
  return commandGenericTestGeneration::Init(subcommand);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
