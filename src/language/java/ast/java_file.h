#pragma once
// `JavaFile`: the plain file handler over one compilation unit, for drivers and stubs.

#include <string>
#include <vector>

#include "language/java/ast/format.h"
#include "language/java/ast/generator_interfaces.h"
#include "language/java/ast/nodes.h"

namespace kelvatrix::language::java::ast {

/// Its users fill both fields directly.
struct JavaFile : FileHandler {
  Ref<ast::CompilationUnit> CompilationUnit;
  /// The class that receives members.
  Ref<ClassOrInterfaceDeclaration> CurrentClass;

  /// Does nothing: a plain file keeps dotted names as written.
  void AddFQNSimplificationCandidate(const std::string& name) override {}
  /// Adds the import unless an equal one is there.
  void AddImport(const std::string& name, bool isStatic, bool isWildcard) override;
  void AddMembers(InsertionMode mode, const std::vector<Ref<BodyDeclaration>>& members) override;
  void AddType(const Ref<TypeDeclaration>& declaration) override;
  void SetCurrentClass(const Ref<ClassOrInterfaceDeclaration>& cls) override { CurrentClass = cls; }

  /// A new package declaration; an empty name changes nothing.
  void SetPackage(const std::string& name);
  /// Orders the imports by their dotted names, byte by byte.
  void SortImports();
  /// The printed unit.
  FormatResult Format();
};

}  // namespace kelvatrix::language::java::ast
