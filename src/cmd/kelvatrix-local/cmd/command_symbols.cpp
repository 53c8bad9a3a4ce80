/*
 * Lets the engine translate a project and prints the functions it found. After the option checks,
 * `Execute` keeps a fixed order: report the problems, return an engine error, print the lines,
 * then turn the result into the command's outcome. A project with errors can therefore print its
 * symbols and still fail, while an engine error prints nothing. `setOptions` must come first,
 * because `Execute` dereferences the root.
 */
#include "cmd/kelvatrix-local/cmd/command_symbols.h"

#include <algorithm>

#include "cmd/kelvatrix-local/cmd/command_pattern.h"
#include "cmd/kelvatrix-local/cmd/notification_callback.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/cmd/run_outcome.h"
#include "cmd/kelvatrix-local/generate/analyze_engine.h"
#include "cmd/kelvatrix-local/telemetry/telemetry.h"
#include "cmd/standard_output.h"
#include "fmt/sprintf.h"
#include "log/log.h"
#include "model/config/store.h"
#include "model/filter.h"
#include "model/result.h"
#include "model/workspace.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* commandSymbols::ReflectType() {
  static const reflect::Type* t =
      frame::CommandRecordBuilder<commandSymbols>(kPackage, "commandSymbols")
          .Field<&commandSymbols::WorkspaceFilterOptions>("WorkspaceFilterOptions", {.embedded = true})
          .Build();
  return t;
}

// Null files and null symbols are passed over, and a file without symbols adds nothing, so an
// empty text means that there was nothing to print.
std::string printSymbols(const std::map<std::string, std::shared_ptr<model::AnalyzeFileWithSymbols>>& files) {
  // A std::map already iterates its paths in byte order.
  std::string out;
  for (const auto& [path, file] : files) {
    if (!file) continue;
    // A copy, because the file is shared with the engine's result and sorting in place would
    // reorder it there.
    std::vector<std::shared_ptr<model::AnalyzeSymbol>> symbols = file->Symbols;
    model::SortAnalyzeSymbolByOrder(symbols);
    for (const auto& symbol : symbols) {
      if (!symbol) continue;
      out += symbol->AsFilterArgument()->String();
      out += '\n';
    }
  }
  return out;
}

Error commandSymbols::Execute(const std::vector<std::string>&) {
  return RunTracedCommand(*options, "symbols", [&]() -> Error {
    // A missing project must not pass for one without functions.
    if (Error err = CheckWorkspaceDirectory(WorkspaceFilterOptions.Workspace.WorkspacePath)) return err;
    // Words and filters are checked before the engine is called, so a malformed one sends no
    // problem report.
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
    generate::EngineSymbolsResult run =
        engine->Symbols(workspace, layer, options->FeatureFlags, notifier, filters, generate::SymbolType::SymbolTypeSymbols);
    // Comes before the error check, so that problems found before the engine failed still go out.
    telemetry::SendReportProblems(options->TelemetryClient.get(), options->TelemetryKelvatrixEnvironment.get(),
                                  "cli-problems-command-symbols", run.Result.get());
    if (run.Err) return run.Err;
    std::string lines = printSymbols(run.Files);
    if (!lines.empty()) {
      if (Error err = WriteStandardOutput(lines)) return err;
    }
    // Without a result there are no problems to judge, and the command succeeds.
    if (!run.Result) return nullptr;
    // Problems in the result can fail the command even though the symbols are already printed. The
    // flag says whether filters were given.
    return RunOutcome(*run.Result, {WorkspaceFilterOptions.Workspace.WorkspacePath, !filters.empty()});
  });
}

// The label has "symbol" where the problem report has "symbols"; the tests compare both texts
// exactly.
Error commandSymbols::HandleFatalError(std::string_view step, const Error& err) {
  return ReportFatalError(options, "cli-command-symbol-" + std::string(step) + "-error", err);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
