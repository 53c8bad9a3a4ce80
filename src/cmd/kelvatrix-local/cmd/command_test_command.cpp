#include "cmd/kelvatrix-local/cmd/command_test_command.h"

#include "model/errors/catalogue.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* commandTest::ReflectType() {
  static const reflect::Type* t = frame::CommandRecordBuilder<commandTest>(kPackage, "commandTest").Build();
  return t;
}

Error commandTest::Execute(const std::vector<std::string>&) { return ErrNotImplemented; }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
