#pragma once
// Writing coverage data into the file that `CreateCoverageFile` opened, and closing
// it with its error chained to the command's.

#include <string>

#include "model/errors/error.h"

namespace kelvatrix::symbolicexecution::coverage {
class Data;
}

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// Writes the data's JSON form in full to `fd` (the file at `path`).
Error WriteCoverageJSON(int fd, const std::string& path, const symbolicexecution::coverage::Data& data);

/// Closes `fd` when it is open. A failure to close becomes the result, with `err`
/// (the command's error so far) as its child; otherwise `err` is returned.
Error CloseCoverageFile(int fd, const std::string& path, Error err);

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
