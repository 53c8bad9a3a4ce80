/*
 * Finds the type that indexes a value by trying array, map and primitive in turn; a primitive's
 * answer, error included, is StringSize's own.
 */
#include "model/ast/expression_support.h"

namespace kelvatrix::model::ast::detail {

TypeResult getIndexType(const Ref<Type>& t) {
  if (auto a = As<TypeArray>(t)) return {a->IndexType, nullptr};
  if (auto m = As<TypeMap>(t)) return {m->KeyType, nullptr};
  if (auto p = As<TypePrimitive>(t)) {
    auto [size, err] = p->StringSize();
    return {size, err};
  }
  return {nullptr, NewInternalError(ErrUnsupportedIndexOperator, t)};
}

}  // namespace kelvatrix::model::ast::detail
