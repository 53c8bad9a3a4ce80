/*
 * Peels a problem's message down in fixed order: JSON expression, address-of operator, composite
 * literal, named type. The first layer that does not fit ends the walk with an error, and both
 * refs stay null.
 */
#include "language/exception_from_problem.h"

#include "model/ast/json.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language {

ExceptionFromProblemResult ExceptionFromProblem(const Problem& problem) {
  // All three fields stay null here, so a null Err alone does not prove that a literal was found.
  // A message that starts with '{' but fails to decode is an error instead.
  if (problem.Message.empty() || problem.Message.front() != '{') return {};
  auto decoded = model::ast::UnmarshalJSONExpression(problem.Message);
  if (decoded.err) return {nullptr, nullptr, decoded.err};
  auto data = [&] { return reflect::Any(problem.Message); };
  auto unary = model::ast::As<model::ast::ExpressionUnary>(decoded.value);
  if (!unary || unary->Operator != "&") return {nullptr, nullptr, NewInternalError(ErrNotATypePointer, data())};
  auto literal = model::ast::As<model::ast::LiteralComposite>(unary->X);
  if (!literal) return {nullptr, nullptr, NewInternalError(ErrNotALiteral, data())};
  auto type = model::ast::As<model::ast::TypeNamed>(literal->Type);
  if (!type) return {nullptr, nullptr, NewInternalError(ErrNotATypeNamed, data())};
  return {literal, type, nullptr};
}

}  // namespace kelvatrix::language
