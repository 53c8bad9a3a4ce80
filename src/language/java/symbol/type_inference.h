#pragma once

// Type arguments implied by types: what a generic method's or a diamond creation's
// type parameter is, given the types of the values passed to it or the type its
// result is given to, for the forms Java programs write most.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::symbol {

/// The arguments of `cls`'s type parameters under which it is, or is below, `target`
/// with `targetArguments`: none when it is not below `target`, a null entry for a
/// parameter that the target leaves open. Each class is searched once, so a cyclic
/// hierarchy in a broken project ends.
std::optional<std::vector<model::ast::Ref<model::ast::Type>>> ArgumentsBelow(
    const model::ast::Scope& scope, const model::ast::Ref<model::ast::TypeStruct>& cls,
    const model::ast::Ref<model::ast::TypeStruct>& target,
    const std::vector<model::ast::Ref<model::ast::Type>>& targetArguments, std::set<std::string>& searched, Error& err);

/// Whether `type` names one of `names` (type parameters), anywhere inside it.
bool MentionsAny(const model::ast::Ref<model::ast::Type>& type, const std::set<std::string>& names, int depth = 0);

/// The type that the type parameter `name` stands for when a value of type `actual`
/// is given where `declared` is written (`ToIntFunction<T>` given a
/// `ToIntFunction<String>` makes T String, also through the actual class's supertypes);
/// null when nothing is implied. The bare parameter is left to the caller.
model::ast::Ref<model::ast::Type> ImpliedByArgument(const model::ast::Scope& scope,
                                                    const model::ast::Ref<model::ast::Type>& declared,
                                                    const model::ast::Ref<model::ast::Type>& actual,
                                                    const std::string& name, Error& err);

/// The type that `name` stands for when a result of the declared type is given to a
/// slot of type `target` (`Comparator<T>` to a `Comparator<String>`, `ArrayList<E>` to
/// a `List<String>`); null when nothing is implied (a wildcard, a primitive target).
model::ast::Ref<model::ast::Type> ImpliedByTarget(const model::ast::Scope& scope,
                                                  const model::ast::Ref<model::ast::Type>& declared,
                                                  const model::ast::Ref<model::ast::Type>& target,
                                                  const std::string& name, Error& err);

}  // namespace kelvatrix::language::java::symbol
