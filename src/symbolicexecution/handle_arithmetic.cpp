// Binary and unary value expressions: routing of the operators, symbolic values of
// arithmetic, assignments and increments, and the run-time checks of division by zero
// and of integer overflow. An overflow does not stop the program: its error path goes
// on to the end of the function carrying the problem.

#include <functional>
#include <set>

#include "model/ast/constructor_assignments.h"
#include "model/ast/expression_type.h"
#include "model/ast/operator_kind.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "symbolicexecution/coverage/state_goals.h"
#include "symbolicexecution/handle_declarations.h"
#include "symbolicexecution/handle_error_paths.h"
#include "symbolicexecution/object_aliases.h"
#include "symbolicexecution/handle_operators.h"

namespace kelvatrix::symbolicexecution {

using coverage::NodeCoverageErrorDivisionByZero;
using coverage::NodeCoverageErrorOutOfRange;
using coverage::NodeCoverageErrorTypeOverflow;
using coverage::NodeCoverageTrue;

namespace {

ast::Ref<ast::Expression> Binary(const std::string& op, const ast::Ref<ast::Expression>& x,
                                 const ast::Ref<ast::Expression>& y) {
  return ast::MakeNode<ast::ExpressionBinary>(op, x, y);
}

// The no-overflow condition of a signed operation: neither above nor below the range.
ast::Ref<ast::Expression> Signed(const std::string& op, const ast::Ref<ast::Expression>& x,
                                 const ast::Ref<ast::Expression>& y) {
  return Binary("&&", Binary(op + "_s_no_of", x, y), Binary(op + "_s_no_uf", x, y));
}

// The no-overflow condition and the result kind of "+", "-" or "*"; none for others.
struct Overflow {
  ast::Ref<ast::Expression> condition;
  PathResultKind kind = PathResultKindOK;
};
Overflow OverflowOf(const std::string& op, const ast::Ref<ast::TypePrimitive>& type, const ast::Ref<ast::Expression>& x,
                    const ast::Ref<ast::Expression>& y) {
  bool u = type->Unsigned;
  if (op == "+") return {u ? Binary("add_no_of", x, y) : Signed("add", x, y), PathResultKindOverflowAddition};
  if (op == "-") return {u ? Binary("sub_no_uf", x, y) : Signed("sub", x, y), PathResultKindOverflowSubtraction};
  if (op == "*") return {u ? Binary("mul_no_of", x, y) : Signed("mul", x, y), PathResultKindOverflowMultiplication};
  return {};
}

// Schedules an error path on which the overflow is possible; an impossible one counts
// the goal as reached unless another error path of the node still runs.
Error coverOverflowPath(kelvatrixExecution& e, Path& path, Path& pathError, const ast::Ref<ast::Node>& node,
                        const PathResult& result) {
  auto sat = e.isPathSATAndRecordIntermediateProblem(pathError, result, node);
  if (sat.err) return sat.err;
  if (sat.sat) {
    e.State.SetPendingIntermediateProblem(node);
    e.State.SetPending(node);
    pathError.entryPoint = pathError.entryPoint ? pathError.entryPoint->Parent : nullptr;
    Schedule(e, pathError);
    return nullptr;
  }
  if (!e.State.HasPendingIntermediateProblem(node.raw())) {
    PathRef reached = Path::NewPath(path.scope.Clone());
    reached->Cover(node, NodeCoverageErrorTypeOverflow);
    e.updateCoverage(*reached);
  }
  return nullptr;
}

// The value an expression hands up on a path (made on that path).
using ValueOnPath = std::function<ExpressionResult(Path& path)>;

ValueOnPath Fixed(const ast::Ref<ast::Expression>& value) {
  return [value](Path&) { return ExpressionResult{value, nullptr}; };
}

// Splits the overflow error path of `node`: it gets the expression's value handed up
// and "!" of `noOverflow`, the path under evaluation `noOverflow`.
Error exploreOverflow(kelvatrixExecution& e, Path& path, const PathItemRef& item, const ast::Ref<ast::Node>& node,
                      const ValueOnPath& value, const ast::Ref<ast::Expression>& noOverflow, PathResultKind kind) {
  // The model library's own arithmetic wraps by design (Integer.bitCount): no problem
  // of the program's, and no path of its own.
  auto [function, ferr] = path.scope.Function();
  if (!ferr && function && ast::IsLibraryClassName(function->Name)) return nullptr;
  path.entryPoint = item;
  return withNewErrorPath(e, path, node, NodeCoverageErrorTypeOverflow, [&](Path& pathError) -> Error {
    ExpressionResult v = value(pathError);
    if (v.err) return v.err;
    HandUp(pathError.entryPoint ? pathError.entryPoint->Parent : nullptr, v.value);
    e.addConstraint(pathError, Not(noOverflow));
    e.addConstraint(path, noOverflow);
    return coverOverflowPath(e, path, pathError, node, ResultAt(kind, node));
  });
}

Error handleExpressionBinaryArithmeticOverflow(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                               const ast::Ref<ast::ExpressionBinary>& node,
                                               const ast::Ref<ast::Expression>& l, const ast::Ref<ast::Expression>& r) {
  const std::string& op = node->Operator;
  if (op != "+" && op != "-" && op != "*" && op != "/") return NewInternalError(ErrUnknownOperator, ast::Ref<ast::Node>(node));
  auto [type, err] = ast::ExpressionPrimitiveType(path.scope, l);
  if (err) return err;
  if (!type || !type->IsIntegral()) return nullptr;
  auto value = Binary(op, l, r);
  if (op == "/") {
    if (type->Unsigned) return nullptr;
    return exploreOverflow(e, path, item, node, Fixed(value), Binary("div_s_no_of", l, r), PathResultKindOverflowDivision);
  }
  Overflow o = OverflowOf(op, type, l, r);
  return exploreOverflow(e, path, item, node, Fixed(value), o.condition, o.kind);
}

// Replaces a divisor that may be zero by a temporary the path constrains to non-zero,
// after splitting the error path on which it is zero.
Error checkDivisionByZero(kelvatrixExecution& e, Path& path, const ast::Ref<ast::ExpressionBinary>& node,
                          ast::Ref<ast::Expression>& divisor) {
  if (auto lit = ast::As<ast::Literal>(divisor); lit && lit->Type && lit->Type->IsIntegral() && lit->Value != "0") {
    e.State.RemoveRemainingCoverageForNode(node, NodeCoverageErrorDivisionByZero);
    return nullptr;
  }
  TemporaryResult t = path.AddTemporary("div", divisor);
  if (t.err) return t.err;
  auto [type, err] = ast::resolveNested(path.scope, t.type, ast::kAliasesAndVariadic);
  if (err) return err;
  auto primitive = ast::As<ast::TypePrimitive>(type);
  if (!primitive) return NewInternalError(ErrUnsupportedType, ast::Ref<ast::Node>(node));
  if (!primitive->IsIntegral()) return nullptr;
  auto zero = ast::MakeNode<ast::Literal>(primitive, "0");
  Error perr = withNewErrorPath(e, path, node, NodeCoverageErrorDivisionByZero, [&](Path& pathError) -> Error {
    e.addConstraint(pathError, Binary("==", t.expression, zero));
    return e.solvePathAndSendTest(pathError, ResultAt(PathResultKindDivisionByZero, node), false).err;
  });
  if (perr) return perr;
  e.addConstraint(path, Binary("!=", t.expression, zero));
  divisor = t.expression;
  return nullptr;
}

// Splits the error path on which a signed shift count is negative (Go panics there)
// and keeps the path under evaluation to counts from zero up.
Error checkNegativeShiftCount(kelvatrixExecution& e, Path& path, const ast::Ref<ast::ExpressionBinary>& node,
                              const ast::Ref<ast::Expression>& count) {
  auto [negative, err] = coverage::ShiftCountMayBeNegative(path.scope, count);
  if (err) return err;
  if (!negative) return nullptr;
  auto operand = coverage::ShiftCountBeforeConversion(count);
  auto [type, terr] = ast::ExpressionPrimitiveType(path.scope, operand);
  if (terr) return terr;
  auto zero = ast::MakeNode<ast::Literal>(type, "0");
  Error perr = withNewErrorPath(e, path, node, NodeCoverageErrorOutOfRange, [&](Path& pathError) -> Error {
    e.addConstraint(pathError, Binary("<", operand, zero));
    return e.solvePathAndSendTest(pathError, ResultAt(PathResultKindNegativeShiftAmount, node), false).err;
  });
  if (perr) return perr;
  e.addConstraint(path, Binary(">=", operand, zero));
  return nullptr;
}

// An assignment whose target computes nothing evaluates its value first and then the
// target, as Java and Go order their checks (the value's exception before the target's
// nil or index check); the target then also sees what the value changed, as in
// `a[0] = a[1]++`.
constexpr PathItemPhase assignmentPhaseTarget = 3;
constexpr PathItemPhase assignmentPhaseComplete = 4;
// Java evaluates the target's array reference and index (or the object of a field)
// before the value; only the store's own null and index checks come after it, so
// `p[0][0] = c[0]` with p null throws on `p[0]` first.
constexpr PathItemPhase assignmentPhaseOperands = 5;

bool targetComputesNothing(const ast::Ref<ast::Expression>& target) {
  bool pure = true;
  (void)target->Walk(nullptr, true, [&](ast::Scope*, ast::Node& n) -> ast::WalkAnswer {
    if (dynamic_cast<ast::Call*>(&n)) pure = false;
    if (auto b = dynamic_cast<ast::ExpressionBinary*>(&n); b && b->Operator == "=") pure = false;
    if (auto u = dynamic_cast<ast::ExpressionUnary*>(&n);
        u && (u->Operator == "x++" || u->Operator == "x--" || u->Operator == "++x" || u->Operator == "--x")) {
      pure = false;
    }
    return {pure, nullptr};
  });
  return pure;
}

// Whether evaluating `operand` can throw on its own: an access, not a name or literal.
bool MayThrow(const ast::Ref<ast::Expression>& operand) {
  return operand && !ast::As<ast::Identifier>(operand) && !ast::As<ast::Literal>(operand);
}

// The parts of an assignment's target that Java evaluates before the value.
std::vector<ast::Ref<ast::Expression>> TargetOperands(const ast::Ref<ast::Expression>& target) {
  std::vector<ast::Ref<ast::Expression>> out;
  ast::Ref<ast::Expression> t = target;
  if (auto deref = ast::As<ast::ExpressionUnary>(t); deref && deref->Operator == "*") t = deref->X;
  if (auto index = ast::As<ast::ExpressionIndex>(t)) {
    if (MayThrow(index->Element)) out.push_back(index->Element);
    if (MayThrow(index->Index)) out.push_back(index->Index);
  } else if (auto select = ast::As<ast::ExpressionSelect>(t)) {
    if (MayThrow(select->Element)) out.push_back(select->Element);
  }
  return out;
}

bool IsJava(const kelvatrixExecution& e) {
  return e.languageAdapter && e.languageAdapter->Language() == model::language::LanguageJava;
}

HandlerResult BinaryValue(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                          const ast::Ref<ast::ExpressionBinary>& node) {
  switch (item->Phase) {
    case expressionBinaryPhaseX:
      if (node->Operator == "=" && node->X && targetComputesNothing(node->X)) {
        if (IsJava(e)) {
          auto operands = TargetOperands(node->X);
          if (!operands.empty()) {
            item->Phase = assignmentPhaseOperands;
            item->Index = 0;
            return handlerEvaluate(operands.front(), item);
          }
        }
        item->Phase = assignmentPhaseTarget;
        return handlerEvaluate(node->Y, item);
      }
      item->Phase = expressionBinaryPhaseY;
      return handlerEvaluate(node->X, item);
    case expressionBinaryPhaseY:
      item->Phase = expressionBinaryPhaseComplete;
      return handlerEvaluate(node->Y, item);
    case assignmentPhaseOperands: {
      // Their values only raise their exceptions; the target is evaluated whole after
      // the value, as in Go.
      auto operands = TargetOperands(node->X);
      item->Index++;
      if (item->Index < static_cast<int64_t>(operands.size())) return handlerEvaluate(operands[item->Index], item);
      item->Results.reset();
      item->Phase = assignmentPhaseTarget;
      return handlerEvaluate(node->Y, item);
    }
    case assignmentPhaseTarget:
      item->Phase = assignmentPhaseComplete;
      return handlerEvaluate(node->X, item);
    case expressionBinaryPhaseComplete:
    case assignmentPhaseComplete: break;
    default: return handlerUnknownPhase(node);
  }
  const bool valueFirst = item->Phase == assignmentPhaseComplete;
  auto l = ResultAt(item, valueFirst ? 1 : 0);
  auto r = ResultAt(item, valueFirst ? 0 : 1);
  if (!l || !r) return InternalErrorOf(ErrMalformedData, node);
  const std::string& op = node->Operator;
  if (op == "+" || op == "-" || op == "*" || op == "/") {
    if (Error err = handleExpressionBinaryArithmeticOverflow(e, path, item, node, l, r)) return handlerError(err);
  }
  if (op == "=") {
    if (Error err = addAssignment(path, l, r)) return handlerError(withLocationOf(path, node, err));
    if (Error err = path.WriteAccess(l)) return handlerError(err);
    return CoverAndHandUp(path, item, node, r, NodeCoverageTrue);
  }
  if (op == "/" || op == "mod" || op == "rem") {
    if (Error err = checkDivisionByZero(e, path, node, r)) return handlerError(err);
  }
  if (ast::IsShiftOperator(op)) {
    if (Error err = checkNegativeShiftCount(e, path, node, r)) return handlerError(err);
  }
  return CoverAndHandUp(path, item, node, Binary(op, l, r), NodeCoverageTrue);
}

bool IsIncrementOrDecrement(const std::string& op) { return op == "x++" || op == "x--" || op == "++x" || op == "--x"; }

HandlerResult UnaryValue(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                         const ast::Ref<ast::ExpressionUnary>& node) {
  switch (item->Phase) {
    case expressionUnaryPhaseOperand:
      item->Phase = expressionUnaryPhaseComplete;
      return handlerEvaluate(node->X, item);
    case expressionUnaryPhaseComplete: break;
    default: return handlerUnknownPhase(node);
  }
  auto v = ResultAt(item, 0);
  if (!v) return InternalErrorOf(ErrMalformedData, node);
  const std::string& op = node->Operator;
  if (op == "-") {
    auto [type, err] = ast::ExpressionPrimitiveType(path.scope, v);
    if (err) return handlerError(err);
    if (type && type->IsIntegral() && !type->Unsigned) {
      auto value = ast::MakeNode<ast::ExpressionUnary>("-", v);
      auto noOverflow = ast::MakeNode<ast::ExpressionUnary>("neg_s_no_of", v);
      if (Error oerr = exploreOverflow(e, path, item, node, Fixed(value), noOverflow, PathResultKindOverflowNegation)) {
        return handlerError(oerr);
      }
    }
  }
  if (!IsIncrementOrDecrement(op)) return CoverAndHandUp(path, item, node, ast::MakeNode<ast::ExpressionUnary>(op, v), NodeCoverageTrue);

  auto [type, err] = ast::ExpressionPrimitiveType(path.scope, v);
  if (err) return handlerError(err);
  if (!type) return handlerError(ErrUnsupportedOperator);
  bool increment = op == "x++" || op == "++x";
  bool postfix = op == "x++" || op == "x--";
  auto one = ast::MakeNode<ast::Literal>(type, "1");
  std::string arithmetic = increment ? "+" : "-";
  // Gives the variable its new value on `p`; the value of the expression.
  auto step = [&](Path& p) -> ExpressionResult {
    TemporaryResult t = p.AddTemporary("inc-dec", Binary(arithmetic, v, one));
    if (t.err) return {nullptr, NewInternalError(t.err)};
    if (Error aerr = addAssignment(p, v, t.expression)) return {nullptr, NewInternalError(aerr)};
    return {postfix ? v : t.expression, nullptr};
  };
  if (type->IsIntegral()) {
    Overflow o = OverflowOf(arithmetic, type, v, one);
    if (Error oerr = exploreOverflow(e, path, item, node, step, o.condition, o.kind)) return handlerError(oerr);
  }
  ExpressionResult r = step(path);
  if (r.err) return handlerError(r.err);
  return CoverAndHandUp(path, item, node, r.value, NodeCoverageTrue);
}

}  // namespace

HandlerResult handleExpressionBinary(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                     const ast::Ref<ast::ExpressionBinary>& node) {
  const std::string& op = node->Operator;
  if (op == "&&") return handleExpressionBinaryAnd(e, path, item, node);
  if (op == "||") return handleExpressionBinaryOr(e, path, item, node);
  static const std::set<std::string_view> kBoolean = {"<",  "<=", ">",          ">=",         "==",
                                                      "!=", "exists-key", "has-prefix", "has-suffix"};
  if (kBoolean.contains(op)) return handleExpressionBinaryWithBooleanResult(e, path, item, node);
  static const std::set<std::string_view> kValue = {"+",  "-",  "*",   "/", "mod",     "rem",       "&", "|",
                                                    "^",  "<<", ">>", ">>>", "=", "rune-at", "rune-width"};
  if (!kValue.contains(op)) return InternalErrorOf(ErrUnknownOperator, node);
  return BinaryValue(e, path, item, node);
}

HandlerResult handleExpressionUnary(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                    const ast::Ref<ast::ExpressionUnary>& node) {
  const std::string& op = node->Operator;
  if (op == "!") return handleExpressionUnaryNot(e, path, item, node);
  if (op == "is_nil") return handleExpressionUnaryIsNil(e, path, item, node);
  if (op == "&") return handleExpressionUnaryReference(e, path, item, node);
  if (op == "*") return handleExpressionUnaryDereference(e, path, item, node);
  if (op == "addressOf") return handleExpressionUnaryAddressOf(e, path, item, node);
  if (op == "never_nil") return handleExpressionUnaryNeverNil(e, path, item, node);
  if (op == "ensure_not_nil") return handleExpressionUnaryEnsureNotNil(e, path, item, node);
  static const std::set<std::string_view> kValue = {"+", "-", "~", "len", "keys", "sqrt", "x++", "x--", "++x", "--x"};
  if (!kValue.contains(op)) return InternalErrorOf(ErrUnknownOperator, node);
  return UnaryValue(e, path, item, node);
}

}  // namespace kelvatrix::symbolicexecution
