#pragma once
// The shared option group "Coverage Options": where a command writes coverage data.

#include <string>

#include "cmd/kelvatrix-local/cmd/frame.h"
#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::symbolicexecution::coverage {
class Data;
}

namespace kelvatrix::cmd::kelvatrix_local::cmd {

struct CoverageOutputOptions {
  std::string CoverageFilePath;

  /// Writes the data's JSON form to the file, creating its missing directories. The
  /// file is written beside and renamed over, so a failed write leaves an earlier
  /// file whole; a failure is an internal error with the absolute path as data.
  Error CreateCoverageFile(const symbolicexecution::coverage::Data& data) const;

  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
