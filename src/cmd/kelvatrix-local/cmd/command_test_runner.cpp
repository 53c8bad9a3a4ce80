#include "cmd/kelvatrix-local/cmd/command_test_runner.h"

#include "model/errors/catalogue.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* commandTestRunner::ReflectType() {
  static const reflect::Type* t = frame::CommandRecordBuilder<commandTestRunner>(kPackage, "commandTestRunner").Build();
  return t;
}

Error commandTestRunner::Execute(const std::vector<std::string>&) { return ErrNotImplemented; }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
