#include "cmd/kelvatrix-local/cmd/command_symbols.h"

#include "model/errors/catalogue.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* commandSymbols::ReflectType() {
  static const reflect::Type* t = frame::CommandRecordBuilder<commandSymbols>(kPackage, "commandSymbols").Build();
  return t;
}

Error commandSymbols::Execute(const std::vector<std::string>&) { return ErrNotImplemented; }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
