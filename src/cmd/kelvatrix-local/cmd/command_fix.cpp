#include "cmd/kelvatrix-local/cmd/command_fix.h"

#include "model/errors/catalogue.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* commandRepair::ReflectType() {
  static const reflect::Type* t = frame::CommandRecordBuilder<commandRepair>(kPackage, "commandRepair").Build();
  return t;
}

Error commandRepair::Execute(const std::vector<std::string>&) { return ErrNotImplemented; }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
