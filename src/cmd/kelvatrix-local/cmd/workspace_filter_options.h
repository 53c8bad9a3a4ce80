#pragma once
// The shared option group of the commands that analyse a workspace: languages, the
// workspace directory and the positional filters.

#include <string>
#include <vector>

#include "cmd/kelvatrix-local/cmd/frame.h"
#include "language/registry.h"
#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// The group "Workspace Options".
struct WorkspaceOptions {
  std::vector<std::string> Languages;
  std::string WorkspacePath;

  static const reflect::Type* ReflectType();
};

struct ParseLanguagesResult {
  std::vector<language::AdapterRef> Adapters;
  Error Err;
};

struct WorkspaceFilterOptions {
  cmd::WorkspaceOptions Workspace;
  /// Filter arguments ("filters").
  std::vector<std::string> Filters;

  /// The adapters of the `language` words, in their order; all registered adapters
  /// (by language) without words. A word that names no language, or a language
  /// without an adapter, fails. No registered adapter at all is a programming error.
  ParseLanguagesResult ParseLanguages(const language::AdapterRegistry& registry = language::Registry()) const;

  static const reflect::Type* ReflectType();
};

/// A one-line error for the user unless the path is an existing directory.
Error CheckWorkspaceDirectory(const std::string& path);

/// A one-line error when the (absolute) workspace has no build file of its own but
/// lies in the source tree of a Java project whose build file is above it: tests
/// written there would land beside the main classes.
Error CheckWorkspaceIsNoSourceFolder(const std::string& workspace);


/// "unknown language %q; known: ..." for the first word that names no registered
/// language, for the commands that accept the option without reading it.
Error CheckLanguageWords(const std::vector<std::string>& words,
                         const language::AdapterRegistry& registry = language::Registry());

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
