/*
 * Edits a compilation unit in place and hands it to the printer. Optional lists are created on
 * first use, and the adding methods silently do nothing while the unit, or for members the current
 * class, is unset.
 */
#include "language/java/ast/java_file.h"

#include <algorithm>

#include "language/java/ast/generator.h"
#include "language/java/ast/name_operations.h"

namespace kelvatrix::language::java::ast {

void JavaFile::AddImport(const std::string& name, bool isStatic, bool isWildcard) {
  if (!CompilationUnit) return;
  auto import = NewImportDeclaration(name, isStatic, isWildcard);
  auto& imports = CompilationUnit->Imports;
  if (!imports) imports.emplace();
  for (const auto& existing : *imports) {
    if (Equals(existing, import)) return;
  }
  imports->push_back(import);
}

void JavaFile::AddMembers(InsertionMode mode, const std::vector<Ref<BodyDeclaration>>& members) {
  if (!CurrentClass) return;
  auto& list = CurrentClass->Members;
  if (!list) list.emplace();
  auto at = list->end();
  // New members go in front of the first method, keeping their own order; without a method,
  // find_if returns the end and they are appended.
  if (mode == InsertionModeBeforeMethods) {
    at = std::find_if(list->begin(), list->end(),
                      [](const Ref<BodyDeclaration>& d) { return d && d->KindOf() == NodeKind::MethodDeclaration; });
  }
  list->insert(at, members.begin(), members.end());
}

void JavaFile::AddType(const Ref<TypeDeclaration>& declaration) {
  if (!CompilationUnit) return;
  if (!CompilationUnit->Types) CompilationUnit->Types.emplace();
  CompilationUnit->Types->push_back(declaration);
}

void JavaFile::SetPackage(const std::string& name) {
  if (name.empty() || !CompilationUnit) return;
  auto package = MakeNode<PackageDeclaration>();
  package->Name = NewImportDeclaration(name, false, false)->Name;
  // Replaces a package declaration set earlier.
  CompilationUnit->PackageDeclaration = package;
}

void JavaFile::SortImports() {
  if (!CompilationUnit || !CompilationUnit->Imports) return;
  // A null import or one without a name gets an empty key and so sorts first.
  auto key = [](const Ref<ImportDeclaration>& i) { return i && i->Name ? FullyQualifiedName(*i->Name) : std::string(); };
  // Stable, so imports with the same dotted name, such as a static and a plain one, keep their
  // relative order.
  std::stable_sort(CompilationUnit->Imports->begin(), CompilationUnit->Imports->end(),
                   [&](const Ref<ImportDeclaration>& a, const Ref<ImportDeclaration>& b) { return key(a) < key(b); });
}

FormatResult JavaFile::Format() { return ast::Format(CompilationUnit); }

}  // namespace kelvatrix::language::java::ast
