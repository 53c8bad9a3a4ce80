/*
 * Answers questions about single type nodes that need no scope: the largest value of an integral
 * primitive, the length type of a string, the element type of a variadic parameter, a copy of an
 * alias, and a name clash in a list. Each check made here fails with an internal error that
 * carries the node at fault, and the other half of the result is then null.
 */
#include "model/ast/type_operations.h"

#include <set>

#include "mathutil/big_int.h"
#include "mathutil/characters.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast {

namespace {
// The node itself as a counted reference, for results and error data.
template <class T>
Ref<T> Shared(const T& node) {
  return Ref<T>::FromNode(const_cast<T*>(&node));
}
}  // namespace

std::pair<Ref<Literal>, Error> TypePrimitive::MaxValue() const {
  auto self = Shared(*this);
  if (!IsIntegral()) return {nullptr, NewInternalError(ErrUnsupportedType, self)};
  // An unsized int or char has no largest value, and a signed one would leave no valid exponent
  // below.
  if (Size == 0) return {nullptr, NewInternalError(ErrUnsupportedTypeSize, self)};
  // A signed type gives up one bit for the sign: size 8 gives 2^7 - 1 = 127 signed and 2^8 - 1 =
  // 255 unsigned.
  mathutil::BigInt max = mathutil::BigInt::Pow2(Unsigned ? Size : Size - 1u) - 1;
  // The largest 32-bit character is no code point: it stays a number, the form the
  // character literals take for every value that can't be quoted.
  if (Kind == "int" || max > mathutil::BigInt(0x10FFFF)) return {MakeNode<Literal>(self, max.Text(10)), nullptr};
  auto [text, err] = mathutil::BigIntToQuotedCharacter(max, Size, !Unsigned);
  if (err) return {nullptr, err};
  return {MakeNode<Literal>(self, text), nullptr};
}

std::pair<Ref<TypePrimitive>, Error> TypePrimitive::StringSize() const {
  auto self = Shared(*this);
  if (Kind != "string") return {nullptr, NewInternalError(ErrNotAStringType, self)};
  // Only the low four bits choose the length type, so a size of 0x16 counts as 6 and gives the
  // 64-bit integer.
  switch (Size & 0x0F) {
    case 5:
      return {TypeInteger32, nullptr};
    case 6:
      return {TypeInteger64, nullptr};
    default:
      return {nullptr, NewInternalError(ErrUnsupportedTypeSize, self)};
  }
}

std::pair<Ref<Type>, Error> TypeVariadicParameter::VariadicElementType() const {
  auto array = As<TypeArray>(Type);
  if (!array) return {nullptr, NewInternalError(ErrUnsupportedType, Shared(*this))};
  return {array->Type, nullptr};
}

Ref<TypeAlias> TypeAlias::Clone() const {
  auto c = MakeNode<TypeAlias>();
  c->Name = Name;
  // The type node is shared with the clone; fields not assigned here keep the defaults of a new
  // node.
  c->Type = Type;
  c->Functions = Functions;
  return c;
}

Error CheckForTypeNamedDuplicates(const List<Ref<TypeNamed>>& types) {
  if (!types) return nullptr;
  std::set<std::string> seen;
  for (const auto& t : *types) {
    // Null entries are skipped, and a failed insert means that the name was seen before.
    if (t && !seen.insert(t->TypeName()).second) return NewInternalError(ErrDuplicateEntry, t);
  }
  return nullptr;
}

}  // namespace kelvatrix::model::ast
