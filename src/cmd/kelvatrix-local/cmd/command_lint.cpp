#include "cmd/kelvatrix-local/cmd/command_lint.h"

#include "model/errors/catalogue.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* commandLint::ReflectType() {
  static const reflect::Type* t = frame::CommandRecordBuilder<commandLint>(kPackage, "commandLint").Build();
  return t;
}

Error commandLint::Execute(const std::vector<std::string>&) { return ErrNotImplemented; }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
