#include "model/ast/expression_type_memo.h"

#include "model/ast/scope.h"

namespace kelvatrix::model::ast {

namespace {

thread_local ExpressionTypeMemo* active = nullptr;

// Expressions whose checks and inference change nothing but literal types (which
// forget the memo themselves) and open no scope level.
bool IsPlainExpression(const Node& n) {
  switch (n.KindOf()) {
    case NodeKind::ExpressionBinary:
    case NodeKind::ExpressionUnary:
    case NodeKind::ExpressionConvert:
    case NodeKind::ExpressionCast:
    case NodeKind::Literal:
    case NodeKind::Identifier:
    case NodeKind::Nil: return true;
    default: return false;
  }
}

}  // namespace

ExpressionTypeMemo::ExpressionTypeMemo() : outer_(active) { active = this; }

ExpressionTypeMemo::~ExpressionTypeMemo() { active = outer_; }

ExpressionTypeMemo* ExpressionTypeMemo::Active() { return active; }

void ExpressionTypeMemo::BeforeOperation(const Scope& scope, const Node& node) {
  if (IsPlainExpression(node) && &scope == scope_ && scope.CurrentScopeLevel() == level_) return;
  Clear();
  scope_ = &scope;
  level_ = scope.CurrentScopeLevel();
}

void ExpressionTypeMemo::AfterOperation(const Node& node) {
  if (!IsPlainExpression(node)) Clear();
}

TypeResult ExpressionTypeMemo::TypeOf(Scope& scope, ExpressionBinary& e) {
  if (&scope != scope_ || scope.CurrentScopeLevel() != level_) return e.ExpressionType(scope);
  if (auto it = types_.find(&e); it != types_.end()) {
    if (it->second.x == e.X.raw() && it->second.y == e.Y.raw()) return it->second.type;
  }
  TypeResult type = e.ExpressionType(scope);
  types_.insert_or_assign(&e, Entry{Ref<Node>::FromNode(&e), e.X.raw(), e.Y.raw(), type});
  return type;
}

void ForgetExpressionTypes() {
  // A walk started inside another's operation may retype what the outer one remembers.
  for (ExpressionTypeMemo* m = active; m != nullptr; m = m->outer_) m->Clear();
}

}  // namespace kelvatrix::model::ast
