/*
 * Decides which goals each node starts with and seeds them into the state by walking the tree.
 * Each kind of node gets a sum of goal bits, depending on operator, operand types and literals.
 * The walk handles a parent before its children, and this order matters: assignments, calls and
 * branches leave marks in the shared GoalSeeding that change the goals of the child visited later.
 * A node with no goals is not tracked and the walk does not enter it. Errors from type resolution
 * end the seeding.
 */
#include "symbolicexecution/coverage/state_goals.h"

#include <cstdio>

#include "log/log.h"
#include "mathutil/integers.h"
#include "model/ast/expression_type.h"
#include "model/ast/operator_kind.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::symbolicexecution::coverage {

namespace {

constexpr auto kTrue = NodeCoverageTrue;

// Lets goals be written as sums of bits: 17 is 1 + 16 (true, division by zero), 49 adds 32 for
// overflow, and 129 is 1 + 128 (true, out of range).
NodeCoverage goals(uint32_t g) { return static_cast<NodeCoverage>(g); }

bool isLiteral(const ast::Ref<ast::Expression>& e, std::string_view text) {
  auto l = ast::As<ast::Literal>(e);
  // Compares the literal's text, not its numeric value, so only the exact spelling matches.
  return l && l->Value == text;
}

// Accepts a null type and answers false, which arithmetic relies on.
bool isIntegral(const ast::Ref<ast::TypePrimitive>& t) { return t && (t->Kind == "int" || t->Kind == "char"); }

Error unsupportedNode(const ast::Ref<ast::Node>& node) {
  return NewInternalError(ErrUnsupportedASTNode, reflect::Any(node));
}

GoalsResult division(ast::Scope& scope, const ast::Ref<ast::ExpressionBinary>& b) {
  auto [left, err] = ast::ExpressionPrimitiveType(scope, b->X);
  if (err) return {NodeCoverageFullyCovered, err};
  if (!left) return {NodeCoverageFullyCovered, unsupportedNode(b)};
  // Unsigned division cannot overflow, which leaves true and division by zero.
  if (left->Unsigned) return {goals(17), nullptr};
  if (isIntegral(left)) {
    // Only MinInt / -1 overflows: a literal operand that rules either out leaves the
    // division by zero alone.
    auto lit = ast::As<ast::Literal>(b->X);
    // Size 0 is tested first, so MinInt is not asked for that size and a literal on the left is
    // enough. On the right, x / 2 gives 17, while x / y keeps the overflow goal.
    bool leftRulesOut = lit && (left->Size == 0 || lit->Value != mathutil::MinInt(left->Size, true).Text());
    auto rlit = ast::As<ast::Literal>(b->Y);
    if (leftRulesOut || (rlit && rlit->Value != "-1")) return {goals(17), nullptr};
  }
  return {goals(49), nullptr};
}

GoalsResult arithmetic(ast::Scope& scope, const ast::Ref<ast::ExpressionBinary>& b) {
  auto [left, err] = ast::ExpressionPrimitiveType(scope, b->X);
  if (err) return {NodeCoverageFullyCovered, err};
  if (isIntegral(left)) {
    const auto& op = b->Operator;
    bool overflows = false;
    // Adding a literal 0 on either side cannot leave the type's range, so x + 0 keeps the true
    // goal alone.
    if (op == "+") overflows = !isLiteral(b->X, "0") && !isLiteral(b->Y, "0");
    // Just the right side matters here: 0 - x can still overflow, for instance when x is the
    // smallest signed value.
    if (op == "-") overflows = !isLiteral(b->Y, "0");
    if (op == "*") {
      // A factor of 0 or 1 cannot overflow. A factor of -1 can, on the smallest signed value, so
      // it is not excluded.
      overflows = !isLiteral(b->X, "0") && !isLiteral(b->Y, "0") && !isLiteral(b->X, "1") && !isLiteral(b->Y, "1");
    }
    if (overflows) return {goals(33), nullptr};
  }
  return {kTrue, nullptr};
}

// Marks a map index written by an assignment or increment, which panics on a nil map.
Error markMapWrite(GoalSeeding& seeding, ast::Scope& scope, const ast::Ref<ast::Expression>& target) {
  auto index = ast::As<ast::ExpressionIndex>(target);
  if (!index) return nullptr;
  auto [t, err] = ast::ResolveExpressionType(scope, index->Element);
  if (err) return err;
  // Must happen while the parent is handled, because index() looks for the mark when the walk
  // reaches the target.
  if (t && ast::IsA<ast::TypeMap>(*t)) seeding.mapWrites.Set(index, true);
  return nullptr;
}

bool TwoWayBinary(std::string_view op) {
  // Operators listed here get the goals true and false. IsPlainCondition uses the same list, so
  // adding an operator also stops its node from being marked as a plain condition.
  static const std::set<std::string_view> kTwoWay = {
      "exists-key", "has-prefix", "has-suffix", "add_s_no_of", "add_s_no_uf", "sub_s_no_of", "sub_s_no_uf",
      "<", ">", "<=", ">=", "==", "!=", "&&", "||"};
  return kTwoWay.contains(op);
}

bool TwoWayUnary(std::string_view op) { return op == "!" || op == "is_nil"; }

void markPlainCondition(GoalSeeding& seeding, const ast::Ref<ast::Expression>& condition) {
  if (IsPlainCondition(condition)) seeding.branchConditions.Set(condition, true);
}

GoalsResult binary(GoalSeeding& seeding, ast::Scope& scope, const ast::Ref<ast::ExpressionBinary>& b) {
  const auto& op = b->Operator;
  if (op == "=") {
    if (Error err = markMapWrite(seeding, scope, b->X)) return {NodeCoverageFullyCovered, err};
    return {kTrue, nullptr};
  }
  if (ast::IsShiftOperator(op)) {
    // A negative count panics; its goal is the out-of-range one.
    auto [negative, err] = ShiftCountMayBeNegative(scope, b->Y);
    if (err) return {NodeCoverageFullyCovered, err};
    // The count's sign alone decides between 129 and 1.
    return {negative ? goals(129) : kTrue, nullptr};
  }
  if (op == "/") return division(scope, b);
  // Unlike division, the remainder operators get no overflow goal.
  if (op == "mod" || op == "rem") return {goals(17), nullptr};
  if (op == "+" || op == "-" || op == "*") return arithmetic(scope, b);
  if (TwoWayBinary(op)) {
    if (op == "&&" || op == "||") {
      // Each operand decides a branch of its own. In `ok && a < b`, `ok` is marked and gains a
      // false goal, while `a < b` already has one.
      markPlainCondition(seeding, b->X);
      markPlainCondition(seeding, b->Y);
    }
    return {goals(3), nullptr};
  }
  return {kTrue, nullptr};
}

GoalsResult unary(GoalSeeding& seeding, ast::Scope& scope, const ast::Ref<ast::ExpressionUnary>& u) {
  const auto& op = u->Operator;
  if (TwoWayUnary(op)) return {goals(3), nullptr};
  // 65 is 1 + 64: true and nil dereference.
  if (op == "*" || op == "addressOf" || op == "ensure_not_nil") return {goals(65), nullptr};
  if (op == "x++" || op == "x--" || op == "++x" || op == "--x") {
    // An increment such as m[k]++ also writes its operand, so a map index there is marked as in an
    // assignment.
    if (Error err = markMapWrite(seeding, scope, u->X)) return {NodeCoverageFullyCovered, err};
    return {goals(33), nullptr};
  }
  if (op == "+" || op == "-") {
    auto [t, err] = ast::ExpressionPrimitiveType(scope, u->X);
    if (err) return {NodeCoverageFullyCovered, err};
    if (!t) return {NodeCoverageFullyCovered, unsupportedNode(u)};
    return {t->Unsigned ? kTrue : goals(33), nullptr};
  }
  return {kTrue, nullptr};
}

GoalsResult index(GoalSeeding& seeding, ast::Scope& scope, const ast::Ref<ast::ExpressionIndex>& i) {
  // Writing into a nil map panics; a write has no missing-key side.
  if (seeding.mapWrites.Contains(i.raw())) return {goals(65), nullptr};
  auto [t, err] = ast::ResolveExpressionType(scope, i->Element);
  if (err) return {NodeCoverageFullyCovered, err};
  if (auto a = ast::As<ast::TypeArray>(t)) {
    // Size 0 brings in the nil goal as well: 193 is 1 + 64 + 128. For other sizes the choice below
    // is between true alone and true with out of range.
    if (a->Size == 0) return {goals(193), nullptr};
    return {i->Index && ast::IsA<ast::Literal>(*i->Index) ? kTrue : goals(129), nullptr};
  }
  // Reading a nil map gives the zero value, as a missing key does: no nil goal.
  if (t && ast::IsA<ast::TypeMap>(*t)) return {goals(3), nullptr};
  if (auto p = ast::As<ast::TypePrimitive>(t); p && p->Kind == "string") return {goals(129), nullptr};
  return {NodeCoverageFullyCovered, unsupportedNode(i)};
}

GoalsResult select(GoalSeeding& seeding, ast::Scope& scope, const ast::Ref<ast::ExpressionSelect>& s) {
  if (seeding.selectOfCall.Contains(s.raw())) {
    // The mark set by the call is used up here, so a later query for the same node takes the
    // ordinary path.
    seeding.selectOfCall.Erase(s.raw());
    return {kTrue, nullptr};
  }
  auto [t, err] = ast::ResolveExpressionType(scope, s->Element);
  if (err) return {NodeCoverageFullyCovered, err};
  const auto& sel = s->Selector;
  // On a pointer, a selector with a single leading "@" gets no nil goal; one starting with "@@" is
  // treated like an ordinary field.
  bool parentSelector = sel.starts_with("@") && !sel.starts_with("@@");
  if (t && ast::IsA<ast::TypePointer>(*t) && !parentSelector) return {goals(65), nullptr};
  return {kTrue, nullptr};
}

std::string address(const ast::Node* node) { return IdentityText(node); }

}  // namespace

