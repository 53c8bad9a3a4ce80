#pragma once
// The `lint` command: checks a Go project against the program's style rules and
// fails when it finds anything.

#include <functional>
#include <string>
#include <vector>

#include "cmd/kelvatrix-local/cmd/frame.h"
#include "cmd/kelvatrix-local/cmd/workspace_filter_options.h"
#include "reflect/type.h"

namespace kelvatrix::language::golang::ast {
struct BuildContext;
}
namespace kelvatrix::scripts::kelvatrix_lint::golang {
struct LintResult;
struct Settings;
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
namespace kelvatrix::scripts::kelvatrix_lint::problem {
struct Problem;
}

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// The lint's entry: build context, package patterns, extra tags and the rules' settings.
using LintPackagesFunc = std::function<scripts::kelvatrix_lint::golang::LintResult(
    const language::golang::ast::BuildContext* context, const std::vector<std::string>& packages,
    const std::vector<std::string>& tags, const scripts::kelvatrix_lint::golang::Settings& settings)>;

class commandLint : public frame::Object,
                    public frame::Subcommand,
                    public commandSetOptions,
                    public frame::commandHandleFatalError {
 public:
  cmd::WorkspaceFilterOptions WorkspaceFilterOptions;
  /// The adapters the `language` option chooses from; the process's when null.
  const language::AdapterRegistry* adapters = nullptr;
  /// The lint to run; empty means the Go lint's `LintPackages`.
  LintPackagesFunc lintPackages;

  void setOptions(Command* root) override { options = root; }
  /// Lints every package of the workspace and prints the problems on one line.
  Error Execute(const std::vector<std::string>& args) override;
  /// Reports the failed step as "cli-command-lint-<step>-error".
  Error HandleFatalError(std::string_view step, const Error& err) override;

  static const reflect::Type* ReflectType();

 private:
  Error lintGo(const std::string& projectPath);

  Command* options = nullptr;
};

/// The problems as `lint` prints them: "[{a.go 3 M1} {b.go 7 M2}]" and a line feed.
std::string FormatLintProblems(const std::vector<scripts::kelvatrix_lint::problem::Problem>& problems);

/// The import path of the project's own packages: go.mod's module path, else the
/// part of the directory after its last "/src/", else the directory's name.
std::string LintRootPackage(const std::string& projectPath);

/// The pattern of the project's issue addresses that the comment rules look for.
extern const std::string_view kLintIssueURLPattern;

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
