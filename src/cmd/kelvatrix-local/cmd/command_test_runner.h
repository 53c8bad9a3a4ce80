#pragma once
// The `test-runner` command. Runs a given test command. Until it is built it answers that the
// functionality is not implemented.

#include "cmd/kelvatrix-local/cmd/frame.h"
#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandTestRunner : public frame::Object, public frame::Subcommand, public commandSetOptions {
 public:
  void setOptions(Command* root) override { options = root; }
  Error Execute(const std::vector<std::string>& args) override;

  static const reflect::Type* ReflectType();

 private:
  Command* options = nullptr;
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
