#pragma once
// `Program` and `PackageInfo`: the Go packages of one loading, with their parsed
// files, type facts and errors, and what the loaders answer.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "language/golang/ast/source_file.h"
#include "language/golang/ast/type_records.h"
#include "model/errors/error.h"

namespace kelvatrix::language::golang::ast {

/// One loaded Go package.
struct PackageInfo {
  /// The type checker's package: import path and name.
  std::string Path;
  std::string Name;
  /// The types and objects the files' type facts refer to; null after syntax-only
  /// loading.
  std::shared_ptr<const TypeTables> Types;
  /// The parsed files in loading order; positions come from each file's line table.
  std::vector<std::shared_ptr<File>> Files;
  /// The errors kept for the package; a package with errors is not translated.
  std::vector<SourceError> Errors;
};

/// The loaded packages by import path.
struct Program {
  std::map<std::string, std::shared_ptr<PackageInfo>> Packages;
};

std::shared_ptr<Program> NewProgram();

/// The name in a parsed file's package clause; empty when it has none.
std::string PackageClauseName(const File& file);
/// The unquoted paths of a file's imports in source order; a literal that does not
/// unquote is an error.
std::pair<std::vector<std::string>, Error> ImportPaths(const File& file);

/// Import path to the package's Go files in the order found; an import without a
/// directory below the source root maps to an empty list.
using PackagesFound = std::map<std::string, std::vector<std::string>>;

/// The answer of a loader: the packages found, the program (absent when the
/// loading ended early or found nothing) and the problems.
struct LoadingResult {
  PackagesFound Packages;
  std::shared_ptr<ast::Program> Program;
  std::vector<Error> Problems;
};

}  // namespace kelvatrix::language::golang::ast
