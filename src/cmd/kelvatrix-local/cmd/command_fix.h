#pragma once
// The `fix` command. Repairs generated Go test files.

#include "cmd/kelvatrix-local/cmd/command_not_yet_implemented.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandRepair : public commandNotYetImplemented {
 public:
  static const reflect::Type* ReflectType() { return DescribeCommandWithoutOptions<commandRepair>("commandRepair"); }
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
