/*
 * Replaces written bodies in a Java syntax tree with empty blocks, in place, and counts them. The
 * walk starts at the unit's types and recurses through two functions that call each other, one for
 * a list of members and one for a single member. A running count is passed by reference through
 * the whole walk.
 */
#include "language/java/ast/declarations_only.h"

namespace kelvatrix::language::java::ast {

namespace {

// The written body kept as an empty block at the same place.
void emptyBlock(Ref<BlockStmt>& body, std::size_t& dropped) {
  // An absent body stays absent, so an abstract method keeps its form, and an already empty one is
  // not counted, which makes a second pass return 0.
  if (!body || !body->Statements || body->Statements->empty()) return;
  auto empty = MakeNode<BlockStmt>();
  empty->Range = body->Range;
  // The list is made present but empty, as it is for a written pair of braces.
  empty->Statements.emplace();
  body = empty;
  ++dropped;
}

void dropInMembers(List<Ref<BodyDeclaration>>& members, std::size_t& dropped);

void dropInDeclaration(const Ref<BodyDeclaration>& member, std::size_t& dropped) {
  if (auto method = As<MethodDeclaration>(member)) {
    emptyBlock(method->Body, dropped);
  } else if (auto constructor = As<ConstructorDeclaration>(member)) {
    emptyBlock(constructor->Body, dropped);
  } else if (auto compact = As<CompactConstructorDeclaration>(member)) {
    emptyBlock(compact->Body, dropped);
  } else if (auto initializer = As<InitializerDeclaration>(member)) {
    emptyBlock(initializer->Body, dropped);
  } else if (auto cls = As<ClassOrInterfaceDeclaration>(member)) {
    dropInMembers(cls->Members, dropped);
  } else if (auto record = As<RecordDeclaration>(member)) {
    dropInMembers(record->Members, dropped);
  } else if (auto annotation = As<AnnotationDeclaration>(member)) {
    dropInMembers(annotation->Members, dropped);
  } else if (auto e = As<EnumDeclaration>(member)) {
    // The loop may run over a copy of the list, but its elements refer to the same constants, so
    // their class bodies are changed in the tree itself.
    for (auto& entry : e->Entries.value_or(std::vector<Ref<EnumConstantDeclaration>>{})) {
      if (entry) dropInMembers(entry->ClassBody, dropped);
    }
    dropInMembers(e->Members, dropped);
  }
}

// Fields match no branch above and keep their initializers.
void dropInMembers(List<Ref<BodyDeclaration>>& members, std::size_t& dropped) {
  if (!members) return;
  for (const auto& member : *members) dropInDeclaration(member, dropped);
}

}  // namespace

std::size_t DropBodies(CompilationUnit& unit) {
  std::size_t dropped = 0;
  if (!unit.Types) return dropped;
  for (const auto& type : *unit.Types) dropInDeclaration(type, dropped);
  return dropped;
}

}  // namespace kelvatrix::language::java::ast
