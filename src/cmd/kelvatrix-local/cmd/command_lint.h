#pragma once
// The `lint` command. Prints the style problems of Go code.

#include "cmd/kelvatrix-local/cmd/command_not_yet_implemented.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandLint : public commandNotYetImplemented {
 public:
  static const reflect::Type* ReflectType() { return DescribeCommandWithoutOptions<commandLint>("commandLint"); }
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
