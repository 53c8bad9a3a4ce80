// The run of `unit-tests`: parse the filters, generate and write the tests, then log
// the summary or print the result in the chosen encoding.

#include <sstream>

#include "cmd/kelvatrix-local/cmd/command_unit_tests.h"
#include "cmd/kelvatrix-local/cmd/command_telemetry.h"
#include "cmd/kelvatrix-local/cmd/notification_callback.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/cmd/run_outcome.h"
#include "cmd/kelvatrix-local/generate/analyze_engine.h"
#include "cmd/kelvatrix-local/generate/interrupt.h"
#include "cmd/kelvatrix-local/telemetry/telemetry.h"
#include "cmd/standard_output.h"
#include "fmt/sprintf.h"
#include "language/java/build/format_check.h"
#include "language/java/undeclared_test_libraries.h"
#include "log/log.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "model/filter.h"
#include "model/result/result.h"
#include "model/workspace.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

// The lambda stores ordinary failures in the outer err and returns null on each path, so a
// non-null result of RecoverPanics stands for a crash and not for a failed run. An early return
// still ends the trace, because TracedCommand lives in the lambda's scope.
Error commandUnitTests::Execute(const std::vector<std::string>&) {
  Error err;
  Error crash = RecoverPanics([&]() -> Error {
    // Its end event goes out before a crash is caught.
    TracedCommand traced(*options, "generate-test");
    auto [filters, parseErr] = model::ParseFilterArguments(WorkspaceFilterOptions.Filters);
    if (parseErr) {
      err = NewError(fmt::Sprintf("cannot parse filters: %s", parseErr->Text()));
      return nullptr;
    }
    auto notifier = std::make_shared<model::notification::Notifier>();
    notifier->RegisterCallback(notificationCallback());
    model::Workspace workspace =
        model::NewWorkspaceForDataPath(options->Options.CachePath, WorkspaceFilterOptions.Workspace.WorkspacePath);
    model::config::LayerRef layer = argumentsAsConfigurationLayer();

    // An engine set on the command beforehand is used as it is; the default one is made just when
    // there is none.
    std::shared_ptr<generate::AnalyzeEngine> engine = analyzeEngine;
    if (!engine) engine = std::make_shared<generate::AnalyzeEngineDefault>();
    generate::UnitTestsResult run = engine->UnitTests(workspace, layer, options->FeatureFlags, notifier, filters);
    // Sent before the error check, so that the problems of a run that failed are reported too; the
    // result may still be null here.
    telemetry::SendReportProblems(options->TelemetryClient.get(), options->TelemetryKelvatrixEnvironment.get(),
                                  "cli-command-unit-tests-problems", run.Result.get());
    if (run.Err) {
      err = run.Err;
      return nullptr;
    }
    // With neither an error nor a result the command succeeds, as err is still null.
    if (!run.Result) return nullptr;

    // Structured output skips the summary and the Java hints; the encoded result below is printed
    // in both modes if it is not empty.
    if (!wantStructuredOutput) {
      model::result::SummaryResult summary = model::result::summaryFromResult(*run.Result);
      if (summary.Err) {
        Error summaryErr = NewError(fmt::Sprintf("failed to generate summary: %s", summary.Err->Text()));
        options->sendErrorReport("cli-command-unit-tests-summary-error", summaryErr);
        log::Error(summaryErr);
      }
      log::Info(summary.Err ? std::string() : summary.Text);
      std::vector<language::java::WrittenTestFile> javaTests;
      for (const auto& file : run.Files) {
        if (file && file->Path.ends_with(".java")) {
          javaTests.push_back({file->Path, std::string(file->Data.begin(), file->Data.end())});
        }
      }
      for (const std::string& line :
           language::java::UndeclaredTestLibrariesLines(WorkspaceFilterOptions.Workspace.WorkspacePath, javaTests)) {
        log::Warn(line);
      }
      if (!run.Result->Tests.empty() && workspace.Project) {
        if (std::string note = language::java::build::FormatCheckNote(workspace.Project->DataPath); !note.empty()) {
          log::Info(note);
        }
      }
    }
    // Encoded into memory first, so a failure halfway leaves no partial result on standard output.
    // A printing error is logged and reported without becoming the command's error.
    std::ostringstream printed;
    Error printErr = model::result::PrintResults(printed, GeneralOptions.Output, *run.Result);
    if (!printErr && !printed.str().empty()) printErr = WriteStandardOutput(printed.str());
    if (printErr) {
      Error printingErr =
          NewError(fmt::Sprintf("could not print results as %s: %s", GeneralOptions.Output, printErr->Text()));
      options->sendErrorReport("cli-command-unit-tests-results-error", printingErr);
      log::Error(printingErr);
    }
    // The order decides which cause is returned: the run's write error first, then an
    // interruption, then the outcome rule. An interrupted run that left files unanalysed is thus
    // called interrupted and not blamed on a file.
    err = run.WriteErr;
    // What was found is written, but the run did not do all it was asked to.
    if (!err && generate::Interrupted()) err = NewError("the analysis was interrupted; the tests found until then are written");
    if (!err) err = RunOutcome(*run.Result, {WorkspaceFilterOptions.Workspace.WorkspacePath, !filters.empty()});
    return nullptr;
  });
  // A crash does not hide an error stored before it: the two are joined into one.
  if (crash) return err ? Error(NewCompoundError(crash, {}, err)) : crash;
  return err;
}

// Hands err back unchanged and reports it on the way, except for run outcomes or when there are no
// options to report through. initTelemetry may run a second time here, as it keeps a client and an
// environment that already exist.
Error commandUnitTests::HandleFatalError(std::string_view step, const Error& err) {
  if (options && !IsRunOutcome(err)) {
    // A failure before the root's set-up (a log file that cannot be opened) is
    // reported all the same.
    options->initTelemetry();
    options->sendErrorReport("cli-command-unit-tests-" + std::string(step) + "-error", err);
  }
  return err;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
