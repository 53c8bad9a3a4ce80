/*
 * Runs a project's own tests with coverage for one chosen language. Execute checks the options,
 * cleans the workspace path and asks the engine for test files before any tool starts. Go then
 * goes through goRun, which reads a profile file the tool leaves in the project, while Java and
 * Ruby go through a runner that returns the data directly. Both ways end in writeCoverageFile,
 * which does nothing unless a path was given. The helpers append file names straight to the
 * project path, so it must end with "/".
 */
#include "cmd/kelvatrix-local/cmd/command_test_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "cmd/kelvatrix-local/cmd/command_pattern.h"
#include "cmd/kelvatrix-local/cmd/workspace_filter_options.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/generate/analyze_engine.h"
#include "executil/run.h"
#include "fmt/sprintf.h"
#include "language/java/execute/maven_clover_coverage.h"
#include "language/ruby/execute/simplecov.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/workspace.h"
#include "parser/go_coverage.h"

extern char** environ;

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

// Uses lstat, so a dangling symbolic link counts as existing. Any failure of the call counts as
// absent.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Removes the Go profile on every way out of the run.
class RemoveOnExit {
 public:
  explicit RemoveOnExit(std::string path) : path_(std::move(path)) {}
  // The result is ignored because the run may have left no profile. An empty directory of that
  // name is removed as well.
  ~RemoveOnExit() { std::remove(path_.c_str()); }
  RemoveOnExit(const RemoveOnExit&) = delete;
  RemoveOnExit& operator=(const RemoveOnExit&) = delete;

 private:
  std::string path_;
};

ProjectCoverageResult MavenCloverCoverage(const std::string& projectPath) {
  language::java::execute::MavenCloverCoverageResult r = language::java::execute::MavenCloverCoverage(projectPath);
  return {std::move(r.Data), std::move(r.Output), r.Err};
}

ProjectCoverageResult SimpleCovCoverage(const std::string& projectPath) {
  language::ruby::execute::SimpleCovResult r = language::ruby::execute::CoverageSimpleCov(projectPath);
  return {std::move(r.Data), std::move(r.LogOutput), r.Err};
}

}  // namespace

const reflect::Type* commandTest::ReflectType() {
  static const reflect::Type* t =
      frame::CommandRecordBuilder<commandTest>(kPackage, "commandTest")
          .Field<&commandTest::WorkspaceFilterOptions>("WorkspaceFilterOptions", {.embedded = true})
          .Field<&commandTest::CoverageOutputOptions>("CoverageOutputOptions", {}, {.group = "Coverage Options"})
          .Build();
  return t;
}

// The profile name is relative, so the file lands in the working directory. goRun makes that the
// project directory and looks for the profile there.
std::vector<std::string> GoTestCommandLine() {
  return {"gotestsum", "--format", "standard-verbose", "--hide-summary", "skipped", "--", "-cover",
          "-coverprofile=" + std::string(kGoCoverageProfile), "-v", "-vet=off", "./..."};
}

std::map<std::string, std::string> EnvironmentMap() {
  std::map<std::string, std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string entry(*e);
    // Splits at the first "=", so "A=b=c" gives the name "A" and the value "b=c". An entry without
    // "=" is skipped, and for a repeated name the last entry wins.
    std::size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  return env;
}

// Works on its own copy of the map, so the caller's stays unchanged.
std::map<std::string, std::string> TestEnvironment(std::map<std::string, std::string> environment,
                                                   const std::string& projectPath) {
  environment["CGO_ENABLED"] = "0";
  if (Exists(projectPath + "go.mod")) {
    environment.erase("GOPATH");
  } else {
    environment["GOPATH"] = projectPath;
    // A current go reads a project without go.mod only in GOPATH mode.
    environment["GO111MODULE"] = "off";
  }
  return environment;
}

