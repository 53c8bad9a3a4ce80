/*
 * Checks ReassignedParameters on a hand-built body that mixes real assignments with statements
 * that only resemble them, then on a function without a body. No path or solver is involved, just
 * a scope and the syntax tree.
 */
#include "symbolicexecution/argument_outputs.h"

#include <gtest/gtest.h>

#include "model/ast/predefined.h"

namespace kelvatrix::symbolicexecution {
namespace {

namespace ast = model::ast;

// The type plays no part in the result, which rests on names alone.
ast::Ref<ast::Variable> Parameter(const std::string& name) {
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = name;
  v->Type = ast::TypeInteger32;
  return v;
}

ast::Ref<ast::Expression> Id(const std::string& name) { return ast::MakeNode<ast::Identifier>(name); }

ast::Ref<ast::Expression> Bin(const std::string& op, ast::Ref<ast::Expression> x, ast::Ref<ast::Expression> y) {
  return ast::MakeNode<ast::ExpressionBinary>(op, std::move(x), std::move(y));
}

// Only a parameter the body itself gives a value, by any assignment operator, holds
// another value than the caller's; a write into its object, a comparison or a local
// does not make one.
TEST(ReassignedParameters, AssignmentsToTheParameterItself) {
  auto scope = ast::Scope::NewScope();
  auto f = ast::MakeNode<ast::Function>();
  f->Name = "p/C//m";
  // p, n and s are each assigned in the body; q and k are there to be left out.
  f->Parameters = std::vector<ast::Ref<ast::Variable>>{Parameter("p"), Parameter("q"), Parameter("n"), Parameter("k"),
                                                       Parameter("s")};
  auto one = ast::MakeNode<ast::Literal>(ast::TypeInteger32, "1");
  auto several = ast::MakeNode<ast::StatementAssignmentMultiple>();
  // The parameter comes second, behind a local, so the result shows that later targets are looked
  // at and that names of no parameter are dropped.
  several->X = std::vector<ast::Ref<ast::Expression>>{Id("local"), Id("s")};
  several->Y = std::vector<ast::Ref<ast::Expression>>{one, one};
  f->Body = ast::MakeNode<ast::StatementBlock>(std::vector<ast::Ref<ast::Statement>>{
      Bin("=", Id("p"), ast::MakeNode<ast::Nil>()),
      Bin("=", ast::MakeNode<ast::ExpressionSelect>(Id("q"), "x"), one),
      Bin("<<=", Id("n"), one),
      Bin("==", Id("k"), one),
      Bin("<=", Id("k"), one),
      Bin("=", Id("local"), Id("k")),
      several,
  });
  EXPECT_EQ(ReassignedParameters(scope, *f), (std::set<std::string>{"n", "p", "s"}));

  // A missing body gives the empty set, not all the names as a failed walk does.
  f->Body = nullptr;
  EXPECT_TRUE(ReassignedParameters(scope, *f).empty());
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
