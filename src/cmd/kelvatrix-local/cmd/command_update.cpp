#include "cmd/kelvatrix-local/cmd/command_update.h"

#include "model/errors/catalogue.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* commandUpdate::ReflectType() {
  static const reflect::Type* t = frame::CommandRecordBuilder<commandUpdate>(kPackage, "commandUpdate").Build();
  return t;
}

Error commandUpdate::Execute(const std::vector<std::string>&) { return ErrNotImplemented; }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
