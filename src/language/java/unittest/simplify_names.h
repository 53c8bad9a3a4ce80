#pragma once
// Shortening of the fully qualified type names that generated tests hold: a name
// becomes its simple name, with the import that makes it mean the same, wherever that
// cannot clash with another name the test classes use.

#include <set>
#include <string>
#include <vector>

#include "language/java/ast/nodes.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::unittest {

struct SimplifiedNames {
  /// The imports the shortened names need (one may come more than once).
  std::vector<ast::Ref<ast::ImportDeclaration>> Imports;
  Error Err;
};

/// Rewrites in place the type names inside `testClasses` that begin with one of the
/// `candidates` (dotted class names); `imports` are the file's imports and `package`
/// its dotted package.
SimplifiedNames SimplifyFullyQualifiedNames(const std::set<std::string>& candidates,
                                            const std::vector<ast::Ref<ast::ImportDeclaration>>& imports,
                                            const std::vector<ast::Ref<ast::ClassOrInterfaceDeclaration>>& testClasses,
                                            const std::string& package);

/// Whether the dotted name `fqn` names a class directly in the dotted package.
bool liesInPackage(const std::string& fqn, const std::string& package);

}  // namespace kelvatrix::language::java::unittest
