#include "symbolicexecution/constant_conditions.h"

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "symbolicexecution/path_test_support.h"

namespace kelvatrix::symbolicexecution {
namespace {

namespace ast = model::ast;

ast::Ref<ast::Expression> Lit(const ast::Ref<ast::TypePrimitive>& type, const std::string& v) {
  return ast::MakeNode<ast::Literal>(type, v);
}
ast::Ref<ast::Expression> Bin(const std::string& op, ast::Ref<ast::Expression> x, ast::Ref<ast::Expression> y) {
  return ast::MakeNode<ast::ExpressionBinary>(op, std::move(x), std::move(y));
}
ast::Ref<ast::Variable> Version(const std::string& name, const ast::Ref<ast::Type>& type) {
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = name;
  v->Type = type;
  return v;
}
// The path's declaration of a version, with a value or without (an input).
void Declare(Path& path, const std::string& name, const ast::Ref<ast::Type>& type, ast::Ref<ast::Expression> value) {
  auto d = ast::MakeNode<ast::StatementDeclaration>();
  d->Name = std::vector<std::string>{name};
  d->Type = std::vector<ast::Ref<ast::Type>>{type};
  if (value) d->Value = std::vector<ast::Ref<ast::Expression>>{std::move(value)};
  path.AddConstraint(d);
}

// A counter the path counted up is a constant; an input, an overflow, operands of two
// widths and values the script would convert are left to the solver.
TEST(ConstantConditions, FoldsWhatThePathFixedAndNothingElse) {
  auto path = Path::NewPath(testing::EngineScope());
  const auto& i64 = ast::TypeInteger64;
  Declare(*path, "i_0", i64, Lit(i64, "0"));
  Declare(*path, "i_1", i64, Bin("+", Version("i_0", i64), Lit(i64, "1")));
  Declare(*path, "i_2", i64, Bin("+", Version("i_1", i64), Lit(i64, "1")));
  Declare(*path, "x_0", i64, nullptr);
  Declare(*path, "big_0", i64, Lit(i64, "9223372036854775807"));
  Declare(*path, "narrow_0", ast::TypeInteger32, Lit(i64, "5"));
  auto i2 = Version("i_2", i64);
  struct Case {
    const char* name;
    ast::Ref<ast::Expression> condition;
    std::optional<bool> want;
  } cases[] = {
      {"counter below the limit", Bin("<", i2, Lit(i64, "3")), true},
      {"counter at the limit", Bin("<", i2, Lit(i64, "2")), false},
      {"negated", ast::MakeNode<ast::ExpressionUnary>("!", Bin("==", i2, Lit(i64, "2"))), false},
      {"two literals", Bin(">=", Lit(i64, "4"), Lit(i64, "5")), false},
      {"boolean literal", ast::DefaultConstantTrue(), true},
      {"an input", Bin("<", Version("x_0", i64), Lit(i64, "3")), std::nullopt},
      {"an input on one side", Bin("<", i2, Version("x_0", i64)), std::nullopt},
      {"undeclared", Bin("<", Version("y_0", i64), Lit(i64, "3")), std::nullopt},
      {"overflow on the way", Bin("<", Bin("+", Version("big_0", i64), Lit(i64, "1")), Lit(i64, "0")), std::nullopt},
      {"two widths", Bin("==", Lit(ast::TypeInteger32, "1"), Lit(i64, "1")), std::nullopt},
      {"a value of another width than its variable", Bin("==", Version("narrow_0", ast::TypeInteger32),
                                                           Lit(ast::TypeInteger32, "5")), std::nullopt},
      {"no boolean", Bin("+", i2, Lit(i64, "1")), std::nullopt},
      {"an unsigned value out of its range", Bin("<", Lit(ast::TypeIntegerUnsigned8, "-1"), Lit(ast::TypeIntegerUnsigned8, "0")),
       std::nullopt},
      {"an unsigned wrap on the way", Bin("<", Bin("-", Lit(ast::TypeIntegerUnsigned8, "0"), Lit(ast::TypeIntegerUnsigned8, "1")),
                                          Lit(ast::TypeIntegerUnsigned8, "0")),
       std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ConstantCondition(*path, c.condition), c.want) << c.name;
}

// A constraint marked false makes the path impossible while it is in the condition,
// also in clones, and no longer once it was popped.
TEST(ConstantConditions, FalseConstraintHoldsWhileItIsInTheCondition) {
  auto path = Path::NewPath(testing::EngineScope());
  path->AddConstraint(ast::DefaultConstantTrue());
  EXPECT_FALSE(path->HoldsFalseConstraint());
  path->AddConstraint(ast::DefaultConstantFalse());
  path->MarkLastConstraintFalse();
  path->AddConstraint(ast::DefaultConstantTrue());
  EXPECT_TRUE(path->HoldsFalseConstraint());
  auto clone = path->Clone();
  EXPECT_TRUE(clone->HoldsFalseConstraint());
  path->PopConstraint();
  path->PopConstraint();
  EXPECT_FALSE(path->HoldsFalseConstraint());
  EXPECT_TRUE(clone->HoldsFalseConstraint());
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
