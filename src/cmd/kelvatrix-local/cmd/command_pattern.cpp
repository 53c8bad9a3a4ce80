/*
 * Wraps a command's work in its events and crash guard, and turns shared option checks into plain
 * errors. `RunTracedCommand` surrounds the work, while `ReportFatalError` handles the error that
 * came out of it, so the error report follows the "end" event. The other functions are checks to
 * make inside the body; they give a null error when the command may go on.
 */
#include "cmd/kelvatrix-local/cmd/command_pattern.h"

#include "cmd/kelvatrix-local/cmd/command_telemetry.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/cmd/run_outcome.h"
#include "cmd/kelvatrix-local/cmd/workspace_filter_options.h"
#include "fmt/sprintf.h"
#include "model/errors/panic.h"
#include "model/filter.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const std::string_view kExecutingMultipleLanguages =
    "executing multiple languages at once is not supported, filter by a specific language";

Error RunTracedCommand(Command& root, std::string_view action, const std::function<Error()>& body) {
  return RecoverPanics([&]() -> Error {
    // Destroyed before the crash is caught, so the end event goes out first.
    TracedCommand traced(root, action);
    return body();
  });
}

Error ReportFatalError(Command* root, std::string_view label, const Error& err) {
  // A run outcome is not sent as a command error, and with no root there is nothing to send
  // through; `err` goes back either way.
  if (root != nullptr && !IsRunOutcome(err)) {
    root->initTelemetry();
    root->sendErrorReport(label, err);
  }
  return err;
}

Error RefuseFilters(const std::vector<std::string>& filters) {
  auto [parsed, parseErr] = model::ParseFilterArguments(filters);
  if (parseErr) return NewError(fmt::Sprintf("cannot parse filters: %s", parseErr->Text()));
  if (!parsed.empty()) return NewError("did not yet implement filter arguments for this command");
  return nullptr;
}

OneLanguageResult ParseOneLanguage(const WorkspaceFilterOptions& options, const language::AdapterRegistry* registry,
                                   std::string_view multipleMessage) {
  ParseLanguagesResult languages = options.ParseLanguages(registry != nullptr ? *registry : language::Registry());
  if (languages.Err) return {nullptr, languages.Err};
  // No adapter at all gets the same message as two, which also keeps `front` below defined.
  if (languages.Adapters.size() != 1) return {nullptr, NewError(std::string(multipleMessage))};
  return {languages.Adapters.front(), nullptr};
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
