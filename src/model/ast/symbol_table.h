#pragma once
// The packages of a program by import path (`SymbolTable`, declared in scope.h): filing
// declarations under their symbol paths, and the walking, scope and verification
// operations that treat the table as one node.

#include <string>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::model::ast {

/// The table's package of `fqn`, entered empty when the table has none.
Ref<Package> CreatePackageIfNotExists(SymbolTable& table, const std::string& fqn);
/// Files `d` under the symbol path `fqn` (package path, "/", then class names joined by
/// "//"); a container that is missing or cannot hold it is a programming error.
void AddDeclaration(SymbolTable& table, const std::string& fqn, const Ref<Declaration>& d);

/// Opens one level holding every package's declarations.
Error ScopeVisit(const SymbolTable& table, Scope& scope);
/// Closes the level of `ScopeVisit`.
void ScopeExit(const SymbolTable& table, Scope& scope);
/// Walks the packages in import path order, inside the level of `ScopeVisit` when a
/// scope is given; the level closes on every way out.
Error Walk(const SymbolTable& table, Scope* scope, bool postOrder, const WalkVisitor& f);
/// Verifies every package; the first error is returned.
Error Verify(const SymbolTable& table, Scope& scope);

}  // namespace kelvatrix::model::ast
