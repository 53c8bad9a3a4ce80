/*
 * Tests which coverage goals a syntax-tree node starts with, how a subtree or a class is seeded
 * with them, and how a `State` crosses them off again. The goals of a node are bits of one number,
 * so 49 is 1 + 16 + 32, and the tests compare these sums. Small builders make the nodes, which go
 * with a scope and a `GoalSeeding` to the goal rules, either directly or through the seeding
 * functions. The `GoalSeeding` carries marks from a parent to its child, so the parent has to be
 * visited first. The state test sets its goals by hand and needs no seeding.
 */
#include "symbolicexecution/coverage/state.h"

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "symbolicexecution/coverage/state_goals.h"

namespace kelvatrix::symbolicexecution::coverage {
namespace {

ast::Ref<ast::Expression> var(const std::string& name, ast::Ref<ast::Type> type) {
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = name;
  v->Type = std::move(type);
  return v;
}
// The sign belongs to the text: "-1" gives one literal, not a unary minus over 1, so the division
// rules can see the value at once.
ast::Ref<ast::Expression> lit(const ast::Ref<ast::TypePrimitive>& type, const std::string& v) {
  return ast::NewLiteralInteger(type, v);
}
ast::Ref<ast::ExpressionBinary> bin(const std::string& op, ast::Ref<ast::Expression> x, ast::Ref<ast::Expression> y) {
  return ast::MakeNode<ast::ExpressionBinary>(op, std::move(x), std::move(y));
}
ast::Ref<ast::ExpressionUnary> un(const std::string& op, ast::Ref<ast::Expression> x) {
  return ast::MakeNode<ast::ExpressionUnary>(op, std::move(x));
}
// Size 0 gives an array of dynamic length, which the cases call a slice; any other size is a fixed
// length that a literal index can be checked against.
ast::Ref<ast::TypeArray> array(uint64_t size) {
  auto a = ast::MakeNode<ast::TypeArray>();
  a->Type = ast::TypeInteger32;
  a->IndexType = ast::TypeInteger64;
  a->Size = size;
  return a;
}

// Marks a case in which only the presence of an error counts. The loop recognises it by comparing
// with this very object, so its text is never looked for in a result.
const Error kAnyError = NewError("any error");

TEST(CoverageGoals, InitialGoalsByNodeKind) {
  auto i32 = ast::TypeInteger32;
  auto u32 = ast::TypeIntegerUnsigned32;
  auto a = var("a", i32), b = var("b", i32), u = var("u", u32), f = var("f", ast::TypeFloat64);
  auto s = var("s", ast::MakeNode<ast::TypeStruct>());
  auto ptr = var("p", ast::MakeNode<ast::TypePointer>(ast::MakeNode<ast::TypeStruct>()));
  // Nothing adds this name to the scope, so a division over it has no operand type to go by and
  // must end in an error. A lone identifier needs no type, which is why "x" in the last case still
  // gets its goal.
  auto missing = ast::MakeNode<ast::Identifier>("missing");
  // One node serves two cases, so the setting alone accounts for the difference between 1 and 259
  // = 1 + 2 + 256.
  auto loop = ast::MakeNode<ast::StatementLoop>();
  auto make = [](ast::Ref<ast::Expression> length) {
    auto m = ast::MakeNode<ast::Make>();
    m->Type = array(0);
    m->Length = std::move(length);
    return m;
  };
  // One row of the table. When `err` is set, `goals` is not compared; since `err` comes last, such
  // a row has to spell out `loopCoverage` as well.
  struct Case {
    std::string what;
    ast::Ref<ast::Node> node;
    uint32_t goals;
    bool loopCoverage = false;
    Error err = nullptr;
  };
  // A literal operand can remove a goal. `a / b` has 49, but `a / 2` and `5 / b` have 17, without
  // the 32: in 32 signed bits only -2147483648 / -1 has a quotient out of range, so a literal that
  // is neither of the two rules it out. Likewise `a + b` has 33 and `a + 0` has 1, while `0 - b`
  // keeps 33, because negating -2147483648 does not fit either. The literal index 3 into ten
  // elements loses the 128 that the index `a` keeps.
  std::vector<Case> cases = {
      {"a / b", bin("/", a, b), 49},
      {"a / 2", bin("/", a, lit(i32, "2")), 17},
      {"5 / b", bin("/", lit(i32, "5"), b), 17},
      {"a / -1", bin("/", a, lit(i32, "-1")), 49},
      {"MinInt / b", bin("/", lit(i32, "-2147483648"), b), 49},
      {"MinInt / -1", bin("/", lit(i32, "-2147483648"), lit(i32, "-1")), 49},
      {"unsigned /", bin("/", u, u), 17},
      {"float /", bin("/", f, f), 49},
      {"struct /", bin("/", s, s), 0, false, ErrUnsupportedASTNode},
      {"unknown /", bin("/", missing, b), 0, false, kAnyError},
      {"mod", bin("mod", a, b), 17},
      {"a + b", bin("+", a, b), 33},
      {"0 + b", bin("+", lit(i32, "0"), b), 1},
      {"a + 0", bin("+", a, lit(i32, "0")), 1},
      {"0 - b", bin("-", lit(i32, "0"), b), 33},
      {"a - 0", bin("-", a, lit(i32, "0")), 1},
      {"a * 1", bin("*", a, lit(i32, "1")), 1},
      {"unsigned +", bin("+", u, u), 33},
      {"float *", bin("*", f, f), 1},
      {"<", bin("<", a, b), 3},
      {"||", bin("||", a, b), 3},
      {"has-prefix", bin("has-prefix", a, b), 3},
      {"add_s_no_of", bin("add_s_no_of", a, b), 3},
      {"&", bin("&", a, b), 1},
      {"!", un("!", a), 3},
      {"*p", un("*", ptr), 65},
      {"-a", un("-", a), 33},
      {"-u", un("-", u), 1},
      {"-s", un("-", s), 0, false, ErrUnsupportedASTNode},
      {"x++", un("x++", u), 33},
      {"is_nil", un("is_nil", ptr), 3},
      {"ensure_not_nil", un("ensure_not_nil", ptr), 65},
      {"len", un("len", a), 1},
      {"slice[i]", ast::MakeNode<ast::ExpressionIndex>(var("xs", array(0)), a), 193},
      {"array[3]", ast::MakeNode<ast::ExpressionIndex>(var("xs", array(10)), lit(i32, "3")), 1},
      {"array[i]", ast::MakeNode<ast::ExpressionIndex>(var("xs", array(10)), a), 129},
      {"map[k]", ast::MakeNode<ast::ExpressionIndex>(var("m", ast::MakeNode<ast::TypeMap>(i32, i32)), a), 3},
      {"string[i]", ast::MakeNode<ast::ExpressionIndex>(var("t", ast::TypeString64WithUTF8), a), 129},
      {"int[i]", ast::MakeNode<ast::ExpressionIndex>(a, a), 0, false, ErrUnsupportedASTNode},
      {"p.f", ast::MakeNode<ast::ExpressionSelect>(ptr, "f"), 65},
      {"p.@@outer", ast::MakeNode<ast::ExpressionSelect>(ptr, "@@outer"), 65},
      {"p.@Parent", ast::MakeNode<ast::ExpressionSelect>(ptr, "@Parent"), 1},
      {"s.f", ast::MakeNode<ast::ExpressionSelect>(s, "f"), 1},
      {"slice", ast::MakeNode<ast::ExpressionSlice>(var("xs", array(0)), a, b), 129},
      {"assert", ast::MakeNode<ast::StatementAssert>(), 5},
      {"assume", ast::MakeNode<ast::StatementAssume>(), 9},
      {"loop", loop, 1},
      {"loop with loop coverage", loop, 259, true},
      {"make(n)", make(a), 129},
      {"make(3)", make(lit(i32, "3")), 1},
      {"type", ast::TypeInteger32, 0},
      {"function", ast::MakeNode<ast::Function>(), 1},
      {"identifier", ast::MakeNode<ast::Identifier>("x"), 1},
  };
  auto scope = ast::Scope::NewScope();
  for (const auto& c : cases) {
    // A fresh seeding for each case, so that marks left by one node cannot change the goals of the
    // next.
    GoalSeeding seeding{c.loopCoverage, {}};
    auto r = initialCoverageOfNode(seeding, scope, c.node);
    if (c.err) {
      // An expected error may be wrapped in others, so it is searched for inside the result rather
      // than compared with it.
      EXPECT_TRUE(c.err == kAnyError ? r.err != nullptr : ContainsError(r.err, c.err)) << c.what << ": " << (r.err ? r.err->Text() : "no error");
      continue;
    }
    // The text after `<<` is evaluated only when the expectation fails, and in that case `r.err`
    // is set.
    EXPECT_FALSE(r.err) << c.what << ": " << r.err->Text();
    EXPECT_EQ(static_cast<uint32_t>(r.goals), c.goals) << c.what;
  }
}

// The order of the queries is the point here: the call marks its select in `selectOfCall`, and the
// first query of the select uses the mark up. Asked once more, the same select counts as an
// ordinary field access through a pointer and gets 65 = 1 + 64.
TEST(CoverageGoals, TheSelectOfACallGetsOnlyTrue) {
  auto scope = ast::Scope::NewScope();
  auto ptr = var("p", ast::MakeNode<ast::TypePointer>(ast::MakeNode<ast::TypeStruct>()));
  auto select = ast::MakeNode<ast::ExpressionSelect>(ptr, "m");
  auto call = ast::MakeNode<ast::Call>();
  call->Function = select;
  call->Arguments = std::vector<ast::Ref<ast::Expression>>{};
  GoalSeeding seeding;
  EXPECT_EQ(initialCoverageOfNode(seeding, scope, call).goals, NodeCoverageTrue);
  EXPECT_EQ(initialCoverageOfNode(seeding, scope, select).goals, NodeCoverageTrue);
  EXPECT_TRUE(seeding.selectOfCall.Empty());
  EXPECT_EQ(static_cast<uint32_t>(initialCoverageOfNode(seeding, scope, select).goals), 65u);
}

// The function literal is itself not tracked, but the block and the assert in its body are. The
// scope must be back at its starting level afterwards, so whatever the seeding enters for the
// literal it also has to leave.
TEST(CoverageGoals, SeedingSkipsTypesAndSeedsFunctionLiteralsInTheirScope) {
  auto a = var("a", ast::TypeInteger32);
  auto division = bin("/", a, a);
  auto inner = ast::MakeNode<ast::StatementAssert>();
  auto literal = ast::MakeNode<ast::Function>();
  literal->Body = ast::MakeNode<ast::StatementBlock>(std::vector<ast::Ref<ast::Statement>>{inner});
  auto declaration = ast::MakeNode<ast::StatementDeclaration>();
  declaration->Name = std::vector<std::string>{"x"};
  declaration->Type = std::vector<ast::Ref<ast::Type>>{ast::TypeInteger32};
  declaration->Value = std::vector<ast::Ref<ast::Expression>>{literal};
  auto body = ast::MakeNode<ast::StatementBlock>(
      std::vector<ast::Ref<ast::Statement>>{division, declaration});
  State state = State::NewState(NewData());
  GoalSeeding seeding;
  auto scope = ast::Scope::NewScope();
  int64_t levels = scope.CurrentScopeLevel();
  // Stops the test on an error, because asking for the goals of a node that was never tracked
  // panics.
  ASSERT_FALSE(initNodeCoverages(state, seeding, scope, body, true));
  EXPECT_EQ(scope.CurrentScopeLevel(), levels);
  EXPECT_TRUE(state.IsTracked(body.raw()));
  EXPECT_EQ(static_cast<uint32_t>(state.NodeCoverage(division.raw())), 49u);
  EXPECT_FALSE(state.IsTracked(ast::TypeInteger32.raw()));
  EXPECT_FALSE(state.IsTracked(literal.raw()));
  EXPECT_TRUE(state.IsTracked(literal->Body.raw()));
  EXPECT_EQ(state.NodeCoverage(inner.raw()), static_cast<NodeCoverage>(5));
  // The pending goals are the union over the nodes: 49 from the division, 5 from the assert and 1
  // from the rest make 53.
  EXPECT_EQ(static_cast<uint32_t>(state.PendingCoverage()), 49u | 5u | 1u);
}

// The plain condition of an if, a loop or a short circuit gets the goal false too; a
// comparison has both goals of its own, and a literal decides nothing.
TEST(CoverageGoals, PlainConditionsOfBranchesGetTheGoalFalse) {
  auto a = var("a", ast::TypeInteger32), b = var("b", ast::TypeInteger32);
  auto flag = var("flag", ast::TypeBoolean), other = var("other", ast::TypeBoolean);
  auto comparison = bin("<", a, b);
  auto literal = ast::MakeNode<ast::Literal>(ast::TypeBoolean, "true");
  // Puts a plain condition and a comparison under one "&&". `other` gets 3 because the operator
  // decides on it, `comparison` has 3 of its own accord, and `a` inside the comparison stays at 1,
  // as no branch decides on it directly.
  auto both = bin("&&", other, comparison);
  auto branch = [](ast::Ref<ast::Expression> condition) {
    auto i = ast::MakeNode<ast::StatementIf>();
    i->Condition = std::move(condition);
    i->Body = ast::MakeNode<ast::StatementBlock>(std::vector<ast::Ref<ast::Statement>>{});
    return i;
  };
  auto plainIf = branch(flag);
  auto loop = ast::MakeNode<ast::StatementLoop>();
  loop->PreCondition = literal;
  auto body = ast::MakeNode<ast::StatementBlock>(std::vector<ast::Ref<ast::Statement>>{plainIf, branch(both), loop});
  State state = State::NewState(NewData());
  GoalSeeding seeding;
  auto scope = ast::Scope::NewScope();
  ASSERT_FALSE(initNodeCoverages(state, seeding, scope, body, true));
  EXPECT_EQ(static_cast<uint32_t>(state.NodeCoverage(flag.raw())), 3u);
  // The goal false goes to the condition; the if statement keeps just the goal true.
  EXPECT_EQ(static_cast<uint32_t>(state.NodeCoverage(plainIf.raw())), 1u);
  EXPECT_EQ(static_cast<uint32_t>(state.NodeCoverage(other.raw())), 3u);
  EXPECT_EQ(static_cast<uint32_t>(state.NodeCoverage(comparison.raw())), 3u);
  EXPECT_EQ(static_cast<uint32_t>(state.NodeCoverage(a.raw())), 1u);
  EXPECT_EQ(static_cast<uint32_t>(state.NodeCoverage(literal.raw())), 1u);
  // Each mark is used up when its condition is seeded; one left over would mean a marked condition
  // was never reached.
  EXPECT_TRUE(seeding.branchConditions.Empty());
  EXPECT_TRUE(IsPlainCondition(flag));
  EXPECT_FALSE(IsPlainCondition(comparison));
  EXPECT_FALSE(IsPlainCondition(un("!", flag)));
  EXPECT_FALSE(IsPlainCondition(literal));
  // A branch may come without a condition, as a loop can, so null has to be accepted and is not
  // plain.
  EXPECT_FALSE(IsPlainCondition(nullptr));
}

TEST(CoverageState, CoveringGoalsAndFullCoverage) {
  State state = State::NewState(NewData());
  auto node = ast::MakeNode<ast::Identifier>("x");
  auto other = ast::MakeNode<ast::Identifier>("y");
  state.SetNodeCoverage(node, static_cast<NodeCoverage>(49));
  // `other` is tracked but never made pending. That is why the state can count as fully covered
  // below although the goal true of `other` is still open.
  state.SetPending(node);
  state.SetNodeCoverage(other, NodeCoverageTrue);
  EXPECT_FALSE(state.IsFullyCovered());

  FileRange r;
  r.Start.File = r.End.File = "a.go";
  r.Start.Line = r.End.Line = 3;
  EXPECT_TRUE(state.CoverWithFileRange(node, NodeCoverageTrue, r));
  // Only error goals are left.
  EXPECT_TRUE(state.IsFullyCovered());
  // The goals left on `node` are 49 - 1 = 48, which alone do not hold back full coverage; a
  // pending intermediate problem does.
  state.SetPendingIntermediateProblem(node);
  EXPECT_FALSE(state.IsFullyCovered());
  // Covered again: nothing changes, but the data counts it.
  EXPECT_FALSE(state.CoverWithFileRange(node, NodeCoverageTrue, r));
  // Both calls used the same range, so they share one block, and its count rises to 2 even though
  // the second call had no goal to remove.
  ASSERT_EQ(state.CoverageData().Blocks().size(), 1u);
  EXPECT_EQ(state.CoverageData().Blocks().begin()->second.Coverages.at(NodeCoverageTrue), 2u);
  // Without a range the goals go, the data stays.
  EXPECT_TRUE(state.CoverWithFileRange(node, NodeCoverageSetError, {}));
  EXPECT_EQ(state.CoverageData().Blocks().begin()->second.Coverages.size(), 1u);
  // With its last goals the node also loses its intermediate problem and its place among the
  // pending nodes, but it stays tracked. A node without goals is therefore still told apart from
  // an unknown one, which panics below.
  EXPECT_FALSE(state.HasPendingIntermediateProblem(node.raw()));
  EXPECT_TRUE(state.PendingNodes().Empty());
  EXPECT_EQ(state.PendingCoverage(), NodeCoverageFullyCovered);
  EXPECT_TRUE(state.IsTracked(node.raw()));

  auto unknown = ast::MakeNode<ast::Identifier>("z");
  EXPECT_THROW(state.NodeCoverage(unknown.raw()), Panic);
  EXPECT_THROW(state.RemoveRemainingCoverageForNode(unknown, NodeCoverageTrue), Panic);
}

// Seeding a class reaches the default value `a + a`, which gets 33, but leaves it out of the
// pending nodes.
TEST(CoverageGoals, TypesSeedTheDefaultValuesOfTheirFields) {
  auto a = var("a", ast::TypeInteger32);
  auto field = ast::MakeNode<ast::Variable>();
  field->Name = "f";
  field->Type = ast::TypeInteger32;
  field->DefaultValue = bin("+", a, a);
  auto klass = ast::MakeNode<ast::TypeStruct>();
  klass->Name = "C";
  klass->Declarations = std::vector<ast::Ref<ast::Declaration>>{field};
  State state = State::NewState(NewData());
  GoalSeeding seeding;
  auto scope = ast::Scope::NewScope();
  ASSERT_FALSE(initNodeCoverageOfType(state, seeding, scope, klass));
  EXPECT_EQ(static_cast<uint32_t>(state.NodeCoverage(field->DefaultValue.raw())), 33u);
  EXPECT_TRUE(state.PendingNodes().Empty());
  // A string type has no fields to seed and is accepted without an error, unlike the integer type
  // in the next check.
  EXPECT_FALSE(initNodeCoverageOfType(state, seeding, scope, ast::TypeString64WithUTF8));
  EXPECT_TRUE(ContainsError(initNodeCoverageOfType(state, seeding, scope, ast::TypeInteger32), ErrUnsupportedType));
  // The same class turned into an interface is now refused, though it was seeded before.
  klass->Modifier = ast::ModifierInterface;
  EXPECT_TRUE(ContainsError(initNodeCoverageOfType(state, seeding, scope, klass), ErrUnsupportedType));
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution::coverage
