#pragma once
// The imports of a file as the import rules read them.

#include <cstdint>
#include <string>
#include <vector>

#include "scripts/kelvatrix-lint/golang/rule.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {

/// The import declarations of a file, in order.
std::vector<const ast::Node*> ImportDeclarations(const ast::Node& root);
/// Every import spec of the file, in order.
std::vector<const ast::Node*> ImportSpecs(const ast::Node& root);

/// The path literal as written, quotes included; empty when absent.
std::string PathLiteral(const ast::File& file, const ast::Node& spec);
/// The import path: the path literal without its quotes.
std::string ImportPath(const ast::File& file, const ast::Node& spec);
/// Where an import is reported: at its local name, else at its path.
std::int64_t ImportPosition(const ast::Node& spec);

/// An import declaration of just "C", or of "unsafe" under "_", which may stand
/// beside the file's one import declaration.
bool IsCImportDeclaration(const ast::File& file, const ast::Node& decl);

/// The file name of the file's package clause, line directives applied.
std::string PackageClauseFile(const ast::File& file);

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
