#pragma once
// What the analysis commands share around their own work: the crash guard with the
// start and end events, the report of a failed step, and the option checks that
// `test`, `fix` and `lint` make alike.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "language/registry.h"
#include "model/errors/error.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class Command;
struct WorkspaceFilterOptions;

/// Runs `body` as the command's `Execute`: sends the environment record (client
/// "cli") and the action's "start" event first, the "end" event on every way out,
/// and turns a crash into the internal error "recovered panic".
Error RunTracedCommand(Command& root, std::string_view action, const std::function<Error()>& body);

/// The `HandleFatalError` of the commands: reports the error under `label` (also
/// when the root's set-up failed before telemetry existed) and hands it back.
Error ReportFatalError(Command* root, std::string_view label, const Error& err);

/// Parses the filters of a command that takes none: "cannot parse filters: %s" for
/// a malformed one, "did not yet implement filter arguments for this command" for any.
Error RefuseFilters(const std::vector<std::string>& filters);

struct OneLanguageResult {
  language::AdapterRef Adapter;
  Error Err;
};
/// The one adapter that the `language` option names (all registered ones without
/// it); more than one fails with `multipleMessage`. `registry` null: the process's.
OneLanguageResult ParseOneLanguage(const WorkspaceFilterOptions& options, const language::AdapterRegistry* registry,
                                   std::string_view multipleMessage);

/// "executing multiple languages at once is not supported, filter by a specific language".
extern const std::string_view kExecutingMultipleLanguages;

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
