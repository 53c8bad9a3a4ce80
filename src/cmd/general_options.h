#pragma once
// The options every root command of the frame offers: log level and version output.

#include "cmd/hooks.h"
#include "reflect/type.h"

namespace kelvatrix::cmd {

/// Log-level switches and version output; a root record embeds it.
struct GeneralOptions : Object, commandParseArgs {
  bool Debug = false;
  bool Quiet = false;
  bool Verbose = false;
  bool Version = false;
  bool VersionRevision = false;

  /// Prints the version or the revision (`ErrVersion`), or sets the log level.
  Error ParseArgs(Parser& parser, const std::vector<std::string>& args) override;

  static const reflect::Type* ReflectType();
};

/// The version line: "<name> v<version> on <os>/<arch>", without the "v" for the
/// version "development".
std::string VersionLine(std::string_view programName, std::string_view version);

}  // namespace kelvatrix::cmd
