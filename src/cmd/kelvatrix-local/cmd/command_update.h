#pragma once
// The `update` command. Installs the latest version of the program.

#include "cmd/kelvatrix-local/cmd/command_without_options.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandUpdate : public frame::Object, public frame::Subcommand, public commandSetOptions {
 public:
  void setOptions(Command* root) override { options = root; }
  /// Downloads the latest executable into a private temporary directory, moves it
  /// into place with sudo and runs it with "--version"; the download never stays.
  Error Execute(const std::vector<std::string>& args) override;

  static const reflect::Type* ReflectType() { return DescribeCommandWithoutOptions<commandUpdate>("commandUpdate"); }

 private:
  Command* options = nullptr;
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
