#pragma once
// Operations on the Java syntax tree's qualified names and imports.

#include <string>
#include <string_view>

#include "language/java/ast/nodes.h"

namespace kelvatrix::language::java::ast {

/// A model path as a `Name` chain: the dotted form split at every "."; the first part
/// is the outermost qualifier. The empty path gives one name with an empty identifier.
Ref<ast::Name> ConvertPackagePathToJavaName(std::string_view pkg);

/// The identifiers of the chain from the outermost qualifier to `name`, joined by ".".
std::string FullyQualifiedName(const ast::Name& name);

/// The class type of an annotation's name: one `ClassOrInterfaceType` per part, each
/// part's `Scope` the type of the parts before it (a.b.C gives C in b in a).
Ref<ClassOrInterfaceType> ConvertAnnotationNameToType(const ast::Name& name);

/// Clears the range of the name and of every qualifier in its chain.
void RangeRemove(ast::Name& name);
/// Clears the import's own range and that of its name's chain, so that the printer
/// places the import anew.
void RangeRemove(ImportDeclaration& import);

}  // namespace kelvatrix::language::java::ast
