// Index expressions driven on a path with a scripted solver: a map index splits only
// its missing key, and a string index is bounded in the type of the string's length.

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/coverage/state_goals.h"
#include "symbolicexecution/handle_declarations.h"
#include "symbolicexecution/handlers.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

// Drives index nodes through the dispatcher on one hand-built path and checks what is left on it.
// Declared makes the operands, Run steps the node's item until control is back at top and returns
// how many other paths were scheduled, and the tests then read the constraints on the path and the
// results handed to top. Each test gets a fresh fixture, but the cases inside a test share its
// path, so constraints pile up from one case to the next.
class HandleIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installAssignmentToVariable();
    ASSERT_FALSE(path->Call(Function("p/f", {}, {}, {}), ast::location::NoFileRange));
  }
  ast::Ref<ast::Expression> Declared(const std::string& name, const ast::Ref<ast::Type>& type) {
    auto v = path->AddVariable(name, type);
    EXPECT_FALSE(addAssignmentToVariable(*path, v, nullptr));
    return Id(name);
  }
  // Runs the index with its error goals already covered, so that only its own split
  // remains; gives the number of paths it scheduled.
  std::size_t Run(const ast::Ref<ast::ExpressionIndex>& node) {
    EXPECT_FALSE(coverage::initNodeCoverages(e.State, e.coverageSeeding, path->scope, node, true));
    e.State.RemoveRemainingCoverageForNode(
        node, coverage::NodeCoverage(coverage::NodeCoverageErrorNilDereference | coverage::NodeCoverageErrorOutOfRange));
    PathItemRef current = std::make_shared<PathItem>(node, top);
    // The index handler alone needs three visits, one per phase, with its two operands evaluated
    // in between; the cap of 20 ends a walk that does not get back to top.
    for (int steps = 0; steps < 20 && current && current != top; ++steps) {
      HandlerResult r = dispatchNode(e, *path, current);
      EXPECT_FALSE(r.err) << r.err->Text();
      if (r.err || r.flow != flowKindNext) break;
      current = r.next;
    }
    // Counting empties the queue too, so the next case does not count paths left by this one.
    std::size_t scheduled = 0;
    while (e.nextPath()) ++scheduled;
    return scheduled;
  }

  kelvatrixExecution e{task::Background(), model::Workspace{},
                       std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()})};
  PathRef path = Path::NewPath(ast::Scope::NewScope());
  PathItemRef top = std::make_shared<PathItem>(Block({}), nullptr);
};

TEST_F(HandleIndexTest, MapIndexSplitsOnlyTheMissingKey) {
  auto map = ast::MakeNode<ast::TypeMap>(ast::TypeInteger64, ast::TypeInteger64);
  struct Case {
    const char* name;
    ast::Ref<ast::Expression> collection;
    bool notNil;  // the key-present side states that the map is no nil map
  } cases[] = {
      {"map variable", Declared("m", map), true},
      {"map literal", ast::MakeNode<ast::LiteralComposite>(map, std::nullopt), false},
  };
  auto key = Declared("k", ast::TypeInteger64);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler hands its value up to top, so the first case's result has to go before the size
    // of 1 checked below can hold for the second.
    top->Results.reset();
    EXPECT_EQ(Run(ast::MakeNode<ast::ExpressionIndex>(c.collection, key)), 1u);
    auto constraints = path->Constraints();
    // A lower bound only, as the second case still finds the first one's constraints on the path.
    ASSERT_GE(constraints.size(), c.notNil ? 2u : 1u);
    if (c.notNil) {
      auto notNil = ast::As<ast::ExpressionUnary>(constraints.back());
      ASSERT_TRUE(notNil && notNil->Operator == "!");
      // The handler adds exists-key first and not-nil after it, so dropping the last entry of this
      // local copy brings exists-key to the back.
      constraints.pop_back();
    }
    // For the literal nothing was dropped: an unwanted not-nil constraint would be last here and,
    // being unary, fail the cast.
    auto exists = ast::As<ast::ExpressionBinary>(constraints.back());
    ASSERT_TRUE(exists);
    EXPECT_EQ(exists->Operator, "exists-key");
    ASSERT_TRUE(top->Results && top->Results->size() == 1);
    EXPECT_TRUE(ast::IsA<ast::ExpressionIndex>(*top->Results->front()));
  }
}

TEST_F(HandleIndexTest, StringIndexIsBoundedInTheTypeOfItsLength) {
  struct Case {
    ast::Ref<ast::TypePrimitive> string;
    ast::Ref<ast::TypePrimitive> index;
  } cases[] = {{ast::TypeString64WithUTF8, ast::TypeInteger64}, {ast::TypeString32WithUCS2, ast::TypeInteger32}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(ast::NodeText(c.string.raw()));
    // Both cases declare into the same scope, so the names must differ: s0 and i0, then s1 and i1.
    std::string suffix = std::to_string(n++);
    auto s = Declared("s" + suffix, c.string);
    auto i = Declared("i" + suffix, c.index);
    EXPECT_EQ(Run(ast::MakeNode<ast::ExpressionIndex>(s, i)), 0u);
    // 0 <= i && i < len(s), with the zero of the length's type.
    auto inRange = ast::As<ast::ExpressionBinary>(path->LastConstraint());
    ASSERT_TRUE(inRange && inRange->Operator == "&&");
    auto lower = ast::As<ast::ExpressionBinary>(inRange->X);
    ASSERT_TRUE(lower);
    auto zero = ast::As<ast::Literal>(lower->X);
    ASSERT_TRUE(zero);
    // The UCS2 string, for instance, needs a TypeInteger32 zero; a fixed 64-bit one would fail
    // here.
    EXPECT_EQ(zero->Type->Compare(c.index.raw()), 0);
  }
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
