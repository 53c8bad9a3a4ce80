#pragma once
// The `trace` command. Renders the task tree of a Go execution trace.

#include "cmd/kelvatrix-local/cmd/command_not_yet_implemented.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandTrace : public commandNotYetImplemented {
 public:
  static const reflect::Type* ReflectType() { return DescribeCommandWithoutOptions<commandTrace>("commandTrace"); }
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
