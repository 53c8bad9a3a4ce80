#pragma once
// `LintPackages`: loads Go packages with their tests and runs the style rules
// over every file; `lint`: the concurrent walk of the rules over a loaded program.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "language/golang/ast/build_context.h"
#include "model/errors/error.h"
#include "scripts/kelvatrix-lint/golang/rule.h"
#include "scripts/kelvatrix-lint/golang/settings.h"
#include "scripts/kelvatrix-lint/problem/problem.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {

/// Problems of a run, or the error that ended it (then no problems).
struct LintResult {
  std::vector<problem::Problem> Problems;
  Error Err;
};

/// The default context of the lint: the platform's Go build context, cgo on.
const ast::BuildContext& buildContext();

/// A loaded program, or the error that ended the load.
struct ProgramResult {
  Program Prog;
  Error Err;
};

/// The load of `LintPackages`: expansion, echo, load and the loader's failure.
ProgramResult LoadProgram(const ast::BuildContext* context, const std::vector<std::string>& packages,
                          const std::vector<std::string>& tags);

/// Expands `packages` (the go tool's patterns) in the current directory, echoes
/// the expansion's lines on standard output and the loader's errors on standard
/// error, loads the packages with their tests and lints every file. `context`
/// null: `buildContext()`. The tags are added to a copy of the context.
LintResult LintPackages(const ast::BuildContext* context, const std::vector<std::string>& packages,
                        const std::vector<std::string>& tags, const Settings& settings = {});

/// Sees each linted package of a streamed run with its findings while its trees
/// are still held.
using PackageObserver =
    std::function<void(const Program& program, const ast::LoadedPackage& pkg, std::span<const problem::Problem> found)>;

/// `LintPackages` with the rules given: each linted package is linted as the
/// helper hands it over and its trees are dropped afterwards, so that one
/// package's trees are held at a time. The findings are those of `LoadProgram`
/// and `lint`, in their order; a failed load gives its error and no findings.
/// The helper's deadline covers the linting, which runs while it streams.
LintResult LintStreamed(const ast::BuildContext* context, const std::vector<std::string>& packages,
                        const std::vector<std::string>& tags, std::span<const RuleEntry> rules,
                        const Settings& settings, const PackageObserver& observe = nullptr);

/// Runs `rules` over every file of the program's linted packages: one task per
/// rule and file on a fixed pool, files one after another, findings in rule
/// order. A crash of a rule is thrown again in the caller's thread. `workers`:
/// the pool's threads (at most one per rule), 0 for one per core.
LintResult lint(const Program& program, std::span<const RuleEntry> rules, const Settings& settings,
                std::size_t workers = 0);

/// `lint` of one package of the program (`pkg` need not be among its packages).
LintResult lintPackage(const Program& program, const ast::LoadedPackage& pkg, std::span<const RuleEntry> rules,
                       const Settings& settings, std::size_t workers = 0);

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
