#include "osutils/temporary_directory.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>

#include "executil/os_error.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"

namespace kelvatrix::osutils {

TemporaryDirectoryResult MakeTemporaryDirectory(const std::string& base, const std::string& prefix) {
  std::string root = base;
  if (root.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    root = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  }
  std::string pattern = JoinPath(root, prefix + "XXXXXX");
  if (::mkdtemp(pattern.data()) == nullptr) {
    return {"", NewInternalError(executil::NewOsError("mkdir", pattern, errno))};
  }
  return {pattern, nullptr};
}

}  // namespace kelvatrix::osutils
