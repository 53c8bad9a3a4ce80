#pragma once
// The translated standard-library stubs of a language, read from the stub directory
// below a root path.

#include <string>
#include <vector>

#include "language/adapter.h"
#include "model/language/language.h"

namespace kelvatrix::language {

struct StandardLibraryDataPathResult {
  std::string Path;
  Error Err;
};

/// root/conf/language/<language>/dependencies/stdlib, which must be a directory.
StandardLibraryDataPathResult StandardLibraryDataPath(const model::language::Language& language,
                                                      const std::string& rootPath);

/// Translates the stubs of the adapter's language in a workspace of their own.
StandardLibraryResult StandardLibrary(Adapter& adapter, const std::string& cachePath, const std::string& rootPath);

}  // namespace kelvatrix::language
