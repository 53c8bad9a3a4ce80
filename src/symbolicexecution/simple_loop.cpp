// Recognition of simple loops and the solver query for their iteration counts.

#include "symbolicexecution/simple_loop.h"

#include <charconv>

#include "fmt/sprintf.h"
#include "model/ast/expression_type.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "symbolicexecution/constant_conditions.h"
#include "symbolicexecution/engine_limits.h"
#include "symbolicexecution/smtlibv2_expression.h"
#include "symbolicexecution/smtlibv2_script.h"

namespace kelvatrix::symbolicexecution {

namespace {

// The query's variable is added to the path and later removed from its scope under this name, so
// both calls must use the same one.
constexpr const char* kIterationsVariable = "@@iterations";

bool IsBreak(const ast::Node& n) {
  auto b = dynamic_cast<const ast::StatementBranch*>(&n);
  return b && b->Kind == "break";
}

// Whether a body node keeps the loop from being simple; an unknown kind is an error.
struct BodyVerdict {
  bool simple = true;
  Error err;
};

// Walks the body until the first node that disqualifies it; after that the remaining nodes are
// skipped. Nested loops are walked too, so a break that leaves only an inner loop also
// disqualifies the outer one. A loop without a body is simple.
BodyVerdict CheckBody(const ast::Ref<ast::Node>& body) {
  if (!body) return {};
  BodyVerdict verdict;
  Error werr = body->Walk(nullptr, false, [&](ast::Scope*, ast::Node& n) -> ast::WalkAnswer {
    if (!verdict.simple) return {false, nullptr};
    switch (n.KindOf()) {
      case ast::NodeKind::StatementBranch:
        if (IsBreak(n)) verdict.simple = false;
        return {false, nullptr};
      case ast::NodeKind::StatementAssignmentMultiple:
      case ast::NodeKind::Call:
        verdict.simple = false;
        return {false, nullptr};
      case ast::NodeKind::ExpressionBinary: {
        auto& b = static_cast<ast::ExpressionBinary&>(n);
        // A plain assignment is accepted only when its left side is an index expression: `a[i] =
        // 0` passes, `i = 0` does not, and a missing left side counts as the latter.
        if (b.Operator == "=" && !(b.X && ast::IsA<ast::ExpressionIndex>(*b.X))) {
          verdict.simple = false;
          return {false, nullptr};
        }
        return {true, nullptr};
      }
      case ast::NodeKind::ExpressionUnary: {
        const std::string& op = static_cast<ast::ExpressionUnary&>(n).Operator;
        // Disqualifies the loop whichever variable is stepped, not just the loop variable.
        if (op == "x++" || op == "++x" || op == "x--" || op == "--x") {
          verdict.simple = false;
          return {false, nullptr};
        }
        return {true, nullptr};
      }
      case ast::NodeKind::StatementAssert:
      case ast::NodeKind::StatementAssume:
      case ast::NodeKind::StatementBlock:
      case ast::NodeKind::StatementDeclaration:
      case ast::NodeKind::StatementIf:
      case ast::NodeKind::StatementLoop:
      case ast::NodeKind::StatementReturn:
      case ast::NodeKind::Throw:
      case ast::NodeKind::Try:
        return {true, nullptr};
      default:
        // Types are passed over without a look inside, while expressions not named above are
        // searched for disqualifying nodes below them. A node of neither family stops the walk
        // with an error, so a new statement kind must be added to the switch before loops
        // containing it can be analysed.
        if (n.IsFamily(ast::Family::Type)) return {false, nullptr};
        if (n.IsFamily(ast::Family::Expression)) return {true, nullptr};
        return {false, NewInternalError(ErrUnsupportedNode, ast::Ref<ast::Node>(&n))};
    }
  });
  if (werr) return {false, werr};
  return verdict;
}

// The "len" operand of the condition's right side, allowing one cast to the loop
// variable's type.
ast::Ref<ast::Expression> LengthOperand(const ast::Ref<ast::Expression>& right,
                                        const ast::Ref<ast::TypePrimitive>& variableType) {
  ast::Ref<ast::Expression> e = right;
  if (auto cast = ast::As<ast::ExpressionCast>(e)) {
    // With a loop variable `i` of type T, both `i < len(a)` and `i < (T)len(a)` give `a`. A cast
    // to another type gives null, and so does a second cast, because only one is peeled off.
    if (!cast->Type || cast->Type->Compare(variableType.raw()) != 0) return nullptr;
    e = cast->X;
  }
  auto len = ast::As<ast::ExpressionUnary>(e);
  if (!len || len->Operator != "len") return nullptr;
  return len->X;
}

ast::Ref<ast::Expression> Bin(const std::string& op, ast::Ref<ast::Expression> x, ast::Ref<ast::Expression> y) {
  return ast::MakeNode<ast::ExpressionBinary>(op, std::move(x), std::move(y));
}

Error CannotParseLiteral(const std::string& name, reflect::Any raw, Error child) {
  return NewCompoundError(NewError(fmt::Sprintf("cannot parse literal for %q", name)), std::move(raw), std::move(child));
}

// Both members null means that the solver found no solution, which is an outcome of its own and
// not a failure.
struct LiteralResult {
  ast::Ref<ast::Literal> literal;
  Error err;
};

// The smallest count the path allows, asked with the temporary conditions of the
// query, which are taken back whatever the outcome.
LiteralResult CountQuery(kelvatrixExecution& e, Path& path, const simpleLoop& simple, const simpleLoopState& state,
                         const ast::Ref<ast::Expression>& upperBound, const LoopVariableResult& loopVariable,
                         const ast::Ref<ast::Variable>& iterations) {
  // Undo holds references to these, so each must be updated directly after its push. An early
  // return then takes back exactly what was pushed, in reverse order.
  int pushedConstraints = 0;
  bool pushedArgument = false, pushedOptimization = false;
  struct Undo {
    Path& p;
    int& constraints;
    bool& argument;
    bool& optimization;
    ~Undo() {
      if (optimization) p.popOptimization();
      if (argument) p.parameters.Arguments->pop_back();
      for (; constraints > 0; --constraints) p.PopConstraint();
    }
  } undo{path, pushedConstraints, pushedArgument, pushedOptimization};

  auto declaration = ast::MakeNode<ast::StatementDeclaration>();
  declaration->Name = std::vector<std::string>{iterations->Name};
  declaration->Type = std::vector<ast::Ref<ast::Type>>{simple.ArrayIndexType};
  // Makes the query's variable equal to the array's length, so that minimizing it below yields the
  // smallest possible length.
  declaration->Value = std::vector<ast::Ref<ast::Expression>>{upperBound};
  path.AddConstraint(declaration);
  ++pushedConstraints;
  // Restricts the query to states where the loop variable equals the iterations counted so far.
  // With a total of 0, a path on which the variable starts at 1 has no solution and therefore gets
  // no count.
  auto done = ast::MakeNode<ast::Literal>(simple.ArrayIndexType, std::to_string(state.TotalIterations));
  path.AddConstraint(Bin("==", loopVariable.expression, done));
  ++pushedConstraints;
  // The length must be reachable by the loop variable. An unsigned 8-bit variable caps it at 255,
  // since with a length of 256 the variable would wrap to 0 and the condition would never turn
  // false.
  auto [max, merr] = loopVariable.type->MaxValue();
  if (merr) return {nullptr, merr};
  path.AddConstraint(Bin("<=", upperBound, ast::MakeNode<ast::ExpressionCast>(max, simple.ArrayIndexType)));
  ++pushedConstraints;
  if (!path.parameters.Arguments) path.parameters.Arguments.emplace();
  path.parameters.Arguments->push_back(iterations);
  pushedArgument = true;
  path.addOptimization(iterations, simple.ArrayIndexType, OptimizeMinimize, "");
  pushedOptimization = true;

  auto script = SMTLibv2(path, {});
  // The script is already text here, so the name can leave the scope. Doing it before the error
  // check covers a failed script as well.
  path.scope.UnsafeRemoveLocal(kIterationsVariable);
  if (script.err) return {nullptr, script.err};
  SolveSMTLibv2Result answer = e.solveSMTLibv2(path, script.text);
  if (answer.err) return {nullptr, answer.err};
  if (!answer.sat) return {};
  auto value = answer.values.find(iterations->Name);
  if (value == answer.values.end()) return {nullptr, NewInternalError(ErrMissingValue, iterations->Name)};
  auto parsed = parseSMTLibv2Constant(path, iterations->Name, simple.ArrayIndexType, value->second, answer.definitions);
  if (parsed.err) {
    return {nullptr, CannotParseLiteral(iterations->Name, reflect::Any(value->second), parsed.err)};
  }
  auto literal = ast::As<ast::Literal>(parsed.value);
  if (!literal) return {nullptr, NewInternalError(ErrNotALiteral, ast::Ref<ast::Node>(parsed.value))};
  return {literal, nullptr};
}

}  // namespace

// Accepts loops of the form `i < len(a)` with `i++` as the post statement and no post condition.
// An empty result without an error means the loop is not simple; errors come only from resolving
// types or from an unknown node in the body.
SimpleLoopResult simpleLoopAnalyze(Path& path, const ast::Ref<ast::StatementLoop>& loop) {
  auto condition = ast::As<ast::ExpressionBinary>(loop->PreCondition);
  if (!condition || condition->Operator != "<") return {};
  auto variable = ast::As<ast::Identifier>(condition->X);
  if (!variable) return {};
  auto [variableType, verr] = ast::ExpressionPrimitiveType(path.scope, variable);
  if (verr) return {nullptr, verr};
  if (!variableType) return {};
  ast::Ref<ast::Expression> array = LengthOperand(condition->Y, variableType);
  if (!array) return {};

  auto [arrayType, aerr] = ast::ResolveExpressionType(path.scope, array);
  if (aerr) return {nullptr, aerr};
  ast::Ref<ast::TypePrimitive> indexType;
  // The type that counts elements is the index type of an array or the size type of a string. Any
  // other operand leaves it null and the loop is not simple.
  if (auto a = ast::As<ast::TypeArray>(arrayType)) {
    indexType = a->IndexType;
  } else if (auto s = ast::As<ast::TypePrimitive>(arrayType); s && s->Kind == "string") {
    auto [size, serr] = s->StringSize();
    if (serr) return {nullptr, serr};
    indexType = size;
  }
  if (!indexType) return {};
  // simpleLoopVariable casts the loop variable to the index type, so pairs where that could lose
  // values are refused: a 64-bit variable over a 32-bit index, or an unsigned variable over a
  // signed index of equal size. A 32-bit variable over a 64-bit index passes.
  if (indexType->Compare(variableType.raw()) != 0) {
    if (indexType->Size < variableType->Size) return {};
    if (indexType->Size == variableType->Size && variableType->Unsigned && !indexType->Unsigned) return {};
  }

  // The post statement must match a block holding nothing but `i++` on the condition's own
  // variable; a second statement or a step of another variable makes the loop not simple.
  auto increment = ast::MakeNode<ast::StatementBlock>();
  increment->List = std::vector<ast::Ref<ast::Statement>>{
      ast::MakeNode<ast::ExpressionUnary>("x++", ast::MakeNode<ast::Identifier>(variable->Name))};
  if (!loop->Post || loop->Post->Compare(increment.raw()) != 0 || loop->PostCondition) return {};

  BodyVerdict body = CheckBody(loop->Body);
  if (body.err) return {nullptr, body.err};
  if (!body.simple) return {};
  auto simple = std::make_shared<simpleLoop>();
  simple->LoopVariable = variable;
  simple->Array = array;
  simple->ArrayIndexType = indexType;
  return {simple, nullptr};
}

// Refers to the variable's latest version on the path: versions count from 0, so with three of
// them the reference names version 2. The expression is cast to the index type where the types
// differ, while the returned type stays the variable's own, which CountQuery needs for its upper
// limit.
LoopVariableResult simpleLoopVariable(Path& path, const simpleLoop& simple) {
  auto [type, err] = ast::ExpressionPrimitiveType(path.scope, simple.LoopVariable);
  if (err) return {nullptr, nullptr, err};
  if (!type) return {nullptr, nullptr, NewInternalError(ErrNotATypePrimitive, ast::Ref<ast::Node>(simple.LoopVariable))};
  const std::string& name = simple.LoopVariable->Name;
  uint64_t versions = path.SSACount(name);
  auto reference = ast::MakeNode<VariableReference>(name, type, ssaVariableName(name, versions > 0 ? versions - 1 : 0),
                                                    path.scope.CurrentScopeLevel() - 1);
  if (simple.ArrayIndexType->Compare(type.raw()) == 0) return {reference, type, nullptr};
  return {ast::MakeNode<ast::ExpressionCast>(reference, simple.ArrayIndexType), type, nullptr};
}

Error simpleLoopComputeIterations(kelvatrixExecution& e, Path& path, const PathItemRef& item,
                                  const ast::Ref<ast::StatementLoop>& loop, const simpleLoop& simple,
                                  simpleLoopState& state) {
  // Stays -1 on every return without a count: an error, a false constraint on the path, or a query
  // without solution. TotalIterations then keeps its old value.
  state.RemainingIterations = -1;
  path.entryPoint = std::make_shared<PathItem>(loop, item->Parent);
  auto upperBound = ast::MakeNode<ast::ExpressionUnary>("len", state.Array);
  LoopVariableResult loopVariable = simpleLoopVariable(path, simple);
  if (loopVariable.err) return loopVariable.err;
  LiteralResult count;
  if (ExecutionSolverShortcuts.load()) {
    // An array of a length the path fixed, with the loop variable at the count so far,
    // has that length for its count: the solver's smallest answer is the only one.
    if (path.HoldsFalseConstraint()) return nullptr;
    // If the length is known to be 4 and the variable and the total are both 1, the count is 4
    // without a query. When either value is not constant, the types differ or the variable is not
    // at the total, the solver decides.
    auto length = ConstantValue(path, upperBound);
    auto at = ConstantValue(path, loopVariable.expression);
    if (length && at && ast::CompareNodes(length->Type.raw(), simple.ArrayIndexType.raw()) == 0 &&
        at->Value == std::to_string(state.TotalIterations)) {
      int64_t n = 0;
      // The whole text must be a decimal number that fits 64 signed bits. Here a failure only
      // falls back to the solver, whereas the same failure below is an error.
      auto [end, ec] = std::from_chars(length->Value.data(), length->Value.data() + length->Value.size(), n, 10);
      if (ec == std::errc() && end == length->Value.data() + length->Value.size() && n >= state.TotalIterations) {
        count.literal = length;
      }
    }
  }
  if (!count.literal) {
    ast::Ref<ast::Variable> iterations = path.AddVariable(kIterationsVariable, simple.ArrayIndexType);
    count = CountQuery(e, path, simple, state, upperBound, loopVariable, iterations);
    if (count.err) return count.err;
  }
  if (!count.literal) return nullptr;
  int64_t n = 0;
  const std::string& text = count.literal->Value;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n, 10);
  if (ec != std::errc() || end != text.data() + text.size()) {
    return CannotParseLiteral(kIterationsVariable, reflect::Any(text), nullptr);
  }
  // Unlike the conditions of the query, this one stays on the path. It is a lower bound because
  // the count is the smallest possible length: after a count of 5 the array may still be longer.
  e.addConstraint(path, Bin(">=", upperBound, count.literal));
  // Must come before the total is overwritten, or the difference would be 0. With 2 iterations
  // done and a count of 5, 3 remain and the total becomes 5.
  state.RemainingIterations = n - state.TotalIterations;
  state.TotalIterations = n;
  return nullptr;
}

}  // namespace kelvatrix::symbolicexecution
