/*
 * Checks which goals optimize puts on a path, in which order, and which values it rejects. Each
 * case runs on a path made from EngineScope, and kinds reduces the recorded goals to their kinds
 * for comparison. The first test covers single primitives, the second arrays, including nil,
 * missing and struct-element ones.
 */
#include "symbolicexecution/preferred_values.h"

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "symbolicexecution/path_test_support.h"

namespace kelvatrix::symbolicexecution {
namespace {

std::vector<OptimizeKind> kinds(const Path& p) {
  std::vector<OptimizeKind> out;
  for (const auto& o : p.Optimizations()) out.push_back(o.Optimize);
  return out;
}

ast::Ref<ast::Expression> integer(const std::string& v) { return ast::NewLiteralInteger(ast::TypeInteger32, v); }

TEST(PreferredValues, IntegersArePushedTowardsZero) {
  struct Case {
    ast::Ref<ast::Type> type;
    ast::Ref<ast::Expression> value;
    std::vector<OptimizeKind> goals;
  };
  // Zero has no minus sign and so is minimized like 17. Without a value only the equality goal
  // remains, and booleans, strings and floats get none.
  std::vector<Case> cases = {
      {ast::TypeInteger32, integer("-17"), {OptimizeAssert, OptimizeMaximize}},
      {ast::TypeInteger32, integer("17"), {OptimizeAssert, OptimizeMinimize}},
      {ast::TypeInteger32, integer("0"), {OptimizeAssert, OptimizeMinimize}},
      {ast::TypeInteger32, nullptr, {OptimizeAssert}},
      {ast::TypeBoolean, nullptr, {}},
      {ast::TypeString64WithUTF8, nullptr, {}},
      {ast::TypeFloat64, nullptr, {}},
  };
  for (const auto& c : cases) {
    auto p = Path::NewPath(testing::EngineScope());
    ASSERT_FALSE(optimize(*p, "a_0", c.type, c.value));
    EXPECT_EQ(kinds(*p), c.goals) << ast::NodeText(c.type.raw());
  }
  auto p = Path::NewPath(testing::EngineScope());
  // The comma operator runs optimize first and drops its result, so that front() has a goal to
  // read.
  auto assertZero = ast::As<ast::ExpressionBinary>((optimize(*p, "a_0", ast::TypeInteger32, nullptr),
                                                    p->Optimizations().front().Expression));
  ASSERT_TRUE(assertZero);
  EXPECT_EQ(assertZero->Operator, "==");
  EXPECT_EQ(ast::NodeText(assertZero->X.raw()), "variable(a_0, primitive(int, 32, false))");
  // An identifier is an expression but no literal, so no direction can be read from it.
  EXPECT_TRUE(ContainsError(optimize(*p, "a_0", ast::TypeInteger32, ast::MakeNode<ast::Identifier>("x")),
                            ErrMalformedData));
}

TEST(PreferredValues, ArraysOfIntegersGetGoalsPerElement) {
  auto array = ast::MakeNode<ast::TypeArray>();
  array->Type = ast::TypeInteger32;
  array->IndexType = ast::TypeInteger64;
  array->Size = 3;
  auto values = ast::MakeNode<ast::LiteralComposite>();
  values->Type = array;
  // A positive, a negative and a zero element, so that each must get its direction from its own
  // value.
  values->Values = std::vector<ast::Ref<ast::Expression>>{integer("5"), integer("-1"), integer("0")};
  auto p = Path::NewPath(testing::EngineScope());
  ASSERT_FALSE(optimize(*p, "a_0", array, values));
  EXPECT_EQ(kinds(*p), (std::vector<OptimizeKind>{OptimizeAssert, OptimizeMinimize, OptimizeAssert, OptimizeMaximize,
                                                 OptimizeAssert, OptimizeMinimize}));
  // Each element adds two goals, so goals 2 and 3 belong to the second element and goal 3 must
  // read index 1.
  auto second = ast::As<ast::ExpressionIndex>(p->Optimizations()[3].Expression);
  ASSERT_TRUE(second);
  EXPECT_EQ(ast::As<ast::Literal>(second->Index)->Value, "1");

  auto q = Path::NewPath(testing::EngineScope());
  ASSERT_FALSE(optimize(*q, "a_0", array, ast::DefaultNil()));
  EXPECT_TRUE(q->Optimizations().empty());
  // Unlike the nil literal above, a null value for an array is an error.
  EXPECT_TRUE(ContainsError(optimize(*q, "a_0", array, nullptr), ErrMalformedData));
  auto structs = ast::MakeNode<ast::TypeArray>();
  structs->Type = ast::MakeNode<ast::TypeStruct>();
  structs->IndexType = ast::TypeInteger64;
  // The element type ends the call before the values are read. The path q can be used again
  // because the two calls before added no goal to it.
  ASSERT_FALSE(optimize(*q, "a_0", structs, values));
  EXPECT_TRUE(q->Optimizations().empty());
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
