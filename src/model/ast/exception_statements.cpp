// Verification of try statements, catch clauses and throws.

#include "model/ast/expression_support.h"
#include "model/ast/verify.h"

namespace kelvatrix::model::ast {

using detail::Fail;

Error Try::Verify(Scope&) {
  // An empty list counts as no catch, so without a finally block it reports the missing clause;
  // only with one does it reach the nil-if-empty check.
  bool hasCatch = Catch && !Catch->empty();
  if (!hasCatch && !Finally) return Fail(ErrMissingCatchOrFinally, *this);
  if (Catch && Catch->empty()) return Fail(ErrCatchShouldBeNilIfEmpty, *this);
  return nullptr;
}

Error Catch::Verify(Scope& scope) {
  if (!Exception || Exception->Name.empty()) return Fail(ErrMissingName, *this);
  if (!Types || Types->empty()) return Fail(ErrMissingType, *this);
  // Types was checked above, so it can be dereferenced; the first type that fails ends the loop.
  for (const auto& t : *Types) {
    if (Error err = VerifyTypeIsConcrete(scope, t)) return err;
  }
  return nullptr;
}

Error Throw::Verify(Scope&) {
  if (!Expression) return Fail(ErrMissingExpression, *this);
  return nullptr;
}

}  // namespace kelvatrix::model::ast
