/*
 * Checks how type information is added to and removed from test data, both directly on
 * ProjectTestData and through AnalyzeTest's Prepare and PrepareExit. Most cases use one generic
 * function with two type parameters, one parameter and one result. Besides the errors, the tests
 * watch the scope level: AddRedundantTypes must leave it as it found it, while Prepare leaves a
 * level open that PrepareExit closes.
 */
#include <gtest/gtest.h>

#include "model/analysis.h"
#include "model/ast/predefined.h"
#include "model/ast/scope.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/symbol.h"
#include "model/test_data.h"

namespace kelvatrix::model {
namespace {

ast::Ref<ast::Variable> Var(std::string name, ast::Ref<ast::Type> type = nullptr) {
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = std::move(name);
  v->Type = std::move(type);
  return v;
}

ast::Ref<ast::TypeGenericParameter> Param(std::string name) {
  auto p = ast::MakeNode<ast::TypeGenericParameter>();
  p->Name = std::move(name);
  return p;
}

ast::Ref<ast::TypeReference> Ref(std::string name) {
  auto r = ast::MakeNode<ast::TypeReference>();
  r->Name = std::move(name);
  return r;
}

// func Pair[T, U any](a T) (r U)
std::shared_ptr<Symbol> Generic() {
  auto s = std::make_shared<Symbol>();
  s->Function = ast::MakeNode<ast::Function>();
  s->Function->Name = "p/Pair";
  s->Function->TypeParameters.emplace({Param("T"), Param("U")});
  s->Function->Parameters.emplace({Var("a", Ref("T"))});
  s->Function->Returns.emplace({Var("r", Ref("U"))});
  return s;
}

// A list of n absent values passes or fails on its size alone, as absent values are skipped when
// types are added. Absent(0) is a present, empty list, not a missing one.
ast::List<ast::Ref<ast::Expression>> Absent(std::size_t n) {
  return ast::List<ast::Ref<ast::Expression>>(std::vector<ast::Ref<ast::Expression>>(n));
}

TEST(ProjectTestDataRedundantTypes, CountsAreChecked) {
  auto scope = ast::Scope::NewScope();
  auto symbol = Generic();
  struct Case {
    const char* name;
    std::function<void(ProjectTestData&)> fill;
    // Null means the call must succeed.
    Error want;
  };
  // The function takes one argument and returns one value, with no receiver and no used globals.
  // Two arguments, zero return values or one type argument for its two type parameters are
  // therefore all wrong.
  const Case cases[] = {
      {"fits", [](ProjectTestData& d) { d.Arguments = Absent(1); d.ReturnArguments = Absent(1); }, nullptr},
      {"receiver without receiver", [](ProjectTestData& d) { d.Receiver = ast::MakeNode<ast::Nil>(); },
       ErrMalformedData},
      {"too many arguments", [](ProjectTestData& d) { d.Arguments = Absent(2); }, ErrMalformedData},
      {"too few return values", [](ProjectTestData& d) { d.ReturnArguments = Absent(0); }, ErrMalformedData},
      {"wrong type argument count", [](ProjectTestData& d) { d.TypeArguments = std::vector<ast::Ref<ast::Type>>{ast::TypeInteger32}; },
       ErrIncorrectAmountOfTypeParameters},
      {"unknown global",
       [](ProjectTestData& d) {
         // The value stays null to show that the name alone triggers the error.
         d.Globals.emplace();
         (*d.Globals)["nowhere"] = nullptr;
       },
       ErrUnknownGlobal},
  };
  for (const Case& c : cases) {
    ProjectTestData d;
    c.fill(d);
    // Compared after each case because a wrong type argument count fails inside the level the call
    // opened, and that level has to be gone again.
    int64_t levels = scope.CurrentScopeLevel();
    Error err = d.AddRedundantTypes(scope, *symbol);
    EXPECT_EQ(scope.CurrentScopeLevel(), levels) << c.name;
    if (!c.want) {
      // The message is evaluated only when the check fails, and err is not null then. The other
      // branch can fail with a null err and so tests it first.
      EXPECT_EQ(err, nullptr) << c.name << ": " << err->Text();
    } else {
      EXPECT_TRUE(ContainsError(err, c.want)) << c.name << ": " << (err ? err->Text() : "no error");
    }
  }
}

TEST(ProjectTestDataRedundantTypes, GlobalBoundToATypeIsNotAnExpression) {
  auto scope = ast::Scope::NewScope();
  // The name is bound, but to a type, so the lookup succeeds and the expression check has to
  // reject it. Adding and removing share that check.
  scope.Add("g", ast::TypeInteger32);
  ProjectTestData d;
  d.Globals.emplace();
  (*d.Globals)["g"] = nullptr;
  EXPECT_TRUE(ContainsError(d.AddRedundantTypes(scope, *Generic()), ErrNotAnExpression));
  EXPECT_TRUE(ContainsError(d.RemoveRedundantTypes(scope, *Generic()->Function), ErrNotAnExpression));
}

TEST(AnalyzeTestPrepare, BindsTypeArgumentsInALevelOfItsOwn) {
  auto scope = ast::Scope::NewScope();
  AnalyzeTest at;
  at.Symbol = Generic();
  at.Test = std::make_shared<ProjectTest>();
  // U names its own parameter and binds nothing.
  at.Test->Data.TypeArguments = std::vector<ast::Ref<ast::Type>>{ast::TypeInteger32, Ref("U")};
  int64_t levels = scope.CurrentScopeLevel();
  ASSERT_EQ(at.Prepare(scope), nullptr);
  // The extra level stays open between the two calls, so the bindings can be used while the test
  // is worked on.
  EXPECT_EQ(scope.CurrentScopeLevel(), levels + 1);
  EXPECT_EQ(scope.GetLocal("T"), ast::Ref<ast::Node>(ast::TypeInteger32));
  // Looks in the innermost level only, where T was bound and U was skipped.
  EXPECT_FALSE(scope.GetLocal("U"));
  ASSERT_EQ(at.PrepareExit(scope), nullptr);
  EXPECT_EQ(scope.CurrentScopeLevel(), levels);

  // Without type arguments neither step changes the levels.
  at.Test->Data.TypeArguments.reset();
  // With no type arguments the count is not compared with the function's two type parameters.
  ASSERT_EQ(at.Prepare(scope), nullptr);
  EXPECT_EQ(scope.CurrentScopeLevel(), levels);
  ASSERT_EQ(at.PrepareExit(scope), nullptr);
  EXPECT_EQ(scope.CurrentScopeLevel(), levels);

  // Both calls need the symbol and must report its absence as an error.
  at.Symbol = nullptr;
  EXPECT_TRUE(ContainsError(at.Prepare(scope), ErrMalformedData));
  EXPECT_TRUE(ContainsError(at.PrepareExit(scope), ErrMalformedData));
}

// A value typed by a type parameter is read with the parameter still bound.
TEST(AnalyzeTestPrepare, ExitRemovesTypesBeforeTheTypeArgumentsGo) {
  auto scope = ast::Scope::NewScope();
  AnalyzeTest at;
  at.Symbol = Generic();
  at.Test = std::make_shared<ProjectTest>();
  // The argument uses only T, but both type parameters need a type argument for the count to
  // match.
  at.Test->Data.TypeArguments = std::vector<ast::Ref<ast::Type>>{ast::TypeInteger32, ast::TypeInteger32};
  auto argument = ast::MakeNode<ast::Literal>(ast::TypeInteger32, "1");
  at.Test->Data.Arguments = std::vector<ast::Ref<ast::Expression>>{argument};
  int64_t levels = scope.CurrentScopeLevel();
  // Binds T to the 32-bit integer type, the same type the literal carries, so the declared type
  // implies the literal's own.
  ASSERT_EQ(at.Prepare(scope), nullptr);
  Error err = at.PrepareExit(scope);
  EXPECT_EQ(err, nullptr) << err->Text();
  // The literal loses its type only because T still led to the integer type when types were
  // removed; popping the level first would have left T without a binding.
  EXPECT_EQ(argument->Type, nullptr);
  EXPECT_EQ(scope.CurrentScopeLevel(), levels);
}

// Unlike AddRedundantTypes, a failed Prepare keeps its level open, so a caller has to run
// PrepareExit after an error as well or the scope stays one level too deep.
TEST(AnalyzeTestPrepare, WrongTypeArgumentCountLeavesTheLevelForExit) {
  auto scope = ast::Scope::NewScope();
  AnalyzeTest at;
  at.Symbol = Generic();
  at.Test = std::make_shared<ProjectTest>();
  at.Test->Data.TypeArguments = std::vector<ast::Ref<ast::Type>>{ast::TypeInteger32};
  int64_t levels = scope.CurrentScopeLevel();
  EXPECT_TRUE(ContainsError(at.Prepare(scope), ErrIncorrectAmountOfTypeParameters));
  EXPECT_EQ(scope.CurrentScopeLevel(), levels + 1);
  // The result is ignored on purpose; only the return to the starting level matters here.
  at.PrepareExit(scope);
  EXPECT_EQ(scope.CurrentScopeLevel(), levels);
}

}  // namespace
}  // namespace kelvatrix::model
