#pragma once
// The `language-server` command. Starts the language server for editors.

#include "cmd/kelvatrix-local/cmd/command_not_yet_implemented.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

class commandLanguageServer : public commandNotYetImplemented {
 public:
  static const reflect::Type* ReflectType() { return DescribeCommandWithoutOptions<commandLanguageServer>("commandLanguageServer"); }
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
