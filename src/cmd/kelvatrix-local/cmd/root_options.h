#pragma once
// The global options of the root command and the settling of the share and cache
// directories while the arguments are parsed.

#include <string>

#include "cmd/general_options.h"
#include "cmd/kelvatrix-local/cmd/frame.h"
#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

struct PerformanceOptions : frame::Object {
  Uint MemoryLimitInMiB = 0;

  static const reflect::Type* ReflectType();
};

/// The global options; its `ParseArgs` settles the share and cache directories.
struct Options : frame::Object, frame::commandParseArgs {
  frame::GeneralOptions GeneralOptions;
  std::string CachePath;
  std::string LogPath;
  std::string KelvatrixSharePath;
  cmd::PerformanceOptions PerformanceOptions;

  Error ParseArgs(frame::Parser& parser, const std::vector<std::string>& args) override;

  static const reflect::Type* ReflectType();
};

/// The share directory to use for `path` ("kelvatrix" in the user's configuration
/// directory when empty), created with mode 0700. An existing directory that is not
/// owned by the user or that group or others may write is refused: the solver and
/// the Go helper are run from it.
struct ValidateSharedPathResult {
  std::string Path;
  Error Err;
};
ValidateSharedPathResult ValidateSharedPath(const std::string& path);

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
