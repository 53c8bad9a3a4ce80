#include "model/ast/expression_type_memo.h"

#include <gtest/gtest.h>

#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/ast/type_relations.h"
#include "model/ast/values_test_support.h"
#include "model/ast/walk_infer_types.h"
#include "model/ast/walk_verify.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;  // NOLINT

Ref<ExpressionBinary> Plus(const Ref<Expression>& x, const Ref<Expression>& y) {
  auto b = MakeNode<ExpressionBinary>();
  b->Operator = "+";
  b->X = x;
  b->Y = y;
  return b;
}

std::string TypeText(Scope& scope, const Ref<Expression>& e) {
  auto [t, err] = ExpressionTypeOf(scope, e);
  if (err) return "error: " + err->Text();
  return NodeText(t.raw());
}

TEST(ExpressionTypeMemo, AnswersAfreshWhereOperandsTypesOrTheScopeChange) {
  Scope scope = Scope::NewScope();
  scope.Add("x", Var("x", TypeInteger32));
  auto inner = Plus(Id("x"), Lit(TypeInteger, "1"));
  auto outer = Plus(inner, Lit(TypeInteger, "2"));
  ExpressionTypeMemo memo;
  ASSERT_EQ(ExpressionTypeMemo::Active(), &memo);
  memo.BeforeOperation(scope, *outer);
  const std::string int32 = TypeText(scope, outer);

  // A replaced operand.
  inner->X = Lit(TypeInteger64, "3");
  EXPECT_NE(TypeText(scope, inner), int32);
  inner->X = Id("x");
  EXPECT_EQ(TypeText(scope, outer), int32);

  // Literals retyped below a remembered node.
  auto chain = Plus(Plus(Lit(TypeInteger, "1"), Lit(TypeInteger, "2")), Lit(TypeInteger, "3"));
  const std::string untyped = TypeText(scope, chain);
  ASSERT_EQ(SetLiteralTypes(scope, chain, TypeInteger64), nullptr);
  EXPECT_NE(TypeText(scope, chain), untyped);

  // A name shadowed in a deeper level is looked up there, and the outer answer holds
  // again once the level is closed.
  scope.Push();
  scope.Add("x", Var("x", TypeInteger8));
  EXPECT_NE(TypeText(scope, outer), int32);
  scope.Pop();
  EXPECT_EQ(TypeText(scope, outer), int32);

  // A statement's operation may declare or retype variables: nothing survives it.
  auto statement = MakeNode<StatementReturn>();
  memo.BeforeOperation(scope, *statement);
  scope.Set("x", Var("x", TypeInteger16));
  memo.AfterOperation(*statement);
  memo.BeforeOperation(scope, *outer);
  EXPECT_NE(TypeText(scope, outer), int32);

  // A walk inside another's operation that retypes literals reaches the outer memo.
  auto sum = Plus(Lit(TypeInteger, "4"), Lit(TypeInteger, "5"));
  ASSERT_EQ(TypeText(scope, sum), untyped);
  {
    ExpressionTypeMemo nested;
    EXPECT_EQ(ExpressionTypeMemo::Active(), &nested);
    ASSERT_EQ(SetLiteralTypes(scope, sum, TypeInteger8), nullptr);
  }
  EXPECT_EQ(ExpressionTypeMemo::Active(), &memo);
  EXPECT_NE(TypeText(scope, sum), untyped);
}

TEST(ExpressionTypeMemo, InferenceSeesTheLiteralsItRetypedDeepInAChain) {
  // ((1 + 2) + x) + 3: the step with x retypes 1 and 2 to int32, so the last step
  // meets an int32 on its left and retypes 3 as well; a remembered untyped (1 + 2)
  // would leave 3 untyped and verification would refuse it.
  Scope scope = Scope::NewScope();
  scope.Add("x", Var("x", TypeInteger32));
  auto three = Lit(TypeInteger, "3");
  auto chain = Plus(Plus(Plus(Lit(TypeInteger, "1"), Lit(TypeInteger, "2")), Id("x")), three);
  ASSERT_EQ(WalkInferTypes(&scope, chain, InferZeroSizeType), nullptr);
  EXPECT_EQ(NodeText(three->Type.raw()), NodeText(TypeInteger32.raw()));
  EXPECT_EQ(ExpressionTypeMemo::Active(), nullptr);
}

}  // namespace
}  // namespace kelvatrix::model::ast
