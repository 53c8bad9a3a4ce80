#include "cmd/kelvatrix-local/cmd/command_fix.h"

#include "cmd/kelvatrix-local/cmd/command_pattern.h"
#include "cmd/kelvatrix-local/cmd/workspace_filter_options.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/generate/workspace_files.h"
#include "fmt/sprintf.h"
#include "log/log.h"
#include "model/analyze_context.h"
#include "model/errors/joined_error.h"
#include "model/workspace.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

Error Joined(const std::string& message, const Error& err) { return JoinErrors({NewError(message), err}); }

}  // namespace

const reflect::Type* commandRepair::ReflectType() {
  static const reflect::Type* t =
      frame::CommandRecordBuilder<commandRepair>(kPackage, "commandRepair")
          .Field<&commandRepair::WorkspaceFilterOptions>("WorkspaceFilterOptions", {.embedded = true})
          .Field<&commandRepair::CoverageOutputOptions>("CoverageOutputOptions", {}, {.group = "Coverage Options"})
          .Build();
  return t;
}

Error WriteRepairedFile(const std::string& projectPath, const std::string& absolutePath, const std::string& content) {
  // Only files below the workspace are written, whatever path the adapter names.
  generate::RelativePathResult relative = generate::RelativeBelow(projectPath, absolutePath);
  if (relative.Err) return Joined(fmt::Sprintf("unable to write repaired source file: %q", absolutePath), relative.Err);
  generate::StatBelowResult status = generate::StatFileBelow(projectPath, relative.Path);
  if (status.Err) return Joined(fmt::Sprintf("unable to read existing source file: %q", absolutePath), status.Err);
  if (Error err = generate::OverwriteFileBelow(projectPath, relative.Path, content)) {
    return Joined(fmt::Sprintf("unable to write repaired source file: %q", absolutePath), err);
  }
  return nullptr;
}

Error commandRepair::Execute(const std::vector<std::string>&) {
  return RunTracedCommand(*options, "test", [&]() -> Error {
    if (Error e = RefuseFilters(WorkspaceFilterOptions.Filters)) return e;
    OneLanguageResult language = ParseOneLanguage(
        WorkspaceFilterOptions, adapters,
        "repairing multiple languages at once is not supported, filter by a specific language");
    if (language.Err) return language.Err;
    std::string& projectPath = WorkspaceFilterOptions.Workspace.WorkspacePath;
    projectPath = model::CleanDataPath(projectPath);
    if (Error err = CheckWorkspaceDirectory(projectPath)) return err;
    model::AnalyzeContext context;
    context.Workspace =
        std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath(options->Options.CachePath, projectPath));
    language::RepairResult repaired = language.Adapter->Repair(context);
    if (repaired.Err) return repaired.Err;

    std::vector<Error> errs = repaired.Problems;
    for (const auto& [path, content] : repaired.RepairedFiles) {
      log::Infof("Repairing %s", path);
      if (Error err = WriteRepairedFile(projectPath, context.Workspace->AbsolutePath(path), content)) {
        errs.push_back(err);
      }
    }
    for (const Error& err : errs) {
      if (err) log::Error(err);
    }
    return nullptr;
  });
}

Error commandRepair::HandleFatalError(std::string_view step, const Error& err) {
  return ReportFatalError(options, "cli-command-test-" + std::string(step) + "-error", err);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
