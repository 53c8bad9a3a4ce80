/*
 * Describes the command's options by adding the fields shared by the test generating commands to
 * its own record, built once on first use.
 */
#include "cmd/kelvatrix-local/cmd/command_unit_tests.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* commandUnitTests::ReflectType() {
  static const reflect::Type* t = [] {
    frame::CommandRecordBuilder<commandUnitTests> b(kPackage, "commandUnitTests");
    return AddGenericTestGenerationFields(b).Build();
  }();
  return t;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
