/*
 * Verifies the elements of an expression list and supplies reflection descriptors for the two list
 * types, each built on the first request and then shared.
 */
#include "model/ast/node_list.h"

namespace kelvatrix::model::ast {

Error Expressions::Verify(Scope& scope) const {
  for (const auto& e : *this) {
    // An absent element is passed over, not reported as an error.
    if (!e) continue;
    if (Error err = e->Verify(scope)) return err;
  }
  return nullptr;
}

namespace {
template <class L, class E>
const reflect::Type* ListType(const char* name) {
  // Not freed: both callers keep the result in a function-local static.
  auto* t = new reflect::detail::SliceType<L, E, false>();
  t->pkgPath = "model/ast";
  t->pkgName = "ast";
  t->name = name;
  return t;
}
}  // namespace

const reflect::Type* Expressions::ReflectType() {
  static const reflect::Type* t = ListType<Expressions, Ref<Expression>>("Expressions");
  return t;
}

const reflect::Type* Types::ReflectType() {
  static const reflect::Type* t = ListType<Types, Ref<Type>>("Types");
  return t;
}

}  // namespace kelvatrix::model::ast
