#include "cmd/kelvatrix-local/cmd/command_version.h"

#include "model/errors/catalogue.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* commandVersion::ReflectType() {
  static const reflect::Type* t = frame::CommandRecordBuilder<commandVersion>(kPackage, "commandVersion").Build();
  return t;
}

Error commandVersion::Execute(const std::vector<std::string>&) { return ErrNotImplemented; }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
