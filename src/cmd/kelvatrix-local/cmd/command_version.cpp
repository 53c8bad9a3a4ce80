/*
 * Shows the version by replaying the general option parsing with only Version switched on, using
 * the parser that ParseArgs kept for Execute.
 */
#include "cmd/kelvatrix-local/cmd/command_version.h"

#include "cmd/errors.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

Error commandVersion::ParseArgs(frame::Parser& p, const std::vector<std::string>&) {
  parser = &p;
  return nullptr;
}

Error commandVersion::Execute(const std::vector<std::string>&) {
  if (options == nullptr || parser == nullptr) return nullptr;
  frame::GeneralOptions& general = options->Options.GeneralOptions;
  general.Debug = general.Quiet = general.Verbose = general.VersionRevision = false;
  general.Version = true;
  Error err = general.ParseArgs(*parser, {});
  // ErrVersion is the expected way out when Version is set, so here it means success; other errors
  // are passed on.
  if (ContainsError(err, frame::ErrVersion)) return nullptr;
  return err;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
