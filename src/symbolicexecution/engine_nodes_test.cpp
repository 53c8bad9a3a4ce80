/*
 * Checks the engine nodes from outside: their text forms and families, what a walk visits, which
 * operations crash, and what copying with resolved types leaves alone. The crash test collects the
 * misuses as closures and expects the same internal error from each. The copy test builds a small
 * expression over a named struct, then uses failing inputs to check the errors and the scope
 * level.
 */
#include "symbolicexecution/engine_nodes.h"

#include <gtest/gtest.h>

#include "fmt/type_string.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/path_test_support.h"

namespace kelvatrix::symbolicexecution {
namespace {

using testing::CrashesWith;

TEST(EngineNodes, KindsFamiliesAndTextForms) {
  auto x = ast::MakeNode<ast::Identifier>("x");
  auto store = ast::MakeNode<ArrayStore>(x, ast::NewLiteralInteger(ast::TypeInteger32, "1"), x);
  // Quotes and a line break, to show that the text form escapes both.
  auto comment = ast::MakeNode<SMTComment>("say \"hi\"\nnow");
  auto ref = ast::MakeNode<VariableReference>("p", ast::TypeInteger32, "@m_0_1", 0);
  auto callback = ast::MakeNode<Callback>([](Path&) -> Error { return nullptr; });
  EXPECT_EQ(store->String(), "ArrayStore(x, 1, x)");
  EXPECT_EQ(comment->String(), "SMTComment(\"say \\\"hi\\\"\\nnow\")");
  EXPECT_EQ(ref->String(), "VariableReference(p, primitive(int, 32, false), @m_0_1)");
  EXPECT_EQ(callback->String(), "Callback()");
  for (const ast::Ref<ast::Node>& n : std::vector<ast::Ref<ast::Node>>{store, comment, ref, callback}) {
    // The families a class hands to its constructor must agree with the table kept by node kind;
    // this catches a change made in only one of the two places.
    EXPECT_EQ(n->Families(), ast::NodeKindFamilies(n->KindOf())) << n->String();
    EXPECT_TRUE(n->IsFamily(ast::Family::Statement));
  }
  EXPECT_FALSE(comment->IsFamily(ast::Family::Expression));
  EXPECT_EQ(ast::NodeKindName(ast::NodeKind::VariableReference), "VariableReference");
  EXPECT_EQ(fmt::TypeString(callback->DynamicType()), "*symbolicexecution.Callback");
  ast::Ref<ast::Expression> asExpression = ref;
  EXPECT_TRUE(ast::As<VariableReference>(asExpression));
  auto scope = ast::Scope::NewScope();
  // Compares the node pointers: the reference gives back the very type it was made with, not an
  // equal one.
  EXPECT_EQ(ref->ExpressionType(scope).first.raw(), ast::TypeInteger32.raw());
}

TEST(EngineNodes, WalksVisitOnlyTheCallback) {
  // The callback holds no function, so the walk must get by without calling it.
  auto callback = ast::MakeNode<Callback>();
  auto comment = ast::MakeNode<SMTComment>("c");
  int visits = 0;
  auto count = [&](ast::Scope*, ast::Node&) -> ast::WalkAnswer {
    ++visits;
    return {};
  };
  EXPECT_FALSE(callback->Walk(nullptr, false, count));
  EXPECT_FALSE(comment->Walk(nullptr, false, count));
  // One visit comes from the callback and none from the comment.
  EXPECT_EQ(visits, 1);
}

TEST(EngineNodes, UnsupportedOperationsCrash) {
  auto ref = ast::MakeNode<VariableReference>("p", ast::TypeInteger32, "p_0", 0);
  auto other = ast::MakeNode<VariableReference>("q", ast::TypeInteger32, "q_0", 0);
  auto store = ast::MakeNode<ArrayStore>();
  auto scope = ast::Scope::NewScope();
  auto none = [](ast::Scope*, ast::Node&) -> ast::WalkAnswer { return {}; };
  // Each entry must crash by itself. The null arguments do not matter, because the crash comes
  // before an argument is used.
  std::vector<std::function<void()>> misuse = {
      [&] { ref->Compare(other.get()); },
      [&] { ref->Verify(scope); },
      [&] { ref->Swap(nullptr, false, [](ast::Scope*, ast::Node&) { return ast::SwapAnswer{}; }); },
      [&] { ref->Walk(nullptr, false, none); },
      [&] { store->Walk(nullptr, false, none); },
      [&] { ref->NodeOrder(); },
      [&] { ref->MarshalJSON(); },
      [&] { ref->RemoveRedundantType(scope, nullptr); },
      [&] { ast::MakeNode<Callback>()->ExpressionType(scope); },
  };
  for (std::size_t i = 0; i < misuse.size(); ++i) {
    // The index is printed on failure, as it is the only thing that tells which entry did not
    // crash.
    EXPECT_TRUE(CrashesWith(misuse[i], ErrInternalASTNode)) << i;
  }
}

// Follows one reference to `S` through `v + S{v}`. The variable `v` is used twice, as the left
// operand and as a value in the literal, so a single copy shows both outcomes: the left one is
// resolved, the inner one is not.
TEST(EngineNodes, CopiesResolveOnlyTheTypesTheyOwn) {
  auto scope = ast::Scope::NewScope();
  auto s = ast::MakeNode<ast::TypeStruct>();
  s->Name = "S";
  scope.AddGlobal("S", s);
  auto reference = ast::MakeNode<ast::TypeReference>();
  reference->Name = "S";
  auto inner = ast::MakeNode<ast::Variable>();
  inner->Name = "v";
  inner->Type = reference;
  auto composite = ast::MakeNode<ast::LiteralComposite>();
  composite->Type = reference;
  composite->Values = std::vector<ast::Ref<ast::Expression>>{inner};
  auto sum = ast::MakeNode<ast::ExpressionBinary>("+", inner, composite);

  auto r = CopyWithResolvedTypeReferences(scope, sum);
  ASSERT_FALSE(r.err);
  auto copy = ast::As<ast::ExpressionBinary>(r.expression);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), sum.get());
  EXPECT_EQ(copy->Operator, "+");
  EXPECT_TRUE(ast::IsA<ast::TypeStruct>(*ast::As<ast::Variable>(copy->X)->Type));
  auto literal = ast::As<ast::LiteralComposite>(copy->Y);
  EXPECT_TRUE(ast::IsA<ast::TypeStruct>(*literal->Type));
  // The values inside a composite literal are neither copied nor resolved.
  EXPECT_EQ(literal->Values->front().raw(), inner.raw());
  // The input variable still has its unresolved reference, so the resolution worked on the copy.
  EXPECT_TRUE(ast::IsA<ast::TypeReference>(*inner->Type));

  auto call = ast::MakeNode<ast::Call>();
  call->Function = ast::MakeNode<ast::Identifier>("f");
  // A mock cannot be copied, which makes the call fail while its scope is entered.
  call->Arguments = std::vector<ast::Ref<ast::Expression>>{ast::MakeNode<ast::Mock>()};
  int64_t levels = scope.CurrentScopeLevel();
  EXPECT_TRUE(ContainsError(CopyWithResolvedTypeReferences(scope, call).err, ErrUnsupportedASTNode));
  // The failed copy must still have left the call's scope.
  EXPECT_EQ(scope.CurrentScopeLevel(), levels);
  // A kind without a case of its own gives the other error.
  EXPECT_TRUE(ContainsError(CopyWithResolvedTypeReferences(scope, ast::MakeNode<ast::ExpressionFieldValue>()).err,
                            ErrUnsupportedType));
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
