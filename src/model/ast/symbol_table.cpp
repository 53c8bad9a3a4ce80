/*
 * Handles a table of packages as if it were one node. Filing a declaration starts at its package,
 * created on demand, and steps through the enclosing classes to the innermost one, which takes the
 * declaration. A walk with a scope first opens a level with the declarations of all packages, then
 * visits package after package and closes the level again. Misplaced declarations panic, while
 * errors from walking and verifying are returned and end the loop at the first one.
 */
#include "model/ast/symbol_table.h"

#include <vector>

#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {

namespace {

// Cuts at each "//", so "A//B//m" gives A, B and m. There is at least one part even for empty
// input, which lets the caller treat the last one as the declaration's own name.
std::vector<std::string> SplitMembers(const std::string& rest) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = rest.find("//", from);
    if (at == std::string::npos) {
      parts.push_back(rest.substr(from));
      return parts;
    }
    parts.push_back(rest.substr(from, at - from));
    from = at + 2;
  }
}

// Compares complete type names such as "p/A//B", so the caller passes the whole path so far. The
// iteration cannot be stopped early, hence the check that keeps the first match.
Ref<Declaration> NamedMember(const Node& container, const std::string& name) {
  Ref<Declaration> found;
  container.IterateDeclarations([&](const Ref<Declaration>& d) {
    if (!found && d && d->IsFamily(Family::TypeNamed) && d->TypeName() == name) found = d;
  });
  return found;
}

}  // namespace

Ref<Package> CreatePackageIfNotExists(SymbolTable& table, const std::string& fqn) {
  // Indexing enters a null package for an unknown path, and the reference lets the new package be
  // stored in place. An existing null entry is filled the same way.
  auto& p = table[fqn];
  if (!p) {
    p = MakeNode<Package>();
    p->Path = fqn;
  }
  return p;
}

void AddDeclaration(SymbolTable& table, const std::string& fqn, const Ref<Declaration>& d) {
  auto [packagePath, rest] = SymbolPackageAndName(fqn);
  Ref<Node> container = CreatePackageIfNotExists(table, packagePath);
  std::vector<std::string> parts = SplitMembers(rest);
  std::string name = packagePath.empty() ? "" : packagePath + "/";
  // Stops before the last part, which names `d` itself. For "p/A//B//m" the name grows from "p/A"
  // to "p/A//B", and `m` is added to B.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (i > 0) name += "//";
    name += parts[i];
    Ref<Declaration> found = NamedMember(*container, name);
    if (IsA<Package>(*container)) {
      if (!found) PanicWithError(NewInternalError(ErrUnknownNode, d));
    } else if (auto s = As<TypeStruct>(container)) {
      if (s->Modifier.Has(ModifierInterface)) PanicWithError(NewInternalError(ErrUnknownTypeKind, s));
      if (!found) PanicWithError(NewInternalError(ErrUnknownTypeKind, d));
    } else {
      PanicWithError(NewInternalError(ErrUnknownTypeKind, container));
    }
    // The next step, or the final add, needs a container that can hold declarations, so another
    // named type ends here.
    if (!found->IsFamily(Family::DeclarationComposed)) PanicWithError(NewInternalError(ErrUnknownTypeKind, found));
    container = found;
  }
  if (Error err = container->AddDeclaration(d)) PanicWithError(err);
}

Error ScopeVisit(const SymbolTable& table, Scope& scope) {
  scope.Push();
  for (const auto& [path, pkg] : table) {
    // Levels are counted from one and indexed from zero, so this is the level just pushed.
    if (pkg) scope.addPackageDeclarationsToLevel(scope.CurrentScopeLevel() - 1, pkg);
  }
  return nullptr;
}

void ScopeExit(const SymbolTable& table, Scope& scope) { scope.Pop(); }

Error Walk(const SymbolTable& table, Scope* scope, bool postOrder, const WalkVisitor& f) {
  // The table is a sorted map, so its order is the import paths' byte order.
  auto walkAll = [&]() -> Error {
    for (const auto& [path, pkg] : table) {
      if (!pkg) continue;
      if (Error err = pkg->Walk(scope, postOrder, f)) return err;
    }
    return nullptr;
  };
  if (!scope) return walkAll();
  int64_t atEntry = scope->CurrentScopeLevel();
  if (Error err = ScopeVisit(table, *scope)) return err;
  try {
    Error err = walkAll();
    ScopeExit(table, *scope);
    // Drops levels that a walk left open beneath the table's own, so the caller gets its level
    // count back.
    if (scope->CurrentScopeLevel() > atEntry) scope->PopToScopeLevel(atEntry);
    return err;
  } catch (...) {
    // `ScopeExit` has not run on this path, so this also removes the table's level before the
    // exception goes on.
    if (scope->CurrentScopeLevel() > atEntry) scope->PopToScopeLevel(atEntry);
    throw;
  }
}

Error Verify(const SymbolTable& table, Scope& scope) {
  for (const auto& [path, pkg] : table) {
    if (!pkg) continue;
    if (Error err = pkg->Verify(scope)) return err;
  }
  return nullptr;
}

}  // namespace kelvatrix::model::ast

namespace kelvatrix::model::ast {

void Package::AddDependency(const std::string& language, const std::string& dependency) {
  // The map is created only when an entry follows at once, because verification refuses one that
  // is present but empty.
  if (!Dependencies) Dependencies.emplace();
  auto& list = (*Dependencies)[language];
  for (const auto& d : list) {
    if (d == dependency) return;
  }
  list.push_back(dependency);
}

}  // namespace kelvatrix::model::ast
