// Verification, type inference and the result type of binary expressions. Folding is
// in expression_folding.cpp.

#include <algorithm>
#include <array>

#include "model/ast/expression_support.h"
#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/ast/type_relations.h"
#include "model/ast/verify.h"

namespace kelvatrix::model::ast {

using detail::Fail;
using detail::Self;

namespace {

// These operators give a boolean result, and CheckPrimitiveOperator admits them on bool operands.
constexpr std::array<std::string_view, 10> kOverflowPredicates{
    "add_no_of",   "sub_no_uf",   "mul_no_of",   "add_s_no_of", "add_s_no_uf",
    "sub_s_no_of", "sub_s_no_uf", "mul_s_no_of", "mul_s_no_uf", "div_s_no_of",
};

template <std::size_t N>
bool OneOf(std::string_view op, const std::array<std::string_view, N>& ops) {
  return std::find(ops.begin(), ops.end(), op) != ops.end();
}
// Serves the braced lists written at the call. The template above cannot deduce N from such a
// list.
bool OneOf(std::string_view op, std::initializer_list<std::string_view> ops) {
  return std::find(ops.begin(), ops.end(), op) != ops.end();
}

bool IsOverflowPredicate(std::string_view op) { return OneOf(op, kOverflowPredicates); }

// ExpressionType asks this before it looks at the operands, so these operators are boolean even
// when an operand's type cannot be found.
bool YieldsBoolean(std::string_view op) {
  return IsComparisonOperator(op) || IsOverflowPredicate(op) ||
         OneOf(op, {"&&", "||", "exists-key", "has-prefix", "has-suffix"});
}

bool IsEquality(std::string_view op) { return op == "==" || op == "!="; }

// The rune a string's UTF-8 bytes encode at a byte index, and its width in bytes.
bool IsRuneDecoding(std::string_view op) { return op == "rune-at" || op == "rune-width"; }

// The operands differ in type by design, a string on the left and an integer on the right, so they
// are checked one by one here and never compared with each other. Both are resolved first, so an
// alias of string or of an integer type is accepted.
Error VerifyRuneDecoding(Scope& scope, ExpressionBinary& n, const Ref<Type>& tx, const Ref<Type>& ty) {
  auto [text, err1] = resolve(scope, tx, kAliasesAndVariadic);
  if (err1) return Fail(err1, n);
  auto [index, err2] = resolve(scope, ty, kAliasesAndVariadic);
  if (err2) return Fail(err2, n);
  auto s = As<TypePrimitive>(text);
  auto i = As<TypePrimitive>(index);
  if (!s || s->Kind != "string" || !i || !i->IsIntegral()) return Fail(ErrUnsupportedOperator, n);
  return nullptr;
}

// Which operators a primitive kind admits; an unknown kind admits none.
Error CheckPrimitiveOperator(ExpressionBinary& n, const TypePrimitive& p) {
  const std::string& op = n.Operator;
  bool ok;
  if (p.Kind == "int" || p.Kind == "char") {
    ok = IsArithmeticOperator(op) || IsLogicalOperator(op) || IsComparisonOperator(op);
  } else if (p.Kind == "float") {
    // Unlike int and char, floats do not get the operators of IsLogicalOperator.
    ok = IsArithmeticOperator(op) || IsComparisonOperator(op);
  } else if (p.Kind == "bool") {
    ok = OneOf(op, {"&&", "||", "^", "==", "!="}) || IsOverflowPredicate(op);
  } else if (p.Kind == "string") {
    ok = OneOf(op, {"+", "==", "!=", "has-prefix", "has-suffix"});
  } else {
    // An unknown kind is reported as an unsupported type, whatever the operator, so the error
    // points at the operand.
    return Fail(ErrUnsupportedType, n);
  }
  return ok ? nullptr : Fail(ErrUnsupportedOperator, n);
}

// The operator against the left operand's type (and, for the few cases that need
// it, the right one).
Error CheckOperatorForType(ExpressionBinary& n, const Ref<Type>& left, const Ref<Type>& right) {
  const std::string& op = n.Operator;
  if (auto p = As<TypePrimitive>(left)) return CheckPrimitiveOperator(n, *p);
  if (auto a = As<TypeArray>(left)) {
    if (!IsEquality(op)) return Fail(ErrUnsupportedOperator, n);
    // Arrays compare only with nil, and only dynamic ones can be nil.
    if (a->Size != 0 || right) return Fail(ErrUnsupportedType, n);
    return nullptr;
  }
  if (auto m = As<TypeMap>(left)) {
    // A null right type stands for nil, as with arrays: comparing a map with nil passes, comparing
    // two maps does not.
    if (IsEquality(op)) return right ? Fail(ErrUnsupportedType, n) : nullptr;
    // The map is on the left and the key on the right, so the right type is held against the map's
    // key type and not against the map.
    if (op == "exists-key") return detail::SameType(right, m->KeyType) ? nullptr : Fail(ErrNotTheSameType, n);
    return Fail(ErrUnsupportedOperator, n);
  }
  // A type parameter's value is a reference: it compares by identity.
  if (IsA<TypeEnum>(*left) || IsA<TypePointer>(*left) || IsA<TypeGenericParameter>(*left)) {
    return IsEquality(op) ? nullptr : Fail(ErrUnsupportedOperator, n);
  }
  if (auto s = As<TypeStruct>(left)) {
    // Among structs only interfaces can be compared. Another struct is refused as a node, before
    // the operator is looked at.
    if (!s->IsInterface()) return Fail(ErrUnsupportedNode, n);
    return IsEquality(op) ? nullptr : Fail(ErrUnsupportedOperator, n);
  }
  // An operand of unsupported type passes with whatever operator it has.
  if (IsA<TypeUnsupported>(*left)) return nullptr;
  return NewInternalError(ErrUnsupportedNode, detail::PairOf(Self(n), left));
}

}  // namespace

// The order matters. Missing parts are refused first because later steps use both operands.
// Assignment, rune decoding and exists-key then leave the common path, since their operands follow
// other rules than two values of compatible type. What remains must have compatible types before
// the operator is checked against the left one.
Error ExpressionBinary::Verify(Scope& scope) {
  if (Operator.empty()) return Fail(ErrUnknownOperator, *this);
  if (!X || !Y) return Fail(ErrMissingExpression, *this);
  if (Error err = VerifyExpressionIsNotVariable(Self(*this))) return err;
  if (Error err = VerifyCallForExpression(scope, X)) return Fail(err, *this);
  if (Error err = VerifyCallForExpression(scope, Y)) return Fail(err, *this);
  if (Operator == "=") return VerifyAssignment(scope, Self(*this), X, Y);

  auto [tx, errX] = ExpressionTypeOf(scope, X);
  if (errX) return errX;
  auto [ty, errY] = ExpressionTypeOf(scope, Y);
  if (errY) return errY;

  if (IsRuneDecoding(Operator)) return VerifyRuneDecoding(scope, *this, tx, ty);
  Ref<Type> left, right;
  // A map and its key are not expected to agree in type, so both sides are only resolved here.
  // CheckOperatorForType compares the key.
  if (Operator == "exists-key") {
    auto [rx, err1] = resolve(scope, tx, kAliasesAndVariadic);
    if (err1) return Fail(err1, *this);
    auto [ry, err2] = resolve(scope, ty, kAliasesAndVariadic);
    if (err2) return Fail(err2, *this);
    left = rx;
    right = ry;
  } else {
    auto c = VerifyCompatibilityOfUnresolvedTypes(scope, tx, ty);
    if (c.err) return Fail(c.err, *this);
    left = c.rx;
    right = c.ry;
  }
  // Without a left type there is nothing to check the operator against, and the expression passes.
  if (!left) return nullptr;
  return CheckOperatorForType(*this, left, right);
}

// Lets the callback choose one type from the operand types and writes it into the literals on both
// sides. In i + 1 with i of type int64, the left type is the expected one and the unsized 1 can
// take it.
Error ExpressionBinary::InferType(Scope& scope, const InferZeroSizeTypeFn& inferZeroSizeType) {
  if (IsRuneDecoding(Operator)) return nullptr;  // a string and an index: nothing to reconcile
  auto [tx, errX] = ExpressionTypeOf(scope, X);
  if (errX) return errX;
  auto [ty, errY] = ExpressionTypeOf(scope, Y);
  if (errY) return errY;
  Ref<Type> expected = tx;
  bool typeX = true;
  if (Operator == "exists-key") {
    auto m = As<TypeMap>(tx);
    // Anything but a map ends the inference without an error, as the operator itself is checked in
    // Verify.
    if (!m) return nullptr;
    expected = m->KeyType;
    // Only the key may be retyped. The inferred type is the key's and would be wrong for the map
    // on the left.
    typeX = false;
  }
  auto inferred = inferZeroSizeType(scope, *this, expected, ty);
  if (inferred.err) return inferred.err;
  if (!inferred.type) return nullptr;
  if (typeX) {
    if (Error err = SetLiteralTypes(scope, X, inferred.type)) return err;
  }
  return SetLiteralTypes(scope, Y, inferred.type);
}

TypeResult ExpressionBinary::ExpressionType(Scope& scope) {
  if (YieldsBoolean(Operator)) return {TypeBoolean, nullptr};
  auto [tx, errX] = ExpressionTypeOf(scope, X);
  if (errX) return {nullptr, errX};
  auto [ty, errY] = ExpressionTypeOf(scope, Y);
  if (errY) return {nullptr, errY};
  // The left operand alone decides the type of a shift, so a named type on the right does not win
  // here as it would below.
  if (IsShiftOperator(Operator)) return {tx, nullptr};
  if (Operator == "rune-at") return {TypeCharacter32, nullptr};
  // The width takes the type of the index, so the two can be added without a conversion.
  if (Operator == "rune-width") return {ty, nullptr};
  // A named type wins over a primitive literal on either side.
  if (ty && IsA<TypePrimitive>(*ty)) return {tx, nullptr};
  return {ty, nullptr};
}

}  // namespace kelvatrix::model::ast
