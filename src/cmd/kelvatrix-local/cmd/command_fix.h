#pragma once
// The `fix` command: repairs a project's generated test files through its language's
// adapter and writes back those that changed.

#include <string>
#include <vector>

#include "cmd/kelvatrix-local/cmd/coverage_output_options.h"
#include "cmd/kelvatrix-local/cmd/frame.h"
#include "cmd/kelvatrix-local/cmd/workspace_filter_options.h"
#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandRepair : public frame::Object,
                      public frame::Subcommand,
                      public commandSetOptions,
                      public frame::commandHandleFatalError {
 public:
  cmd::WorkspaceFilterOptions WorkspaceFilterOptions;
  /// Accepted for symmetry with `test`; nothing is written there.
  cmd::CoverageOutputOptions CoverageOutputOptions;
  /// The adapters the `language` option chooses from; the process's when null.
  const language::AdapterRegistry* adapters = nullptr;

  void setOptions(Command* root) override { options = root; }
  /// Repairs the files; a file that cannot be written is logged, keeps its content and
  /// fails the command once the others are written.
  Error Execute(const std::vector<std::string>& args) override;
  /// Reports the failed step as "cli-command-test-<step>-error".
  Error HandleFatalError(std::string_view step, const Error& err) override;

  static const reflect::Type* ReflectType();

 private:
  Command* options = nullptr;
};

/// Writes one repaired file over the existing one below `projectPath` (the cleaned
/// workspace) without following links, beside it and renamed over it, keeping its
/// mode, owner and group; a file whose content is already the repaired one is left
/// alone (`Written` false). The error says why it was not written.
struct WriteRepairedResult {
  bool Written = false;
  Error Err;
};
WriteRepairedResult WriteRepairedFile(const std::string& projectPath, const std::string& absolutePath,
                                      const std::string& content);

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
