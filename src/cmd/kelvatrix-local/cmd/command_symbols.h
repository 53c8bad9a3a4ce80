#pragma once
// The `symbols` command: prints every analysable function of a project as one
// filter argument per line.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cmd/kelvatrix-local/cmd/frame.h"
#include "cmd/kelvatrix-local/cmd/workspace_filter_options.h"
#include "reflect/type.h"

namespace kelvatrix::model {
struct AnalyzeFileWithSymbols;
}
namespace kelvatrix::cmd::kelvatrix_local::generate {
class AnalyzeEngine;
}

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandSymbols : public frame::Object,
                       public frame::Subcommand,
                       public commandSetOptions,
                       public frame::commandHandleFatalError {
 public:
  cmd::WorkspaceFilterOptions WorkspaceFilterOptions;
  /// The engine to run; the default engine when unset (tests put a fake in).
  std::shared_ptr<generate::AnalyzeEngine> analyzeEngine;

  void setOptions(Command* root) override { options = root; }
  /// Translates the project and prints its symbols.
  Error Execute(const std::vector<std::string>& args) override;
  /// Reports the failed step as "cli-command-symbol-<step>-error".
  Error HandleFatalError(std::string_view step, const Error& err) override;

  static const reflect::Type* ReflectType();

 private:
  Command* options = nullptr;
};

/// The lines `symbols` prints: files in byte order of their paths, each file's
/// functions in symbol order, one filter argument ("a.go::T//M:3:1-5:2") a line.
std::string printSymbols(const std::map<std::string, std::shared_ptr<model::AnalyzeFileWithSymbols>>& files);

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