ast::Ref<ast::Expression> ShiftCountBeforeConversion(const ast::Ref<ast::Expression>& count) {
  // Removes one cast, not a chain of them. The operand matters because a conversion to an unsigned
  // type would hide a negative value.
  if (auto cast = ast::As<ast::ExpressionCast>(count); cast && cast->X) return cast->X;
  return count;
}

std::pair<bool, Error> ShiftCountMayBeNegative(ast::Scope& scope, const ast::Ref<ast::Expression>& count) {
  auto operand = ShiftCountBeforeConversion(count);
  // A literal without a minus sign is settled without resolving its type. A negative one goes on
  // and is judged by its type.
  if (auto lit = ast::As<ast::Literal>(operand); lit && !lit->Value.starts_with("-")) return {false, nullptr};
  auto [t, err] = ast::ExpressionPrimitiveType(scope, operand);
  if (err) return {false, err};
  return {t && t->IsIntegral() && !t->Unsigned, nullptr};
}

// Tells whether a condition lacks a false goal of its own. A variable or call is plain; a
// comparison or `!x` is not, since it starts with 3. Literals and instance-of checks are ruled out
// first, as is a null condition, such as a loop without one.
bool IsPlainCondition(const ast::Ref<ast::Expression>& condition) {
  if (!condition || ast::IsA<ast::Literal>(*condition) || ast::IsA<ast::ExpressionInstanceOf>(*condition)) return false;
  if (auto b = ast::As<ast::ExpressionBinary>(condition)) return !TwoWayBinary(b->Operator);
  if (auto u = ast::As<ast::ExpressionUnary>(condition)) return !TwoWayUnary(u->Operator);
  return true;
}

