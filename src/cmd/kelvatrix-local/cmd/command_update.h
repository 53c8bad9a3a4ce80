#pragma once
// The `update` command. Installs the latest version of the program.

#include "cmd/kelvatrix-local/cmd/command_not_yet_implemented.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandUpdate : public commandNotYetImplemented {
 public:
  static const reflect::Type* ReflectType() { return DescribeCommandWithoutOptions<commandUpdate>("commandUpdate"); }
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
