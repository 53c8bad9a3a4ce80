/*
 * Compares the element types of two unsized arrays, first as written and then resolved in the
 * scope, and passes on an error from either resolution.
 */
#include "symbolicexecution/array_casts.h"

#include "model/ast/type_resolve.h"

namespace kelvatrix::symbolicexecution {

namespace ast = model::ast;

std::pair<bool, Error> IsArrayOfOtherElements(const ast::Scope& scope, const ast::Ref<ast::Type>& from,
                                              const ast::Ref<ast::Type>& to) {
  auto source = ast::As<ast::TypeArray>(from);
  auto target = ast::As<ast::TypeArray>(to);
  if (!source || !target || source->Size != 0 || target->Size != 0) return {false, nullptr};
  // Element types equal as written settle the answer without resolving, which could fail.
  if (ast::CompareNodes(source->Type.raw(), target->Type.raw()) == 0) return {false, nullptr};
  auto [sourceElement, serr] = ast::Resolve(scope, source->Type);
  if (serr) return {false, serr};
  auto [targetElement, terr] = ast::Resolve(scope, target->Type);
  if (terr) return {false, terr};
  // With T bound to Object both sides resolve to Object, giving false.
  return {ast::CompareNodes(sourceElement.raw(), targetElement.raw()) != 0, nullptr};
}

}  // namespace kelvatrix::symbolicexecution
