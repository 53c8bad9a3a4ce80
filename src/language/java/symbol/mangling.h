#pragma once
// The names of Java functions: the class path, "//", the member name, "!" and the MD5
// digest of the normalised parameter types, so that overloads differ and an
// overriding method takes the name of the one it overrides. The names are stored with
// translated packages, so the hashed texts are fixed character for character.

#include <set>
#include <string>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::symbol {

struct MangledNameResult {
  std::string mangledName;
  Error Err;
};

/// The path, "!" and the digest of the parameters' types resolved in the scope, type
/// parameters replaced by their bounds and type arguments dropped.
MangledNameResult MangledName(const model::ast::Scope& scope, const std::string& path,
                              const model::ast::List<model::ast::Ref<model::ast::Variable>>& parameters);

/// The path, "!" and the digest of the parameters' own texts (names included), for
/// runs that resolve no types.
std::string MangledNameWithoutScope(const std::string& path,
                                    const model::ast::List<model::ast::Ref<model::ast::Variable>>& parameters);

/// The member name without its old suffix, "!" and the digest of the parameter types
/// resolved in the function's own scope, type arguments erased when `eraseTypes`.
MangledNameResult mangledBaseName(model::ast::Scope& scope, const model::ast::Ref<model::ast::Function>& function,
                                  bool eraseTypes);

struct MangledBaseNames {
  MangledNameResult erased;
  MangledNameResult exact;
};

/// `mangledBaseName` with and without erasure from one visit of the function's scope;
/// each part is what that call alone gives.
MangledBaseNames mangledBaseNames(model::ast::Scope& scope, const model::ast::Ref<model::ast::Function>& function);

/// The normal form of one parameter type. `visited` holds the generic instances
/// entered already, which ends self-referring bounds.
model::ast::TypeResult removeTypeParameterNames(const model::ast::Scope& scope,
                                                const model::ast::Ref<model::ast::Type>& typ, bool eraseTypes,
                                                std::set<const model::ast::Node*>& visited);

}  // namespace kelvatrix::language::java::symbol
