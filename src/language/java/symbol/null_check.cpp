// The guard against null where a member of a value is used: "ensure_not_nil" around
// the value exactly when it may be null and no guard is known to hold already.

#include "language/java/symbol/transpiler.h"
#include "model/ast/expression_type.h"
#include "model/ast/type_relations.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

// The flag in the result is true only when a new guard was wrapped around the value; otherwise the
// expression comes back as it was given. Nilability is asked first, so a value that cannot be null
// skips the tests on its form.
Transpiler::NotNil Transpiler::ensureNotNil(const Ref<mast::Expression>& expression) {
  auto [type, err] = mast::ExpressionTypeOf(Scope(), expression);
  if (err) return {nullptr, false, err};
  auto [nilable, nerr] = mast::IsNilable(Scope(), type);
  if (nerr) return {nullptr, false, nerr};
  if (!nilable) return {expression, false, nullptr};
  if (auto call = mast::As<mast::Call>(expression)) {
    auto callee = Scope().GetFunctionWithEffectiveReceiver(call->Function);
    if (callee.err) return {nullptr, false, callee.err};
    // A constructor call yields a new object and needs no guard. Other calls, and those whose
    // callee is not found, fall through to the guard at the end.
    if (callee.function && callee.function->Modifier.Has(mast::ModifierConstructor)) return {expression, false, nullptr};
  } else if (auto unary = mast::As<mast::ExpressionUnary>(expression)) {
    // An address is not null, and an existing guard is not wrapped a second time.
    if (unary->Operator == "&" || unary->Operator == "ensure_not_nil") return {expression, false, nullptr};
  } else if (auto identifier = mast::As<mast::Identifier>(expression)) {
    if (identifier->Name == "this") return {expression, false, nullptr};
  } else if (mast::As<mast::Literal>(expression) || mast::As<mast::LiteralComposite>(expression)) {
    return {expression, false, nullptr};
  } else if (mast::As<mast::Nil>(expression)) {
    return {nullptr, false, NewInternalError(ErrUnexpectedNil, nodeData(expression))};
  }
  return {MakeNode<mast::ExpressionUnary>(std::string("ensure_not_nil"), expression), true, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
