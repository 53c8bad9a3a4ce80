#include "language/java/ast/sort_imports.h"

#include <algorithm>
#include <array>

#include "language/java/ast/name_operations.h"

namespace kelvatrix::language::java::ast {

std::vector<std::string> partsOfNameNode(const Name& name) {
  std::vector<std::string> parts;
  for (const Name* n = &name; n != nullptr; n = n->Qualifier.get()) parts.push_back(n->Identifier);
  std::reverse(parts.begin(), parts.end());
  return parts;
}

void sortImportsByParts(std::vector<Ref<ImportDeclaration>>& group) {
  struct Keyed {
    std::vector<std::string> parts;
    Ref<ImportDeclaration> import;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(group.size());
  for (auto& i : group) keyed.push_back({i && i->Name ? partsOfNameNode(*i->Name) : std::vector<std::string>{}, i});
  // Pairwise by parts in byte order; a list that starts the other comes first.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.parts < b.parts; });
  for (std::size_t i = 0; i < group.size(); ++i) group[i] = std::move(keyed[i].import);
}

List<Ref<ImportDeclaration>> sortImports(const List<Ref<ImportDeclaration>>& imports) {
  // Static wildcard, wildcard, static single, single.
  std::array<std::vector<Ref<ImportDeclaration>>, 4> groups;
  if (imports) {
    for (const auto& i : *imports) {
      // Name-less imports are the empty lines of an earlier sorting: regrouping makes
      // its own.
      if (!i || !i->Name) continue;
      RangeRemove(*i);
      const std::size_t g = i->IsStatic ? (i->IsAsterisk ? 0 : 2) : (i->IsAsterisk ? 1 : 3);
      groups[g].push_back(i);
    }
  }
  List<Ref<ImportDeclaration>> out;
  for (auto& group : groups) {
    if (group.empty()) continue;
    sortImportsByParts(group);
    if (!out) {
      out.emplace();
    } else {
      out->push_back(MakeNode<ImportDeclaration>());
    }
    out->insert(out->end(), group.begin(), group.end());
  }
  return out;
}

}  // namespace kelvatrix::language::java::ast
