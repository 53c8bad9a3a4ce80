/*
 * Builds, reads and strips qualified names, which are linked from the last part back to the first
 * through `Qualifier`. Building goes forwards through the dotted text and makes the name so far
 * the qualifier of the next one. Reading needs the opposite of the link order, so the chain is
 * collected in a vector first and then taken from its end.
 */
#include "language/java/ast/name_operations.h"

#include <vector>

#include "language/java/ast/naming.h"

namespace kelvatrix::language::java::ast {

Ref<ast::Name> ConvertPackagePathToJavaName(std::string_view pkg) {
  std::string dotted = ConvertPackagePathToJavaPackagePath(pkg);
  Ref<ast::Name> name;
  std::size_t at = 0;
  for (;;) {
    std::size_t dot = dotted.find('.', at);
    // At the last part `dot` is npos, and the huge count makes `substr` take the rest: "a.b" gives
    // a, then b qualified by a.
    name = MakeNode<ast::Name>(std::move(name), dotted.substr(at, dot - at));
    if (dot == std::string::npos) return name;
    at = dot + 1;
  }
}

std::string FullyQualifiedName(const ast::Name& name) {
  // Chains are walked by a loop: parsed names can be long.
  std::vector<const ast::Name*> chain;
  for (const ast::Name* n = &name; n != nullptr; n = n->Qualifier.get()) chain.push_back(n);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    // The second test keeps the dot after an empty outermost identifier: the parts "" and "a" give
    // ".a".
    if (!out.empty() || it != chain.rbegin()) out += '.';
    out += (*it)->Identifier;
  }
  return out;
}

Ref<ClassOrInterfaceType> ConvertAnnotationNameToType(const ast::Name& name) {
  std::vector<const ast::Name*> chain;
  for (const ast::Name* n = &name; n != nullptr; n = n->Qualifier.get()) chain.push_back(n);
  Ref<ClassOrInterfaceType> type;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    auto next = MakeNode<ClassOrInterfaceType>();
    next->Scope = std::move(type);
    next->Name = MakeNode<SimpleName>((*it)->Identifier);
    // The type shares the name's range record, so a later change inside the record shows in both.
    next->Range = (*it)->Range;
    type = std::move(next);
  }
  return type;
}

void RangeRemove(ast::Name& name) {
  // Only the pointers are dropped; other nodes that share a record keep it unchanged.
  for (ast::Name* n = &name; n != nullptr; n = n->Qualifier.get()) n->Range = nullptr;
}

void RangeRemove(ImportDeclaration& import) {
  import.Range = nullptr;
  if (import.Name) RangeRemove(*import.Name);
}

}  // namespace kelvatrix::language::java::ast
