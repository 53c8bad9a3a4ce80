#pragma once
// `PackageScope`: what the other files of a test file's package declare, so that the
// written tests take free names: test functions that no other function of the package
// shares, imports under names the package does not declare.

#include <set>
#include <string>

#include "language/golang/ast/gohelper.h"
#include "model/symbol.h"

namespace kelvatrix::language::golang::unittest {

/// The top-level names of a package's files (test files of the same package clause
/// included) other than the file being written, and the functions and methods of
/// all of them by symbol name ("Sum", "T//sum").
struct PackageScope {
  std::set<std::string> Declared;
  std::set<std::string> Functions;
};

/// Reads the `.go` files of the directory whose package clause is `packageName`,
/// leaving out `excludedFile`; of a file with syntax errors what the parser recovers
/// counts, one the helper cannot read is passed over (its package reports it).
PackageScope ReadPackageScope(const ast::GoHelper& helper, const std::string& directory,
                              const std::string& packageName, const std::string& excludedFile);

/// The name of the symbol's test function: `testFunctionNameForSymbol`'s unless
/// another function of the package has that name too and comes first in byte order
/// of symbol names, or the package declares it; then "Test", the prefix, "_" and the
/// symbol name's pieces joined by "_" ("TestKelvatrix_sum"), numbered from "_2" while
/// taken. It depends on the package alone, so every run finds the same function.
std::string freeTestFunctionName(const PackageScope& scope, const model::Symbol& symbol, const std::string& prefix,
                                 const std::string& suffix);

/// The name to import a package under whose default name is `name`: the name itself
/// unless the package declares it (or `declaredHere` does), else "kelvatrix" and the
/// name in title case, numbered from 2 while taken.
std::string freeImportName(const PackageScope& scope, const std::string& name,
                           const std::function<bool(std::string_view)>& declaredHere);

}  // namespace kelvatrix::language::golang::unittest
