/*
 * Takes a `run` from its option checks through the engine to an optional coverage file. `Execute`
 * checks the workspace, language words and filters, then hands the engine a workspace, a
 * configuration layer and a notifier. `HandleFatalError` reports the error that stopped the run
 * and returns a one-line text for the user. `setOptions` must come before `Execute`, which
 * dereferences the root; `HandleFatalError` copes without one.
 */
#include "cmd/kelvatrix-local/cmd/command_run.h"

#include "cmd/kelvatrix-local/cmd/command_pattern.h"
#include "cmd/kelvatrix-local/cmd/notification_callback.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/cmd/run_outcome.h"
#include "cmd/kelvatrix-local/cmd/workspace_filter_options.h"
#include "cmd/kelvatrix-local/generate/analyze_engine.h"
#include "fmt/sprintf.h"
#include "language/format_error.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/filter.h"
#include "model/workspace.h"
#include "symbolicexecution/types/result.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

// Built on the first call and shared afterwards. The engine is not listed, as it is set from code
// and is no option.
const reflect::Type* commandRun::ReflectType() {
  static const reflect::Type* t =
      frame::CommandRecordBuilder<commandRun>(kPackage, "commandRun")
          .Field<&commandRun::WorkspaceFilterOptions>("WorkspaceFilterOptions", {.embedded = true})
          .Field<&commandRun::CoverageOutputOptions>("CoverageOutputOptions", {}, {.group = "Coverage Options"})
          .Build();
  return t;
}

Error commandRun::Execute(const std::vector<std::string>&) {
  return RunTracedCommand(*options, "run", [&]() -> Error {
    // The checks run before an engine is made, so a wrong option fails without starting any
    // analysis.
    if (Error err = CheckWorkspaceDirectory(WorkspaceFilterOptions.Workspace.WorkspacePath)) return err;
    if (Error err = CheckLanguageWords(WorkspaceFilterOptions.Workspace.Languages)) return err;
    auto [filters, parseErr] = model::ParseFilterArguments(WorkspaceFilterOptions.Filters);
    if (parseErr) return NewError(fmt::Sprintf("cannot parse filters: %s", parseErr->Text()));
    auto notifier = std::make_shared<model::notification::Notifier>();
    notifier->RegisterCallback(notificationCallback());
    log::LevelWarn();
    model::Workspace workspace =
        model::NewWorkspaceForDataPath(options->Options.CachePath, WorkspaceFilterOptions.Workspace.WorkspacePath);
    auto layer = model::config::NewMapStore();
    layer->Set("Code.DisableFetchingDependencies", true);

    std::shared_ptr<generate::AnalyzeEngine> engine = analyzeEngine;
    if (!engine) engine = std::make_shared<generate::AnalyzeEngineDefault>();
    generate::RunResult run = engine->Run(workspace, layer, options->FeatureFlags, notifier, filters);
    if (run.Err) return run.Err;
    // Neither error nor result would leave the coverage step with a null pointer, so it becomes an
    // internal error that carries the run's inputs.
    if (!run.Result) {
      // The workspace and layer have no descriptors: their data path and entry stand in.
      return NewInternalError(ErrUnexpectedNil,
                              std::vector<reflect::Any>{WorkspaceFilterOptions.Workspace.WorkspacePath,
                                                        std::string("Code.DisableFetchingDependencies=true"),
                                                        options->FeatureFlags, WorkspaceFilterOptions.Filters});
    }
    if (CoverageOutputOptions.CoverageFilePath.empty()) return nullptr;
    return CoverageOutputOptions.CreateCoverageFile(run.Result->CoverageData);
  });
}

// Step "Execute" gives the label "cli-command-run-Execute-error". What `ReportFatalError` hands
// back is dropped because a shortened error is returned instead. If formatting fails too, both
// errors are reported under the same label and the original goes back whole.
Error commandRun::HandleFatalError(std::string_view step, const Error& err) {
  const std::string label = "cli-command-run-" + std::string(step) + "-error";
  ReportFatalError(options, label, err);
  bool hide = options != nullptr && options->FeatureFlags.HideInternalDebugInformation;
  language::FormatErrorResult formatted = language::FormatError(nullptr, err, hide);
  if (formatted.Err) {
    ReportFatalError(options, label, formatted.Err);
    return err;
  }
  // A failed run is no success: the frame prints the line and ends with status 1.
  std::string line = formatted.Text.substr(0, formatted.Text.find('\n'));
  // Asks `err`, since the formatted line has lost the error chain. The hint is added after the cut
  // at the first line feed, so it cannot be cut off.
  if (ContainsError(err, generate::ErrProgramEntryPointNotFound)) {
    line += ": run explores a program from its one entry point (a Go func main in package main, a Java main "
            "method); filter the files so that exactly one is among them";
  }
  // A new error holding just the text: callers can no longer find the cause in it with
  // `ContainsError`.
  return NewError(line);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
