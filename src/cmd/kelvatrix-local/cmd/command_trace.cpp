#include "cmd/kelvatrix-local/cmd/command_trace.h"

#include "model/errors/catalogue.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* commandTrace::ReflectType() {
  static const reflect::Type* t = frame::CommandRecordBuilder<commandTrace>(kPackage, "commandTrace").Build();
  return t;
}

Error commandTrace::Execute(const std::vector<std::string>&) { return ErrNotImplemented; }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
