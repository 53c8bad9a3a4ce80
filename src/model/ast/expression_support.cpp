#include "model/ast/expression_support.h"

#include "model/ast/predefined.h"

namespace kelvatrix::model::ast::detail {

std::pair<Ref<TypePrimitive>, Error> StringLengthType(const Ref<Node>& t) {
  auto p = As<TypePrimitive>(t);
  if (!p || p->Kind != "string") return {nullptr, NewInternalError(ErrNotAStringType, t)};
  switch (p->Size & 0x0F) {
    case 5:
      return {TypeInteger32, nullptr};
    case 6:
      return {TypeInteger64, nullptr};
    default:
      return {nullptr, NewInternalError(ErrUnsupportedTypeSize, t)};
  }
}

TypeResult getIndexType(const Ref<Type>& t) {
  if (auto a = As<TypeArray>(t)) return {a->IndexType, nullptr};
  if (auto m = As<TypeMap>(t)) return {m->KeyType, nullptr};
  if (auto p = As<TypePrimitive>(t)) {
    auto [size, err] = StringLengthType(p);
    return {size, err};
  }
  return {nullptr, NewInternalError(ErrUnsupportedIndexOperator, t)};
}

}  // namespace kelvatrix::model::ast::detail
