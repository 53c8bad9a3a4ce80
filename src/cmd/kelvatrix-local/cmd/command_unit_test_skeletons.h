#pragma once
// The `unit-test-skeletons` command. Writes test templates.

#include "cmd/kelvatrix-local/cmd/command_not_yet_implemented.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandUnitTestSkeletons : public commandNotYetImplemented {
 public:
  static const reflect::Type* ReflectType() { return DescribeCommandWithoutOptions<commandUnitTestSkeletons>("commandUnitTestSkeletons"); }
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
