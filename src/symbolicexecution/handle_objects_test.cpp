// Selections, allocation and type tests on a path without the solver: which
// selections check for nil, which types the handlers refuse, and fresh memory for
// every append.

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/handle_declarations.h"
#include "symbolicexecution/handlers.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

// Fixture that steps one node at a time through its handlers on a single path, with a scripted
// solver in place of a real one. The path and `top` live for a whole test, so constraints carry
// over from one Run to the next.
class HandleObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installAssignmentToVariable();
    ASSERT_FALSE(path->Call(Function("p/f", {}, {}, {}), ast::location::NoFileRange));
    auto iface = ast::MakeNode<ast::TypeStruct>();
    iface->Name = "p/I";
    iface->Modifier = ast::Modifier(ast::ModifierInterface | ast::ModifierAbstract);
    auto cls = ast::MakeNode<ast::TypeStruct>();
    cls->Name = "p/C";
    cls->Declarations = std::vector<ast::Ref<ast::Declaration>>{Var("n", ast::TypeInteger64)};
    auto e = ast::MakeNode<ast::TypeEnum>();
    e->Name = "p/E";
    // `c` and the refused `new` name their types through a TypeReference, so both structs are
    // registered under those names; the enum is handed to its variable directly.
    path->scope.Add("p/I", iface);
    path->scope.Add("p/C", cls);
    path->AddVariable("c", ast::MakeNode<ast::TypePointer>(ast::MakeNode<ast::TypeReference>("p/C")));
    path->AddVariable("i", iface);
    path->AddVariable("e", e);
    path->AddVariable("n", ast::TypeInteger64);
    // Size 0 makes this a slice; the fixed-size array case below passes 3 instead.
    path->AddVariable("s", ast::MakeNode<ast::TypeArray>(ast::TypeInteger64, ast::TypeInteger64, uint64_t{0}));
  }

  // Follows `next` from item to item, operands included, until control returns to `top`. An error,
  // another flow or a missing `next` ends the run early, and the caller gets that last result.
  HandlerResult Run(const ast::Ref<ast::Node>& node) {
    // `top` is shared by all runs: without the reset, a second run would find the first one's
    // result too and the size checks for 1 would fail.
    top->Results.reset();
    PathItemRef current = std::make_shared<PathItem>(node, top);
    // The bound turns a handler that keeps asking for another step into a test failure instead of
    // a hang.
    for (int steps = 0; steps < 100; ++steps) {
      HandlerResult r = dispatchNode(ex, *path, current);
      if (r.err || r.flow != flowKindNext || r.next == top || !r.next) return r;
      current = r.next;
    }
    ADD_FAILURE() << "no end";
    return {};
  }

  kelvatrixExecution ex{task::Background(), model::Workspace{},
                        std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()})};
  PathRef path = Path::NewPath(ast::Scope::NewScope());
  PathItemRef top = std::make_shared<PathItem>(Block({}), nullptr);
};

ast::Ref<ast::Expression> Select(const std::string& element, const std::string& selector) {
  auto s = ast::MakeNode<ast::ExpressionSelect>();
  s->Element = Id(element);
  s->Selector = selector;
  return s;
}

TEST_F(HandleObjectsTest, SelectionsOfPartsNeverCheckNilAndOtherTypesAreRefused) {
  struct Case {
    const char* name;
    ast::Ref<ast::Expression> select;
    // Exact growth: 0 for the two "@" selections, 1 for the enum value. Not compared when `err` is
    // set.
    std::size_t constraints;  // added to the path
    Error err;
  } cases[] = {
      {"inherited part", Select("c", "@p/B"), 0, nullptr},
      {"enclosing instance", Select("c", "@@outer"), 0, nullptr},
      {"enum value", Select("e", "name"), 1, nullptr},
      {"interface value", Select("i", "m"), 0, ErrUnknownTypeKind},
      {"primitive value", Select("n", "m"), 0, ErrUnknownTypeKind},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case, since the cases share one path and its constraints add up.
    std::size_t before = path->ConstraintCount();
    HandlerResult r = Run(c.select);
    if (c.err) {
      EXPECT_TRUE(ContainsError(r.err, c.err)) << (r.err ? r.err->Text() : "no error");
      continue;
    }
    ASSERT_FALSE(r.err) << r.err->Text();
    EXPECT_EQ(path->ConstraintCount() - before, c.constraints);
    ASSERT_TRUE(top->Results && top->Results->size() == 1);
    // The result is still a selection, not a value read out of the object.
    EXPECT_TRUE(ast::IsA<ast::ExpressionSelect>(*top->Results->front()));
  }
}

// These refusals are ErrUnsupportedType and end the path, whereas a selection on an interface or
// primitive gives ErrUnknownTypeKind.
TEST_F(HandleObjectsTest, AllocationAndTypeTestsRefuseTypesTheyCannotHold) {
  auto newOf = [](ast::Ref<ast::Type> t) {
    auto n = ast::MakeNode<ast::New>();
    n->Type = std::move(t);
    return n;
  };
  struct Case {
    const char* name;
    ast::Ref<ast::Node> node;
  } cases[] = {
      {"new of an interface", newOf(ast::MakeNode<ast::TypeReference>("p/I"))},
      {"new of a primitive", newOf(ast::TypeInteger64)},
      {"make of a map", ast::MakeNode<ast::Make>(ast::MakeNode<ast::TypeMap>(ast::TypeInteger64, ast::TypeInteger64),
                                                Id("n"))},
      {"make of a fixed-size array",
       ast::MakeNode<ast::Make>(ast::MakeNode<ast::TypeArray>(ast::TypeInteger64, ast::TypeInteger64, uint64_t{3}), Id("n"))},
      {"instance-of a primitive", ast::MakeNode<ast::ExpressionInstanceOf>(Id("n"), ast::TypeInteger64)},
      {"substring of a slice", [&] {
         // Both bounds are the integer `n`, so the slice type of `s` is what gets refused.
         auto c = ast::MakeNode<ast::ExpressionSlice>();
         c->Element = Id("s");
         c->Begin = Id("n");
         c->End = Id("n");
         return ast::Ref<ast::Node>(c);
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HandlerResult r = Run(c.node);
    EXPECT_EQ(r.flow, flowKindExit);
    EXPECT_TRUE(ContainsError(r.err, ErrUnsupportedType)) << (r.err ? r.err->Text() : "no error");
  }
}

TEST_F(HandleObjectsTest, EachAppendIsANewMemoryObject) {
  // One node is run twice, so the two objects can't be told apart by their syntax, only by the
  // reference each run hands up.
  auto append = ast::MakeNode<ast::Append>(Id("s"), std::vector<ast::Ref<ast::Expression>>{Id("n")});
  std::set<std::string> objects;
  for (int i = 0; i < 2; ++i) {
    HandlerResult r = Run(append);
    ASSERT_FALSE(r.err) << r.err->Text();
    ASSERT_TRUE(top->Results && top->Results->size() == 1);
    auto reference = ast::As<VariableReference>(top->Results->front());
    ASSERT_TRUE(reference);
    objects.insert(reference->Reference);
  }
  // A reused object would insert the same name twice and leave the set at 1.
  EXPECT_EQ(objects.size(), 2u);
  auto item = std::make_shared<PathItem>(append, top);
  // Sets a phase the append handler doesn't know and dispatches once, without Run, to see it
  // reported as an error.
  item->Phase = 3;
  EXPECT_TRUE(ContainsError(dispatchNode(ex, *path, item).err, ErrUnknownPhase));
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
