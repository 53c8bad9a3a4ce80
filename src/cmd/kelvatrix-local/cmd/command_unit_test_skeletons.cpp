#include "cmd/kelvatrix-local/cmd/command_unit_test_skeletons.h"

#include "model/errors/catalogue.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* commandUnitTestSkeletons::ReflectType() {
  static const reflect::Type* t = frame::CommandRecordBuilder<commandUnitTestSkeletons>(kPackage, "commandUnitTestSkeletons").Build();
  return t;
}

Error commandUnitTestSkeletons::Execute(const std::vector<std::string>&) { return ErrNotImplemented; }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