Error commandTest::Execute(const std::vector<std::string>&) {
  return RunTracedCommand(*options, "test", [&]() -> Error {
    // Filters are refused first, so a run with filter arguments fails this way even when it also
    // has no test files.
    if (Error e = RefuseFilters(WorkspaceFilterOptions.Filters)) return e;
    OneLanguageResult language = ParseOneLanguage(WorkspaceFilterOptions, adapters, kExecutingMultipleLanguages);
    if (language.Err) return language.Err;
    // A reference, so the cleaned path also replaces the one in the options.
    std::string& projectPath = WorkspaceFilterOptions.Workspace.WorkspacePath;
    projectPath = model::CleanDataPath(projectPath);
    if (Error err = CheckWorkspaceDirectory(projectPath)) return err;
    model::Workspace workspace = model::NewWorkspaceForDataPath(options->Options.CachePath, projectPath);

    std::shared_ptr<generate::AnalyzeEngine> engine = analyzeEngine;
    if (!engine) engine = std::make_shared<generate::AnalyzeEngineDefault>();
    generate::FindAllTestFilesResult found = engine->FindTestFiles(workspace, *language.Adapter);
    if (found.Err) return found.Err;
    // Just the emptiness of the set matters here; the found names are not passed on to the tools.
    if (found.Files.empty()) return NewError(fmt::Sprintf("no test files found in %s", projectPath));
    std::map<std::string, std::string> environment = TestEnvironment(EnvironmentMap(), projectPath);

    std::string id = language.Adapter->ID();
    if (id == "golang") return goRun(projectPath, environment);
    // Reached by a language that has an adapter but no coverage run in this command.
    if (id != "java" && id != "ruby") return NewInternalError(ErrUnknownLanguage, id);
    ProjectCoverageRunner runner = id == "java" ? (javaCoverage ? javaCoverage : MavenCloverCoverage)
                                                : (rubyCoverage ? rubyCoverage : SimpleCovCoverage);
    ProjectCoverageResult run = runner(projectPath);
    // Maven's output is dropped on failure; SimpleCov's is shown either way.
    if (id == "ruby" || !run.Err) log::Info(run.Output);
    if (run.Err) return run.Err;
    log::Infof("Total coverage %f%%", run.Data.SummaryAsPercentage());
    return writeCoverageFile(run.Data);
  });
}

Error commandTest::goRun(const std::string& projectPath, const std::map<std::string, std::string>& environment) {
  const std::string profile = projectPath + std::string(kGoCoverageProfile);
  // Made before the tool starts, so each return below deletes the profile.
  RemoveOnExit removeProfile(profile);
  executil::SandboxProfile sandbox{.Directory = projectPath, .Env = environment};
  executil::Command command;
  command.Cmd = GoTestCommandLine();
  command.Timeout = executil::NoTimeout;
  // The error is held back so that the coverage of a failed run can still be written.
  Error runErr = executil::RunSandboxed(sandbox, command).Err;

  if (Exists(profile)) {
    // Makes paths relative to the project: with "/p/" as the project, "/p/a.go" becomes "a.go",
    // while "other/b.go" stays as it is.
    parser::GoCoverageDataResult read = parser::ParseFullGoCoverageFromFile(profile, [&](const std::string& path) {
      return path.starts_with(projectPath) ? path.substr(projectPath.size()) : path;
    });
    // A profile that can't be read, or a coverage file that can't be written, is returned ahead of
    // the tool's own failure.
    if (read.Err) return NewError(fmt::Sprintf("coverage generation failed: %s", read.Err->Text()));
    if (Error e = writeCoverageFile(read.Data)) return e;
  }
  if (runErr) return NewError(fmt::Sprintf("execution failed: %s", runErr->Text()));
  return nullptr;
}

Error commandTest::writeCoverageFile(const symbolicexecution::coverage::Data& data) {
  if (CoverageOutputOptions.CoverageFilePath.empty()) return nullptr;
  return CoverageOutputOptions.CreateCoverageFile(data);
}

Error commandTest::HandleFatalError(std::string_view step, const Error& err) {
  return ReportFatalError(options, "cli-command-test-" + std::string(step) + "-error", err);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
