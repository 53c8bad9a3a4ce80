#pragma once
// The `symbols` command. Lists the functions of a project.

#include "cmd/kelvatrix-local/cmd/command_not_yet_implemented.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandSymbols : public commandNotYetImplemented {
 public:
  static const reflect::Type* ReflectType() { return DescribeCommandWithoutOptions<commandSymbols>("commandSymbols"); }
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
