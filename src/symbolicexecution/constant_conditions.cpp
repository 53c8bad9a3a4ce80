#include "symbolicexecution/constant_conditions.h"

#include <string_view>

#include "mathutil/integers.h"
#include "model/ast/expression_folding.h"
#include "model/ast/predefined.h"
#include "model/ast/type_resolve.h"

namespace kelvatrix::symbolicexecution {

namespace {

// Deep enough for a loop counter counted up to the loop limit; deeper ones go to the
// solver.
constexpr int kMaxDepth = 256;

bool IsFoldable(const ast::Literal& l) {
  const auto& t = l.Type;
  if (!t) return false;
  if (t->Kind == "bool") return l.Value == "true" || l.Value == "false";
  if (!t->IsIntegral()) return false;
  // A value outside its type's range (an unsigned -1) means what the script's
  // encoding makes of it, which need not be its number.
  auto v = ast::expressionToBigInt(ast::Ref<ast::Literal>::FromNode(const_cast<ast::Literal*>(&l)));
  return !v.err && v.value && !mathutil::SimulateOverflow(*v.value, static_cast<int>(t->Size), !t->Unsigned).overflow;
}

bool IsFoldableOperator(std::string_view op) {
  for (std::string_view o : {"==", "!=", "<", "<=", ">", ">=", "+", "-", "&&", "||"}) {
    if (op == o) return true;
  }
  return false;
}

ast::Ref<ast::Literal> Literal(const ast::Evaluation& e) {
  if (e.err || !e.problems.empty() || !e.result) return nullptr;
  auto l = ast::As<ast::Literal>(e.result);
  return l && IsFoldable(*l) ? l : nullptr;
}

ast::Ref<ast::Literal> Fold(Path& path, const ast::Ref<ast::Node>& x, int depth) {
  if (!x || depth > kMaxDepth) return nullptr;
  if (auto l = ast::As<ast::Literal>(x)) return IsFoldable(*l) ? l : nullptr;
  if (auto v = ast::As<ast::Variable>(x)) {
    auto value = Fold(path, path.DeclaredValue(v->Name), depth + 1);
    if (!value || !v->Type) return nullptr;
    // A value of another width than its variable's type is converted in the script.
    auto [type, err] = ast::resolve(path.scope, v->Type, ast::resolveOptionNone);
    if (err || !type || ast::CompareNodes(type.raw(), value->Type.raw()) != 0) return nullptr;
    return value;
  }
  if (auto b = ast::As<ast::ExpressionBinary>(x)) {
    if (!IsFoldableOperator(b->Operator)) return nullptr;
    auto l = Fold(path, b->X, depth + 1);
    if (!l) return nullptr;
    auto r = Fold(path, b->Y, depth + 1);
    // Operands of two types are the solver's business (and the verifier's).
    if (!r || ast::CompareNodes(l->Type.raw(), r->Type.raw()) != 0) return nullptr;
    return Literal(ast::MakeNode<ast::ExpressionBinary>(b->Operator, l, r)->Evaluate(&path.scope));
  }
  if (auto u = ast::As<ast::ExpressionUnary>(x)) {
    if (u->Operator != "!") return nullptr;
    auto operand = Fold(path, u->X, depth + 1);
    if (!operand) return nullptr;
    return Literal(ast::MakeNode<ast::ExpressionUnary>(u->Operator, operand)->Evaluate(&path.scope));
  }
  return nullptr;
}

}  // namespace

std::optional<bool> ConstantCondition(Path& path, const ast::Ref<ast::Node>& condition) {
  auto folded = Fold(path, condition, 0);
  if (!folded || !folded->Type || folded->Type->Kind != "bool") return std::nullopt;
  if (folded->Value == "true") return true;
  if (folded->Value == "false") return false;
  return std::nullopt;
}

}  // namespace kelvatrix::symbolicexecution
