#pragma once
// The shared option group of the commands that analyse a workspace: languages, the
// workspace directory and the positional filters.

#include <string>
#include <vector>

#include "cmd/kelvatrix-local/cmd/frame.h"
#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// The group "Workspace Options".
struct WorkspaceOptions {
  std::vector<std::string> Languages;
  std::string WorkspacePath;

  static const reflect::Type* ReflectType();
};

struct WorkspaceFilterOptions {
  cmd::WorkspaceOptions Workspace;
  /// Filter arguments ("filters").
  std::vector<std::string> Filters;

  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
