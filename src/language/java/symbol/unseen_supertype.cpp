/*
 * Climbs the inheritance of a struct depth first and returns the name of the first parent that is
 * a TypeUnsupported. A type that does not resolve to a struct, or that inherits nothing, ends its
 * branch with an empty string, and the search goes on with the next parent.
 */
#include "language/java/symbol/unseen_supertype.h"

#include "model/ast/type_resolve.h"

namespace kelvatrix::language::java::symbol {

namespace mast = model::ast;

namespace {

std::string UnseenSupertypeBelow(const mast::Scope& scope, const mast::Ref<mast::Type>& type, int depth) {
  // The depth limit ends the climb when classes inherit from each other in a circle.
  if (depth > 32) return "";
  auto [cls, err] = mast::ResolveStruct(scope, type);
  if (err || !cls || !cls->Inherits) return "";
  for (const auto& parent : *cls->Inherits) {
    // A parent may be wrapped as an instance or a pointer, so both are taken off to see the type
    // beneath. The recursion still gets the parent as it was.
    mast::Ref<mast::Type> named = parent;
    if (auto instance = mast::As<mast::TypeGenericInstance>(named)) named = instance->Type;
    if (auto pointer = mast::As<mast::TypePointer>(named)) named = pointer->Type;
    if (auto unsupported = mast::As<mast::TypeUnsupported>(named)) return unsupported->Name;
    if (std::string above = UnseenSupertypeBelow(scope, parent, depth + 1); !above.empty()) return above;
  }
  return "";
}

}  // namespace

std::string UnseenSupertype(const mast::Scope& scope, const mast::Ref<mast::Type>& type) {
  return UnseenSupertypeBelow(scope, type, 0);
}

}  // namespace kelvatrix::language::java::symbol
