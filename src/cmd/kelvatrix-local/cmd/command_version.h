#pragma once
// The `version` command. Prints the version and the environment.

#include "cmd/kelvatrix-local/cmd/command_without_options.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandVersion : public frame::Object,
                       public frame::Subcommand,
                       public commandSetOptions,
                       public frame::commandParseArgs {
 public:
  void setOptions(Command* root) override { options = root; }
  /// Keeps the parser, whose name the version line carries.
  Error ParseArgs(frame::Parser& parser, const std::vector<std::string>& args) override;
  /// Prints the version line as the global option "version" does; the root's `Close`
  /// then logs the environment.
  Error Execute(const std::vector<std::string>& args) override;

  static const reflect::Type* ReflectType() { return DescribeCommandWithoutOptions<commandVersion>("commandVersion"); }

 private:
  Command* options = nullptr;
  frame::Parser* parser = nullptr;
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
