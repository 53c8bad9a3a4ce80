/*
 * Runs one language adapter's repair over a workspace and writes the resulting files back. Execute
 * checks the options and the directory, asks the adapter for repaired contents, then hands them
 * one by one to WriteRepairedFile. Failed writes and the adapter's own problems gather in one list
 * that is logged at the end, but only failed writes make the command fail.
 */
#include "cmd/kelvatrix-local/cmd/command_fix.h"

#include <sys/stat.h>

#include "cmd/kelvatrix-local/cmd/command_pattern.h"
#include "cmd/kelvatrix-local/cmd/workspace_filter_options.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "cmd/kelvatrix-local/generate/workspace_files.h"
#include "fmt/sprintf.h"
#include "log/log.h"
#include "model/analyze_context.h"
#include "model/errors/joined_error.h"
#include "model/workspace.h"
#include "osutils/files.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

// Puts the message first and the cause after it, so the log names the file before the reason.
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

WriteRepairedResult WriteRepairedFile(const std::string& projectPath, const std::string& absolutePath,
                                      const std::string& content) {
  // Only files below the workspace are written, whatever path the adapter names.
  generate::RelativePathResult relative = generate::RelativeBelow(projectPath, absolutePath);
  if (relative.Err) {
    return {false, Joined(fmt::Sprintf("unable to write repaired source file: %q", absolutePath), relative.Err)};
  }
  // A missing file fails here, so a repair can replace files but not create them.
  generate::StatBelowResult status = generate::StatFileBelow(projectPath, relative.Path);
  if (status.Err) {
    return {false, Joined(fmt::Sprintf("unable to read existing source file: %q", absolutePath), status.Err)};
  }
  // The old content is compared only for a regular file; a symbolic link skips the read and is
  // left to the write below to refuse.
  if (S_ISREG(status.Mode)) {
    osutils::ReadFileResult old = osutils::ReadFile(absolutePath);
    // A failed read is no error here: the file then counts as changed and the write decides.
    if (!old.Err && old.Bytes == content) return {false, nullptr};
  }
  // Written beside and renamed over: a failed write leaves the file as it was.
  generate::WriteBelowResult written = generate::WriteFileBelow(projectPath, relative.Path, content);
  if (written.Err) {
    return {false, Joined(fmt::Sprintf("unable to write repaired source file: %q", absolutePath), written.Err)};
  }
  return {true, nullptr};
}

Error commandRepair::Execute(const std::vector<std::string>&) {
  return RunTracedCommand(*options, "test", [&]() -> Error {
    if (Error e = RefuseFilters(WorkspaceFilterOptions.Filters)) return e;
    OneLanguageResult language = ParseOneLanguage(
        WorkspaceFilterOptions, adapters,
        "repairing multiple languages at once is not supported, filter by a specific language");
    if (language.Err) return language.Err;
    // A reference, so the cleaned path also replaces the one in the options, and the check, the
    // workspace and the writes use the same text.
    std::string& projectPath = WorkspaceFilterOptions.Workspace.WorkspacePath;
    projectPath = model::CleanDataPath(projectPath);
    if (Error err = CheckWorkspaceDirectory(projectPath)) return err;
    model::AnalyzeContext context;
    context.Workspace =
        std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath(options->Options.CachePath, projectPath));
    language::RepairResult repaired = language.Adapter->Repair(context);
    if (repaired.Err) return repaired.Err;

    std::vector<Error> errs = repaired.Problems;
    Int unwritten = 0;
    // One failed write does not end the loop. With five files of which two fail, three can still
    // land and the error counts 2.
    for (const auto& [path, content] : repaired.RepairedFiles) {
      WriteRepairedResult r = WriteRepairedFile(projectPath, context.Workspace->AbsolutePath(path), content);
      if (r.Written) log::Infof("Repairing %s", path);
      if (r.Err) {
        errs.push_back(r.Err);
        ++unwritten;
      }
    }
    for (const Error& err : errs) {
      // An adapter may leave null entries among its problems; they are skipped.
      if (err) log::Error(err);
    }
    // The files stay as they were, but the user must learn that the repair did not land.
    if (unwritten > 0) return NewError(fmt::Sprintf("could not write %d repaired files", unwritten));
    return nullptr;
  });
}

// A failure in the step "Execute" is reported as "cli-command-test-Execute-error".
Error commandRepair::HandleFatalError(std::string_view step, const Error& err) {
  return ReportFatalError(options, "cli-command-test-" + std::string(step) + "-error", err);
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
