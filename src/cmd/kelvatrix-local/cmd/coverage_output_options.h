#pragma once
// The shared option group "Coverage Options": where a command writes coverage data.

#include <string>

#include "cmd/kelvatrix-local/cmd/frame.h"
#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

struct CreateCoverageFileResult {
  /// Open for writing; the caller closes it.
  int Fd = -1;
  Error Err;
};

struct CoverageOutputOptions {
  std::string CoverageFilePath;

  /// Creates the file (emptying an existing one) and its missing directories.
  CreateCoverageFileResult CreateCoverageFile() const;

  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
