/*
 * Runs VerifyNoMissingReturn over a table of small hand-built trees. The helpers build one node or
 * a short nest each, and the rows combine them into a name, a statement and the expected verdict.
 * One loop then checks the rows, comparing a refusal with the catalogue's error value itself.
 */
#include "model/ast/missing_return.h"

#include <gtest/gtest.h>

#include "model/errors/catalogue.h"

namespace kelvatrix::model::ast {
namespace {

Ref<StatementBlock> Block(std::vector<Ref<Statement>> l) { return MakeNode<StatementBlock>(List<Ref<Statement>>{std::move(l)}); }
Ref<Statement> Ret() { return MakeNode<StatementReturn>(); }
// The stand-by statement for "does not return": it calls an identifier, not a function literal, so
// alwaysThrows turns it down.
Ref<Statement> Call_() { return MakeNode<Call>(MakeNode<Identifier>("f"), std::nullopt, std::nullopt); }
// A null `condition` makes the loop unconditional. The trailing nulls leave the post-condition
// unset, which loopNeverEnds also requires.
Ref<Statement> Loop(Ref<Expression> condition, std::vector<Ref<Statement>> body) {
  return MakeNode<StatementLoop>(std::move(condition), Block(std::move(body)), nullptr, nullptr);
}
Ref<Statement> Break() { return MakeNode<StatementBranch>("break"); }
// How panic(e) is translated: a call of a literal whose body throws.
Ref<Statement> PanicCall() {
  auto f = MakeNode<Function>();
  f->Body = Block({MakeNode<Throw>(MakeNode<Identifier>("e"))});
  return MakeNode<Call>(f, std::nullopt, std::nullopt);
}
// `body` may be null, which gives the clause without a body that has to be refused.
Ref<ClauseCase> Case(Ref<StatementBlock> body) { return MakeNode<ClauseCase>(std::nullopt, std::move(body)); }
Ref<Statement> Switch(std::vector<Ref<ClauseCase>> cases) {
  return MakeNode<StatementSwitch>(nullptr, List<Ref<ClauseCase>>{std::move(cases)});
}
Ref<Catch> CatchOf(Ref<Statement> body) { return MakeNode<Catch>(nullptr, std::nullopt, std::move(body)); }

TEST(MissingReturn, WhichStatementsEndEveryPath) {
  auto cond = MakeNode<Identifier>("c");
  // The underscore keeps the name apart from the helper `Case`, which a local type of the same
  // name would hide from the rows below.
  struct Case_ {
    std::string name;
    Ref<Node> statement;
    bool passes;
  };
  // Most refusals differ from a passing row in one detail, so a changed rule shows up by name.
  // Take the loop whose inner loop and switch take the breaks: breaksOut walks the outer body,
  // stops at the inner loop and at the switch, finds no break and the row passes. With the break
  // inside an if instead, the walk goes through the if, finds it and the row fails. The row with
  // Ret() before Call_() shows that an earlier return in a block does not count.
  std::vector<Case_> cases = {
      {"absent", nullptr, false},
      {"empty block", Block({}), false},
      {"block ending in return", Block({Call_(), Ret()}), true},
      {"block ending in a call", Block({Ret(), Call_()}), false},
      {"return", Ret(), true},
      {"throw", MakeNode<Throw>(MakeNode<Identifier>("e")), true},
      {"partial path", MakeNode<ExpressionPartialPath>(), true},
      {"unsupported", MakeNode<Unsupported>(), true},
      {"if without else returning", Block({MakeNode<StatementIf>(cond, Block({Ret()}), nullptr)}), true},
      {"if without body", MakeNode<StatementIf>(cond, nullptr, nullptr), false},
      {"if whose else does not return", MakeNode<StatementIf>(cond, Block({Ret()}), Block({Call_()})), false},
      {"if and else returning", MakeNode<StatementIf>(cond, Block({Ret()}), Block({Ret()})), true},
      {"body ending in a loop with a condition", Block({Loop(cond, {Ret()})}), false},
      // Go's terminating statements: a loop without condition nothing breaks out of,
      // and a call of a function literal that throws (panic).
      {"body ending in a loop without condition", Block({Loop(nullptr, {Call_()})}), true},
      {"loop without condition that breaks", Block({Loop(nullptr, {MakeNode<StatementIf>(cond, Block({Break()}), nullptr)})}),
       false},
      {"loop whose inner loop and switch take the breaks",
       Block({Loop(nullptr, {Loop(nullptr, {Break()}), Switch({Case(Block({Break()}))})})}), true},
      {"panic", Block({PanicCall()}), true},
      {"assignment", Block({MakeNode<ExpressionBinary>("=", MakeNode<Identifier>("x"), cond)}), false},
      {"switch without clauses", Switch({}), false},
      {"switch whose clauses return or jump",
       Switch({Case(Block({Ret()})), Case(Block({Call_(), MakeNode<StatementBranch>("break")}))}), true},
      {"switch with a clause falling off", Switch({Case(Block({Ret()})), Case(Block({Call_()}))}), false},
      {"clause without body", Switch({Case(nullptr)}), false},
      {"clause with empty body", Switch({Case(Block({}))}), false},
      {"try whose finally returns", MakeNode<Try>(Block({Call_()}), std::nullopt, Block({Ret()})), true},
      {"try whose finally does not return", MakeNode<Try>(Block({Ret()}), std::nullopt, Block({Call_()})), false},
      {"try and catches returning",
       MakeNode<Try>(Block({Ret()}), List<Ref<Catch>>{{CatchOf(Block({Ret()}))}}, nullptr), true},
      {"try with a catch falling off",
       MakeNode<Try>(Block({Ret()}), List<Ref<Catch>>{{CatchOf(Block({Call_()}))}}, nullptr), false},
  };
  // EXPECT does not stop the loop, so one run reports each failing row by its name.
  for (const auto& c : cases) {
    Error err = VerifyNoMissingReturn(c.statement);
    if (c.passes) {
      EXPECT_EQ(err, nullptr) << c.name;
    } else {
      EXPECT_EQ(err, ErrMissingReturnStatement) << c.name;  // the plain value
    }
  }
}

}  // namespace
}  // namespace kelvatrix::model::ast
