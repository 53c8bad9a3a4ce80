// Member selection and the string searches and replacements: verification, type
// inference of positions and counts, and result types. None of them is folded.

#include "model/ast/expression_support.h"
#include "model/ast/expression_type.h"
#include "model/ast/type_relations.h"
#include "model/ast/verify.h"

namespace kelvatrix::model::ast {

using detail::Fail;
using detail::Self;

namespace {

// Runs `body` with the instance's type parameters bound, and unbinds them on every
// way out, a crash included.
template <class F>
TypeResult WithInstanceBound(Scope& scope, TypeGenericInstance& g, F&& body) {
  // The count at entry is the reference for both ways out, as the body may open levels of its own.
  int64_t atEntry = scope.CurrentScopeLevel();
  if (Error err = g.ScopeVisit(scope)) return {nullptr, err};
  TypeResult out;
  try {
    out = body();
  } catch (...) {
    // A crash can leave the body's levels open above the instance's own, so ScopeExit alone could
    // remove the wrong one. Going back to the remembered count drops them all before the crash
    // travels on.
    scope.PopToScopeLevel(atEntry);
    throw;
  }
  g.ScopeExit(scope);
  // ScopeExit closes what ScopeVisit opened; anything still above the entry count is removed here.
  // The check skips the call when the count already matches.
  if (scope.CurrentScopeLevel() > atEntry) scope.PopToScopeLevel(atEntry);
  return out;
}

// Generic parameters below the root become references to their names, so that the
// names bound by an instance resolve through the scope later.
Error ReplaceGenericParameters(const Ref<Type>& t) {
  if (!t) return nullptr;
  // Swap works on t in place, so the caller goes on using the same root. In a pointer to parameter
  // T, for example, the pointer stays and T becomes a reference named "T". An empty answer keeps
  // the child as it is.
  return t->Swap(nullptr, true, [](Scope*, Node& child) -> SwapAnswer {
    if (auto p = As<TypeGenericParameter>(child)) return {MakeNode<TypeReference>(p->Name), nullptr};
    return {};
  });
}

// Whether a method that the select names exists for the element's type.
Error VerifySelectedMethod(Scope& scope, ExpressionSelect& n, const Ref<Type>& elementType, bool isInterface) {
  // The method counts if its receiver is the element's type itself, a type it inherits from or,
  // for a class, an interface it implements. The tests run in that order and stop at the first
  // match.
  auto lookup = scope.GetFunctionWithEffectiveReceiver(Self(n));
  if (lookup.err) return Fail(lookup.err, n);
  // A function without a receiver is no method, so it is refused just like a name that was not
  // found.
  if (!lookup.function || !lookup.function->Receiver) return Fail(ErrUnknownFunction, n);
  const auto& receiverType = lookup.function->Receiver->Type;
  if (detail::SameType(receiverType, elementType)) return nullptr;
  auto [inherits, err] = Inherits(scope, elementType, receiverType);
  if (err) return err;
  if (inherits) return nullptr;
  // An interface element stops here, since for it only its own methods and inherited ones count.
  if (isInterface) return Fail(ErrUnknownFunction, n);
  auto [implements, errImplements] = Implements(scope, elementType, receiverType);
  if (errImplements) return errImplements;
  return implements ? nullptr : Fail(ErrUnknownFunction, n);
}

}  // namespace

Error ExpressionSelect::Verify(Scope& scope) {
  if (!Element) return Fail(ErrMissingExpression, *this);
  if (Selector.empty()) return Fail(ErrUnsupportedSelectOperator, *this);
  if (Error err = VerifyExpressionIsNotVariable(Self(*this))) return err;
  auto [elementType, err] = ExpressionTypeOf(scope, Element);
  if (err) return err;
  // The resolved type only decides which kind of element this is. The receiver comparisons below
  // use elementType as it was before this step.
  auto [resolved, errResolve] = resolve(scope, elementType, kPointersAndVariadic);
  if (errResolve) return Fail(errResolve, *this);
  // An alias has no fields to select, so only a method will do, and its receiver must be exactly
  // the element's type. Inheritance and interfaces are not consulted, unlike for a class.
  if (As<TypeAlias>(resolved)) {
    auto lookup = scope.GetFunctionWithEffectiveReceiver(Self(*this));
    if (lookup.err) return Fail(lookup.err, *this);
    if (!lookup.function || !lookup.function->Receiver ||
        !detail::SameType(lookup.function->Receiver->Type, elementType)) {
      return Fail(ErrUnknownFunction, *this);
    }
    return nullptr;
  }
  if (auto s = As<TypeStruct>(resolved)) {
    // A field of that name settles the matter for a class, so a method is looked up only when
    // there is none. For an interface the field test is skipped altogether.
    if (!s->IsInterface() && s->Field(scope, Selector)) return nullptr;
    return VerifySelectedMethod(scope, *this, elementType, s->IsInterface());
  }
  // For a generic instance the selector is not examined here. A name that is no field shows up as
  // ErrUnknownSelector when ExpressionType binds the instance and looks for it.
  if (resolved && IsA<TypeGenericInstance>(*resolved)) return nullptr;
  return NewInternalError(ErrUnsupportedSelectOperator, resolved);
}

// Only fields are given a type. A select that Verify accepted because it names a method of a class
// ends here with ErrUnknownSelector.
TypeResult ExpressionSelect::ExpressionType(Scope& scope) {
  auto [elementType, err] = ExpressionTypeOf(scope, Element);
  if (err) return {nullptr, err};
  auto [resolved, errResolve] = resolve(scope, elementType, kPointersAndVariadic);
  if (errResolve) return {nullptr, errResolve};
  if (auto s = As<TypeStruct>(resolved)) {
    auto field = s->Field(scope, Selector);
    if (!field) return {nullptr, Fail(ErrUnknownSelector, *this)};
    return {field->Type, nullptr};
  }
  if (auto g = As<TypeGenericInstance>(resolved)) {
    // The field's type may mention the class's type parameters, so the class, the field and its
    // type are all resolved while the arguments are bound. For a field that points to T, the T has
    // to be found in the scope before the binding is undone.
    return WithInstanceBound(scope, *g, [&]() -> TypeResult {
      auto [base, errBase] = resolve(scope, g->Type, kPointersAndVariadic);
      if (errBase) return {nullptr, NewInternalError(errBase, g->Type)};
      auto s = As<TypeStruct>(base);
      if (!s) return {nullptr, NewInternalError(ErrNotATypeStruct, g)};
      auto field = s->Field(scope, Selector);
      if (!field) return {nullptr, Fail(ErrUnknownSelector, *this)};
      auto [typ, errNested] = resolveNested(scope, field->Type, kNestedAsReferences);
      if (errNested) return {nullptr, errNested};
      // This has to come last, on the resolved type that is about to be returned. It leaves names
      // in place of parameters, which a later walk can bind again.
      if (Error e = ReplaceGenericParameters(typ)) return {nullptr, e};
      return {typ, nullptr};
    });
  }
  return {nullptr, NewInternalError(ErrUnsupportedSelectOperator, resolved)};
}

Error ExpressionIndexOf::Verify(Scope& scope) {
  if (!Element || !Search) return Fail(ErrMissingExpression, *this);
  if (Error err = VerifyExpressionIsNotVariable(Self(*this))) return err;
  // Offset is optional and may be null in this list, so VerifyCallForExpression has to accept a
  // null operand.
  for (const auto& operand : {Element, Search, Offset}) {
    if (Error err = VerifyCallForExpression(scope, operand)) return Fail(err, *this);
  }
  auto [elementType, err] = ExpressionTypeOf(scope, Element);
  if (err) return err;
  if (!detail::IsPrimitiveOfKind(elementType, "string")) return Fail(ErrUnsupportedOperand, *this);
  auto [search, errSearch] = ExpressionPrimitiveType(scope, Search);
  if (errSearch) return Fail(errSearch, *this);
  // A text to search for must have the very string type of the element, while a char is accepted
  // whatever the string type. Everything else, a search without a primitive type included, is an
  // unsupported operand.
  if (search && search->Kind == "string") {
    if (!detail::SameType(search, elementType)) return Fail(ErrNotTheSameType, *this);
  } else if (!search || search->Kind != "char") {
    return Fail(ErrUnsupportedOperand, *this);
  }
  if (!Offset) return nullptr;
  auto [offset, errOffset] = ExpressionTypeOf(scope, Offset);
  if (errOffset) return Fail(errOffset, *this);
  // The cast is used without a null test because the element was checked to be a string primitive
  // above.
  auto [length, errLength] = As<TypePrimitive>(elementType)->StringSize();
  if (errLength) return errLength;
  // The offset must have exactly the string's length type, with no widening: if that type had 32
  // bits, a 64-bit offset would be refused.
  return detail::SameType(offset, length) ? nullptr : Fail(ErrNotTheSameIndexType, *this);
}

namespace {
// Gives the literals of a position or count the length type of the string searched.
Error InferStringPosition(Scope& scope, Node& n, const Ref<Expression>& element, const Ref<Expression>& position,
                          const InferZeroSizeTypeFn& inferZeroSizeType) {
  auto [elementType, err] = ExpressionTypeOf(scope, element);
  if (err) return err;
  // Inference can run before verification, so an element that is no string is passed over without
  // an error and left for Verify to report.
  if (!detail::IsPrimitiveOfKind(elementType, "string")) return nullptr;
  auto [length, errLength] = As<TypePrimitive>(elementType)->StringSize();
  if (errLength) return errLength;
  auto [typ, errType] = ExpressionTypeOf(scope, position);
  if (errType) return errType;
  // A position that has no type yet gives nothing to infer from. This and the null result below
  // both mean "leave the literals alone", not failure.
  if (!typ) return nullptr;
  auto inferred = inferZeroSizeType(scope, n, length, typ);
  if (inferred.err) return inferred.err;
  if (!inferred.type) return nullptr;
  return SetLiteralTypes(scope, position, inferred.type);
}
}  // namespace

Error ExpressionIndexOf::InferType(Scope& scope, const InferZeroSizeTypeFn& inferZeroSizeType) {
  // Without an offset there is no literal to give a type to.
  if (!Offset) return nullptr;
  return InferStringPosition(scope, *this, Element, Offset, inferZeroSizeType);
}

TypeResult ExpressionIndexOf::ExpressionType(Scope& scope) {
  auto [t, err] = ResolveExpressionType(scope, Element);
  if (err) return {nullptr, Fail(err, *this)};
  if (auto p = As<TypePrimitive>(t)) {
    // The position found has the length type of the string searched, which is the type Verify
    // demands of Offset. A result can thus serve as the offset of a further search in the same
    // string.
    auto [length, errLength] = p->StringSize();
    return {length, errLength};
  }
  return {nullptr, NewInternalError(ErrUnsupportedOperand, Element)};
}

Error ExpressionReplace::Verify(Scope& scope) {
  if (!Element || !Old || !New || !Count) return Fail(ErrMissingExpression, *this);
  if (Error err = VerifyExpressionIsNotVariable(Self(*this))) return err;
  // All four operands are required, so unlike the optional offset of the index search none can be
  // null here.
  for (const auto& operand : {Element, Old, New, Count}) {
    if (Error err = VerifyCallForExpression(scope, operand)) return Fail(err, *this);
  }
  auto [oldType, errOld] = ResolveExpressionType(scope, Old);
  if (errOld) return Fail(errOld, *this);
  auto [newType, errNew] = ResolveExpressionType(scope, New);
  if (errNew) return Fail(errNew, *this);
  // Old and New must agree before either is compared with the element. The later test can then
  // look at Old alone and still hold for both.
  if (!detail::SameType(oldType, newType)) return Fail(ErrNotTheSameType, *this);
  auto [countType, errCount] = ResolveExpressionType(scope, Count);
  if (errCount) return Fail(errCount, *this);
  // Testing for an integer first keeps two mistakes apart: a text as count gives
  // ErrNotAnIntegerValue, while an integer of the wrong size passes here and gives
  // ErrNotTheSameIndexType at the end.
  if (!detail::IsPrimitiveOfKind(countType, "int")) return Fail(ErrNotAnIntegerValue, *this);
  auto [elementType, err] = ExpressionTypeOf(scope, Element);
  if (err) return err;
  // A char for a char, or a text for a text of the element's own string type.
  const bool chars = detail::IsPrimitiveOfKind(oldType, "char");
  // With chars the string type of the element does not matter. With texts, Old must have the
  // element's own string type, so two texts of another string type agree with each other and still
  // fail here.
  if (!detail::IsPrimitiveOfKind(elementType, "string") || (!chars && !detail::SameType(oldType, elementType))) {
    return Fail(ErrUnsupportedType, *this);
  }
  auto [length, errLength] = As<TypePrimitive>(elementType)->StringSize();
  if (errLength) return errLength;
  return detail::SameType(countType, length) ? nullptr : Fail(ErrNotTheSameIndexType, *this);
}

Error ExpressionReplace::InferType(Scope& scope, const InferZeroSizeTypeFn& inferZeroSizeType) {
  // The count gets the same length type as an offset would, which is the type Verify compares it
  // with.
  return InferStringPosition(scope, *this, Element, Count, inferZeroSizeType);
}

TypeResult ExpressionReplace::ExpressionType(Scope& scope) {
  // The result keeps the element's type as it stands, without resolving it first, whereas the
  // index search resolves the element to get at its length type.
  auto [t, err] = ExpressionTypeOf(scope, Element);
  if (err) return {nullptr, Fail(err, *this)};
  return {t, nullptr};
}

}  // namespace kelvatrix::model::ast