namespace {

GoalsResult goalsOfNode(GoalSeeding& seeding, ast::Scope& scope, const ast::Ref<ast::Node>& node) {
  if (!node) return {kTrue, nullptr};
  if (node->IsFamily(ast::Family::Type)) {
    // Zero keeps the walk out of type nodes. Functions belong to the same family but get a goal,
    // so that the walk enters their bodies.
    return {ast::IsA<ast::Function>(*node) ? kTrue : NodeCoverageFullyCovered, nullptr};
  }
  switch (node->KindOf()) {
    case ast::NodeKind::ExpressionBinary: return binary(seeding, scope, ast::As<ast::ExpressionBinary>(node));
    case ast::NodeKind::ExpressionUnary: return unary(seeding, scope, ast::As<ast::ExpressionUnary>(node));
    case ast::NodeKind::ExpressionIndex: return index(seeding, scope, ast::As<ast::ExpressionIndex>(node));
    case ast::NodeKind::ExpressionInstanceOf: return {goals(3), nullptr};
    case ast::NodeKind::ExpressionSelect: return select(seeding, scope, ast::As<ast::ExpressionSelect>(node));
    case ast::NodeKind::ExpressionSlice: return {goals(129), nullptr};
    case ast::NodeKind::StatementAssert: return {goals(5), nullptr};
    case ast::NodeKind::StatementAssume: return {goals(9), nullptr};
    case ast::NodeKind::StatementIf:
      markPlainCondition(seeding, ast::As<ast::StatementIf>(node)->Condition);
      return {kTrue, nullptr};
    case ast::NodeKind::StatementLoop: {
      auto loop = ast::As<ast::StatementLoop>(node);
      markPlainCondition(seeding, loop->PreCondition);
      markPlainCondition(seeding, loop->PostCondition);
      // 259 is 1 + 2 + 256: true, false and multiple executions. Without loop coverage the loop
      // node keeps true alone, though its conditions are still marked.
      return {seeding.loopCoverage ? goals(259) : kTrue, nullptr};
    }
    case ast::NodeKind::Call: {
      auto c = ast::As<ast::Call>(node);
      // The called function's select node is visited after the call, and this mark then gives it
      // the true goal without a nil goal.
      if (auto s = ast::As<ast::ExpressionSelect>(c->Function)) seeding.selectOfCall.Set(s, true);
      return {kTrue, nullptr};
    }
    case ast::NodeKind::Make: {
      auto m = ast::As<ast::Make>(node);
      return {m->Length && ast::IsA<ast::Literal>(*m->Length) ? kTrue : goals(129), nullptr};
    }
    default: return {kTrue, nullptr};
  }
}

}  // namespace

