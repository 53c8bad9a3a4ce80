#pragma once
// The `test` command: runs a project's own tests with coverage, for one language
// (Go through gotestsum, Java through Maven with Clover, Ruby through SimpleCov).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cmd/kelvatrix-local/cmd/coverage_output_options.h"
#include "cmd/kelvatrix-local/cmd/frame.h"
#include "cmd/kelvatrix-local/cmd/workspace_filter_options.h"
#include "reflect/type.h"
#include "symbolicexecution/coverage/data.h"

namespace kelvatrix::cmd::kelvatrix_local::generate {
class AnalyzeEngine;
}

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// What a coverage run of a project's own tests gives: the data, the tools' output
/// and the failure.
struct ProjectCoverageResult {
  symbolicexecution::coverage::Data Data;
  std::string Output;
  Error Err;
};
/// A coverage run in the project directory (ending with "/").
using ProjectCoverageRunner = std::function<ProjectCoverageResult(const std::string& projectPath)>;

class commandTest : public frame::Object,
                    public frame::Subcommand,
                    public commandSetOptions,
                    public frame::commandHandleFatalError {
 public:
  cmd::WorkspaceFilterOptions WorkspaceFilterOptions;
  cmd::CoverageOutputOptions CoverageOutputOptions;
  /// The engine that finds the test files; the default engine when unset.
  std::shared_ptr<generate::AnalyzeEngine> analyzeEngine;
  /// The adapters the `language` option chooses from; the process's when null.
  const language::AdapterRegistry* adapters = nullptr;
  /// The Java and Ruby runs; empty means the real tools.
  ProjectCoverageRunner javaCoverage;
  ProjectCoverageRunner rubyCoverage;

  void setOptions(Command* root) override { options = root; }
  /// Runs the tests and writes the coverage file when asked to.
  Error Execute(const std::vector<std::string>& args) override;
  /// Reports the failed step as "cli-command-test-<step>-error".
  Error HandleFatalError(std::string_view step, const Error& err) override;

  static const reflect::Type* ReflectType();

 private:
  Error goRun(const std::string& projectPath, const std::map<std::string, std::string>& environment);
  /// Writes the data when a coverage file was asked for.
  Error writeCoverageFile(const symbolicexecution::coverage::Data& data);

  Command* options = nullptr;
};

/// The Go profile's name in the project directory.
inline constexpr std::string_view kGoCoverageProfile = "go-coverage.coverage";

/// The gotestsum command line of the Go run.
std::vector<std::string> GoTestCommandLine();

/// The child's environment: `environment` with CGO_ENABLED "0", and GOPATH the
/// project directory without a "go.mod" in it, absent with one.
std::map<std::string, std::string> TestEnvironment(std::map<std::string, std::string> environment,
                                                   const std::string& projectPath);

/// This program's environment as a map.
std::map<std::string, std::string> EnvironmentMap();

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
