/*
 * Generates test skeletons by handing the workspace, filters and configuration to an analyze
 * engine and turning its result into the command's error. Execute does this inside
 * RunTracedCommand, in a fixed order: parse the filters, set up the notifier and workspace, run
 * the engine, send the problems found, then judge the outcome. HandleFatalError covers a failed
 * step and labels its report with the step's name.
 */
#include "cmd/kelvatrix-local/cmd/command_unit_test_skeletons.h"

#include "cmd/kelvatrix-local/cmd/command_pattern.h"
#include "cmd/kelvatrix-local/cmd/run_outcome.h"
#include "cmd/kelvatrix-local/cmd/notification_callback.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/generate/analyze_engine.h"
#include "cmd/kelvatrix-local/telemetry/telemetry.h"
#include "fmt/sprintf.h"
#include "model/filter.h"
#include "model/result.h"
#include "model/workspace.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* commandUnitTestSkeletons::ReflectType() {
  static const reflect::Type* t = [] {
    // The builder is a named local so that the shared fields can be added to it before Build; the
    // lambda lets all this happen once, on first use.
    frame::CommandRecordBuilder<commandUnitTestSkeletons> b(kPackage, "commandUnitTestSkeletons");
    return AddGenericTestGenerationFields(b).Build();
  }();
  return t;
}

Error commandUnitTestSkeletons::Execute(const std::vector<std::string>&) {
  return RunTracedCommand(*options, "generate-test-template", [&]() -> Error {
    // Parsed before anything else is set up, so a malformed filter ends the command without
    // starting the engine.
    auto [filters, parseErr] = model::ParseFilterArguments(WorkspaceFilterOptions.Filters);
    if (parseErr) return NewError(fmt::Sprintf("cannot parse filters: %s", parseErr->Text()));
    auto notifier = std::make_shared<model::notification::Notifier>();
    notifier->RegisterCallback(notificationCallback());
    model::Workspace workspace =
        model::NewWorkspaceForDataPath(options->Options.CachePath, WorkspaceFilterOptions.Workspace.WorkspacePath);

    // The default goes into a local copy, so the member stays unset and a later run makes a new
    // default engine.
    std::shared_ptr<generate::AnalyzeEngine> engine = analyzeEngine;
    if (!engine) engine = std::make_shared<generate::AnalyzeEngineDefault>();
    generate::UnitTestSkeletonsResult run =
        engine->UnitTestSkeletons(workspace, argumentsAsConfigurationLayer(), options->FeatureFlags, notifier, filters);
    // Sent before the error is looked at, so problems in a result that came together with an error
    // are still reported. The result may be null at this point.
    telemetry::SendReportProblems(options->TelemetryClient.get(), options->TelemetryKelvatrixEnvironment.get(),
                                  "cli-problems-command-unit-test-skeletons", run.Result.get());
    // Past this line the result can be dereferenced. With neither an error nor a result this
    // returns null, which counts as success.
    if (run.Err || !run.Result) return run.Err;
    // The second value tells whether the user narrowed the run with at least one filter.
    return RunOutcome(*run.Result, {WorkspaceFilterOptions.Workspace.WorkspacePath, !filters.empty()});
  });
}

Error commandUnitTestSkeletons::HandleFatalError(std::string_view step, const Error& err) {
  return ReportFatalError(options, "cli-command-unit-test-skeletons-" + std::string(step) + "-error", err);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