// A plain condition marked by its branch gets the goal false besides its own.
GoalsResult initialCoverageOfNode(GoalSeeding& seeding, ast::Scope& scope, const ast::Ref<ast::Node>& node) {
  GoalsResult r = goalsOfNode(seeding, scope, node);
  if (node && seeding.branchConditions.Contains(node.raw())) {
    seeding.branchConditions.Erase(node.raw());
    // A marked variable goes from 1 to 3. A node with zero goals stays at zero; adding false would
    // make the walk track and enter it.
    if (!r.err && r.goals != NodeCoverageFullyCovered) r.goals = NodeCoverage(r.goals | NodeCoverageFalse);
  }
  return r;
}

Error initNodeCoverages(State& state, GoalSeeding& seeding, ast::Scope& scope, const ast::Ref<ast::Node>& root,
                        bool addToPending) {
  // Seeding a root twice would reopen goals that were already cleared, so a tracked root is left
  // alone.
  if (!root || state.IsTracked(root.raw())) return nullptr;
  return root->Walk(&scope, false, [&](ast::Scope* s, ast::Node& n) -> ast::WalkAnswer {
    ast::Ref<ast::Node> node = ast::Ref<ast::Node>::FromNode(&n);
    if (auto f = ast::As<ast::Function>(node)) {
      // A function type is neither tracked nor entered.
      if (f->Modifier.IsFunctionType()) return {false, nullptr};
      if (f->Name.empty()) {
        // A function literal: its body is seeded within its own scope.
        if (Error e = f->ScopeVisit(*s)) return {false, e};
        Error e = initNodeCoverages(state, seeding, *s, f->Body, addToPending);
        // Runs before the error is returned, so the scope is left even when seeding the body
        // fails. The literal itself gets no entry, and the false answer keeps the outer walk from
        // visiting its body again.
        f->ScopeExit(*s);
        return {false, e};
      }
    }
    auto [g, err] = initialCoverageOfNode(seeding, *s, node);
    if (err) return {false, err};
    // Not entering the node means its children stay untracked too, so asking for their goals later
    // would panic.
    if (g == NodeCoverageFullyCovered) return {false, nullptr};
    state.SetNodeCoverage(node, g);
    if (log::IsLevelDebug()) log::Debugf("Coverage.init: (%s)%s with %s", address(&n), n.String(), String(g));
    if (addToPending) state.SetPending(node);
    return {true, nullptr};
  });
}

Error initNodeCoverageOfType(State& state, GoalSeeding& seeding, ast::Scope& scope, const ast::Ref<ast::Type>& type) {
  // Resolves aliases and variadics first, so the checks below see the underlying type.
  auto [t, err] = ast::resolveNested(scope, type, ast::kAliasesAndVariadic);
  if (err) return err;
  if (t && (ast::IsA<ast::TypeEnum>(*t) || ast::IsA<ast::TypeGenericInstance>(*t))) return nullptr;
  if (auto p = ast::As<ast::TypePrimitive>(t)) {
    // Strings have nothing to seed; other primitive types are reported as unsupported.
    if (p->Kind == "string") return nullptr;
    return NewInternalError(ErrUnsupportedType, reflect::Any(ast::Ref<ast::Node>(t)));
  }
  auto s = ast::As<ast::TypeStruct>(t);
  if (!s || s->IsInterface()) return NewInternalError(ErrUnsupportedType, reflect::Any(ast::Ref<ast::Node>(t)));
  if (!s->Declarations) return nullptr;
  for (const auto& d : *s->Declarations) {
    auto v = ast::As<ast::Variable>(d);
    if (!v || !v->DefaultValue) continue;
    // Default values are tracked but not made pending, so their open goals do not hold back
    // IsFullyCovered.
    if (Error e = initNodeCoverages(state, seeding, scope, v->DefaultValue, false)) return e;
  }
  return nullptr;
}

}  // namespace kelvatrix::symbolicexecution::coverage
