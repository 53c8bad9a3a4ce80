/*
 * Fails each call with `ErrNotImplemented` and ignores the arguments, so nothing else runs.
 */
#include "cmd/kelvatrix-local/cmd/command_not_yet_implemented.h"

#include "model/errors/catalogue.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

Error commandNotYetImplemented::Execute(const std::vector<std::string>&) { return ErrNotImplemented; }

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
