#pragma once
// `Solver`: the one way the rest of the system asks an SMT solver about a script.
// Implementations are layered: a decorator (formula dump, timing, a cache) wraps
// another `Solver` and forwards what it does not change.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "executil/execution_result.h"
#include "model/errors/error.h"
#include "parser/smtlibv2/item.h"
#include "task/context.h"

namespace kelvatrix::solver {

/// The solver's raw answer to a script.
struct SolveResult {
  /// The solver's standard output, unread.
  std::string Output;
  std::optional<executil::ResourceUsage> Usage;
  Error Err;
};

/// The solver's answer to a script, read.
struct ParsedSolveResult {
  bool Sat = false;
  /// Name asked for by get-value → its value.
  std::map<std::string, parser::Item> Values;
  /// Function defined in the model → its parameter list, sort and body.
  std::map<std::string, parser::Item> Mappings;
  std::optional<executil::ResourceUsage> Usage;
  Error Err;
};

/// The first line of a script whose strings need Unicode characters (Java's UTF-16
/// code units, the basic multilingual plane); other scripts have characters 0 to 255.
/// A solver that names the setting otherwise puts its own in this line's place.
inline constexpr std::string_view UnicodeCharactersOption = "(set-option :encoding bmp)\n";

/// An SMT solver that answers complete SMT-LIB v2 scripts. Calls may run
/// concurrently; none leaves state behind but the time-out.
class Solver {
 public:
  virtual ~Solver() = default;

  /// Sets the deadline of later calls; 0 selects the default.
  virtual void SetTimeout(unsigned timeoutInSeconds) = 0;
  /// Runs the solver on the script and returns its output unread.
  virtual SolveResult SolveSMTLibv2(const task::Context& ctx, const std::string& formula) = 0;
  /// Runs the solver on the script and reads its answer.
  virtual ParsedSolveResult SolveSMTLibv2AndParseResult(const task::Context& ctx,
                                                        const std::string& formula) = 0;
};

/// Base of decorators: forwards every operation to the wrapped solver, so that a
/// decorator overrides only what it adds to.
class ForwardingSolver : public Solver {
 public:
  explicit ForwardingSolver(std::shared_ptr<Solver> inner) : inner_(std::move(inner)) {}

  void SetTimeout(unsigned timeoutInSeconds) override { inner_->SetTimeout(timeoutInSeconds); }
  SolveResult SolveSMTLibv2(const task::Context& ctx, const std::string& formula) override {
    return inner_->SolveSMTLibv2(ctx, formula);
  }
  ParsedSolveResult SolveSMTLibv2AndParseResult(const task::Context& ctx,
                                                const std::string& formula) override {
    return inner_->SolveSMTLibv2AndParseResult(ctx, formula);
  }

  /// The wrapped solver.
  const std::shared_ptr<Solver>& Inner() const { return inner_; }

 private:
  std::shared_ptr<Solver> inner_;
};

}  // namespace kelvatrix::solver
