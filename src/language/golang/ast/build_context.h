#pragma once
// What a typed load needs of its surroundings: the GOPATH of the project, the Go
// installation and the helper program that runs Go's loader.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "language/golang/ast/gohelper.h"
#include "model/errors/error.h"

namespace kelvatrix::language::golang::ast {

/// A Go build context in GOPATH mode, as far as the loaders use one.
struct BuildContext {
  std::string GOPATH;
  /// Empty: the helper's own Go installation.
  std::string GOROOT;
  /// Null: `DefaultGoHelper()`.
  std::shared_ptr<const GoHelper> Helper;
  /// Build tags beyond the platform's (the lint's loads select files by them).
  std::vector<std::string> BuildTags;
  /// The largest source file a parse reads, in bytes; 0: the helper's default.
  std::int64_t MaxFileSize = 0;
};

/// The toolchain's defaults with the given GOPATH.
BuildContext DefaultBuildContext(std::string gopath);

/// The helper of the process: the one set last, else the one `GoHelper::Find`
/// finds (looked for once).
std::pair<std::shared_ptr<const GoHelper>, Error> DefaultGoHelper();
/// Replaces the helper of the process (the entry's choice, tests); null looks again.
void SetDefaultGoHelper(std::shared_ptr<const GoHelper> helper);

/// The context's helper, else the default one, with the context's file size limit.
std::pair<std::shared_ptr<const GoHelper>, Error> HelperOf(const BuildContext& context);

}  // namespace kelvatrix::language::golang::ast
