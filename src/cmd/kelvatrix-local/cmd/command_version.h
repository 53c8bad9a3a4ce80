#pragma once
// The `version` command. Prints the version and the environment.

#include "cmd/kelvatrix-local/cmd/command_not_yet_implemented.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandVersion : public commandNotYetImplemented {
 public:
  static const reflect::Type* ReflectType() { return DescribeCommandWithoutOptions<commandVersion>("commandVersion"); }
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
