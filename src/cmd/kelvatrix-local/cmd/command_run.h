#pragma once
// The `run` command. Explores a program's entry point symbolically.

#include "cmd/kelvatrix-local/cmd/command_not_yet_implemented.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandRun : public commandNotYetImplemented {
 public:
  static const reflect::Type* ReflectType() { return DescribeCommandWithoutOptions<commandRun>("commandRun"); }
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
