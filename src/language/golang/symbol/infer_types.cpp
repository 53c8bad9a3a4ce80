/*
 * Reconciles the two types met at a node by Go's rules for untyped constants; a primitive type of
 * Size 0 counts as still untyped. Shifts and index expressions are dealt with first, and their
 * operands may be rewritten in place. The general reconciliation then runs on the outcome, and a
 * declaration or switch that is still left with an untyped constant gets its default type. An
 * error in one step ends the call before the next.
 */
#include "language/golang/symbol/infer_types.h"

#include "language/golang/ast/predeclared.h"
#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::symbol {

namespace mast = ::kelvatrix::model::ast;
namespace goast = ::kelvatrix::language::golang::ast;
using mast::MakeNode;
using mast::Ref;

namespace {

mast::InferredType failed(Error err) { return {nullptr, std::move(err)}; }

// The error goes out through `err`, to be checked before the result is used. A null expression
// gives a null type and leaves `err` untouched.
Ref<mast::Type> expressionType(mast::Scope& scope, const Ref<mast::Expression>& e, Error& err) {
  if (!e) return nullptr;
  auto [t, e2] = e->ExpressionType(scope);
  err = e2;
  return t;
}

/// Shifts: an untyped count becomes uint, and a count of another type than the left
/// operand is cast to it. Gives the type to reconcile with in place of `y`.
std::pair<Ref<mast::Type>, Error> inferShift(mast::Scope& scope, mast::ExpressionBinary& shift,
                                             const Ref<mast::Type>& y) {
  Error err;
  Ref<mast::Type> left = expressionType(scope, shift.X, err);
  if (err) return {nullptr, err};
  Ref<mast::Type> right = expressionType(scope, shift.Y, err);
  if (err) return {nullptr, err};
  // The resolved type serves only to test for an integer; `right` keeps the type as written for
  // the comparison with the left operand.
  auto [resolved, rerr] = mast::ResolveReferencesAndAliases(scope, right);
  if (rerr) return {nullptr, rerr};
  auto primitive = mast::As<mast::TypePrimitive>(resolved);
  Ref<mast::Node> self = mast::As<mast::Node>(shift);
  if (!primitive || !primitive->IsIntegral()) return {nullptr, NewInternalError(ErrUnsupportedType, reflect::Any(self))};
  if (primitive->Size == 0) {
    if (Error e = mast::SetLiteralTypes(scope, shift.Y, goast::TypeUInt())) {
      return {nullptr, NewInternalError(e, reflect::Any(self))};
    }
    right = goast::TypeUInt();
  }
  // With an int64 x, the count in x << 1 first becomes uint, then differs from int64 and is
  // wrapped in a cast. Giving back `left` in place of `y` makes both sides agree in the
  // reconciliation that follows.
  if (left && left->Compare(right.raw()) != 0) {
    auto cast = MakeNode<mast::ExpressionCast>();
    cast->X = shift.Y;
    cast->Type = left;
    shift.Y = cast;
    return {left, nullptr};
  }
  return {y, nullptr};
}

/// Index expressions: an untyped constant index takes the map's key type, else int.
Error inferIndex(mast::Scope& scope, mast::ExpressionIndex& index) {
  Error err;
  Ref<mast::Type> indexType = expressionType(scope, index.Index, err);
  if (err) return err;
  auto primitive = mast::As<mast::TypePrimitive>(indexType);
  // Typed indices and constants of other kinds, such as string keys, are left as they are.
  if (!primitive || primitive->Kind != "int" || primitive->Size != 0) return nullptr;
  Ref<mast::Type> element = expressionType(scope, index.Element, err);
  if (err) return err;
  auto [resolved, rerr] = mast::ResolveReferencesAndAliases(scope, element);
  if (rerr) return rerr;
  Ref<mast::Type> target = goast::TypeInt();
  if (auto m = mast::As<mast::TypeMap>(resolved)) target = m->KeyType;
  // A key type that no literal can take (map[any]int) fails only this function.
  if (Error e = mast::SetLiteralTypes(scope, index.Index, target)) {
    return NewInternalError(e, reflect::Any(Ref<mast::Node>(mast::As<mast::Node>(index))));
  }
  return nullptr;
}

}  // namespace

mast::InferredType inferTypes(mast::Scope& scope, mast::Node& node, const Ref<mast::Type>& x,
                              const Ref<mast::Type>& y) {
  Ref<mast::Type> other = y;
  if (auto shift = mast::As<mast::ExpressionBinary>(node); shift && mast::IsShiftOperator(shift->Operator)) {
    auto [t, err] = inferShift(scope, *shift, y);
    if (err) return failed(err);
    other = t;
  } else if (auto index = mast::As<mast::ExpressionIndex>(node)) {
    if (Error e = inferIndex(scope, *index)) return failed(e);
  }
  auto reconciled = mast::InferZeroSizeType(scope, node, x, other);
  if (reconciled.err) return reconciled;
  // The reconciliation may give neither error nor type; `x` then decides about the default.
  Ref<mast::Type> t = reconciled.type ? reconciled.type : x;
  auto primitive = mast::As<mast::TypePrimitive>(t);
  // Elsewhere the constant stays untyped, so that it can still take its type from its
  // surroundings. Here nothing else will supply one: s := 0 becomes int, a rune constant a 32-bit
  // character, 1.5 a float64.
  if (primitive && primitive->Size == 0 &&
      (mast::IsA<mast::StatementDeclaration>(node) || mast::IsA<mast::StatementSwitch>(node))) {
    if (primitive->Kind == "int") return {goast::TypeInt(), nullptr};
    if (primitive->Kind == "char") return {mast::TypeCharacter32, nullptr};
    if (primitive->Kind == "float") return {mast::TypeFloat64, nullptr};
  }
  return reconciled;
}

}  // namespace kelvatrix::language::golang::symbol
