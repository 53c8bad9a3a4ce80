#pragma once
// The `test` command. Runs a project's own tests with coverage.

#include "cmd/kelvatrix-local/cmd/command_not_yet_implemented.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandTest : public commandNotYetImplemented {
 public:
  static const reflect::Type* ReflectType() { return DescribeCommandWithoutOptions<commandTest>("commandTest"); }
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
