// The arguments of calls of variadic Go functions: the variadic ones boxed into one
// slice literal, as Go passes them.

#include "language/golang/ast/predeclared.h"
#include "language/golang/symbol/go_type.h"
#include "language/golang/symbol/transpiler.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::symbol {

using goast::Field;
using mast::MakeNode;
using mast::Ref;

// With n declared parameters, the first n - 1 arguments pass through and the rest are boxed. For
// `f(a int, b ...int)` called as `f(1, 2, 3)`, n is 2, and the result is `1` followed by one
// composite literal holding `2` and `3`.
Handled<std::vector<Ref<mast::Expression>>> Transpiler::boxParametersForVariadic(
    const goast::TypeRecord& signature, const goast::Node& call, const std::vector<Ref<mast::Expression>>& arguments) {
  std::size_t n = signature.Params.size();
  if (n == 0) return {{}, NewInternalError(ErrMissingVariadicParameter, reflect::Any(signature.String))};
  // This must come before the copies below: with fewer than n - 1 arguments their iterators would
  // run past the end.
  if (arguments.size() < n - 1) return {{}, nodeError(ErrCallHasIncorrectAmountOfParameters, call)};
  std::vector<Ref<mast::Expression>> out(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(n - 1));
  std::vector<Ref<mast::Expression>> variadic(arguments.begin() + static_cast<std::ptrdiff_t>(n - 1), arguments.end());
  if (variadic.empty()) {
    // Go passes a nil slice when the variadic arguments are left out.
    out.push_back(MakeNode<mast::Nil>());
    return {std::move(out), nullptr};
  }
  // In `f(xs...)` the slice is handed over as it is, without boxing; a negative ellipsis position
  // means that the call has none.
  if (variadic.size() == 1 && call.Number(Field::CallExpr_Ellipsis) >= 0) {
    out.push_back(variadic.front());
    return {std::move(out), nullptr};
  }
  // The slice takes the type that the type checker records for the first variadic
  // argument of the call.
  const auto& args = call.Children(Field::CallExpr_Args);
  const goast::TypeTables* tables = types();
  // The converted arguments and the call's syntax are separate lists, so the index is checked
  // against the syntax list as well.
  const goast::Node* first = n - 1 < args.size() ? args[n - 1] : nullptr;
  if (tables == nullptr || first == nullptr || !first->Facts) {
    return {{}, nodeError(ErrMissingVariadicParameter, call)};
  }
  auto element = ConvertGoTypeToSymbolicType(*tables, first->Facts->Type);
  if (element.Err) return {{}, element.Err};
  auto array = MakeNode<mast::TypeArray>();
  array->Type = element.Type;
  array->IndexType = goast::IndexType();
  auto composite = MakeNode<mast::LiteralComposite>();
  composite->Type = array;
  composite->Values = std::move(variadic);
  out.push_back(composite);
  return {std::move(out), nullptr};
}

}  // namespace kelvatrix::language::golang::symbol
