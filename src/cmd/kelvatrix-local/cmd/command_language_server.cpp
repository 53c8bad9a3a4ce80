#include "cmd/kelvatrix-local/cmd/command_language_server.h"

#include "model/errors/catalogue.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

const reflect::Type* commandLanguageServer::ReflectType() {
  static const reflect::Type* t = frame::CommandRecordBuilder<commandLanguageServer>(kPackage, "commandLanguageServer").Build();
  return t;
}

Error commandLanguageServer::Execute(const std::vector<std::string>&) { return ErrNotImplemented; }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
