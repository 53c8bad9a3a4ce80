#pragma once
// `Settings`: what the lint's rules read of the project, given with every run.

#include <string>

namespace kelvatrix::scripts::kelvatrix_lint::golang {

/// The rules' settings for one `LintPackages` call. A per-call value instead of
/// package-level variables, so that concurrent runs cannot see each other's.
struct Settings {
  /// Import path of the project's root package: imports below it are the project's own.
  std::string ConfigurationRootPackage;
  /// A regular expression matching one issue-tracker URL of the project; spliced
  /// into the comment patterns.
  std::string ConfigurationIssueURLRe;
  /// Unexported functions need documentation too.
  bool EnableDeclarationDocumentationOnUnexportedFunctions = false;
};

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
