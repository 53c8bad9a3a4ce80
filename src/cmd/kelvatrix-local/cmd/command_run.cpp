#include "cmd/kelvatrix-local/cmd/command_run.h"

#include "model/errors/catalogue.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* commandRun::ReflectType() {
  static const reflect::Type* t = frame::CommandRecordBuilder<commandRun>(kPackage, "commandRun").Build();
  return t;
}

Error commandRun::Execute(const std::vector<std::string>&) { return ErrNotImplemented; }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
