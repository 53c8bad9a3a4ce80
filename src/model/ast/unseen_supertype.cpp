/*
 * Climbs from a class through its parents, depth first, and returns the name of the first
 * unsupported type it meets.
 */
#include "model/ast/unseen_supertype.h"

#include "model/ast/type_resolve.h"

namespace kelvatrix::model::ast {

namespace {

// Deeper than any real hierarchy; a broken tree that loops ends here.
constexpr int kMaxDepth = 32;

std::string UnseenAbove(const Scope& scope, const Ref<Type>& type, int depth) {
  if (depth > kMaxDepth) return "";
  auto [cls, err] = ResolveStruct(scope, type);
  // A type that cannot be resolved to a class ends this branch quietly; the error is dropped.
  if (err || !cls || !cls->Inherits) return "";
  for (const auto& parent : *cls->Inherits) {
    Ref<Type> named = parent;
    // The instance comes off before the pointer, so a parent wrapped in both is still recognised.
    if (auto instance = As<TypeGenericInstance>(named)) named = instance->Type;
    if (auto pointer = As<TypePointer>(named)) named = pointer->Type;
    if (auto unsupported = As<TypeUnsupported>(named)) return unsupported->Name;
    if (std::string above = UnseenAbove(scope, parent, depth + 1); !above.empty()) return above;
  }
  return "";
}

}  // namespace

std::string UnseenSupertype(const Scope& scope, const Ref<Type>& type) { return UnseenAbove(scope, type, 0); }

}  // namespace kelvatrix::model::ast
