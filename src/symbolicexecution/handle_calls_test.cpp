// The call handler on malformed calls, driven item by item.

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "symbolicexecution/analysis_test_support.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/handle_calls.h"
#include "symbolicexecution/handle_declarations.h"
#include "symbolicexecution/handlers.h"

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

// Both cases drive dispatchNode straight into a chosen phase with hand-made results, so no
// argument is evaluated first and the malformed state reaches the handler as built.
TEST(HandleCall, FewerArgumentsThanParametersAndUnknownPhasesAreInternalErrors) {
  installAssignmentToVariable();
  kelvatrixExecution e{task::Background(), model::Workspace{},
                       std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{ScriptedSolver::Sat()})};
  PathRef path = Path::NewPath(ast::Scope::NewScope());
  // An Error converts to true when it is set, so ASSERT_FALSE demands that p/f was entered before
  // the call to p/g is tried from it.
  ASSERT_FALSE(path->Call(Function("p/f", {}, {}, {}), ast::location::NoFileRange));
  auto g = Function("p/g", {Var("a", ast::TypeInteger64), Var("b", ast::TypeInteger64)}, {}, {});
  path->scope.Add("p/g", g);
  auto call = ast::MakeNode<ast::Call>();
  call->Function = Id("p/g");
  call->Arguments = std::vector<ast::Ref<ast::Expression>>{ast::MakeNode<ast::Literal>(ast::TypeInteger64, "1")};
  auto top = std::make_shared<PathItem>(Block({}), nullptr);

  struct Case {
    const char* name;
    PathItemPhase phase;
    // The error expected somewhere in the returned one; the two cases differ only in phase and in
    // this value.
    Error err;
  } cases[] = {{"one value for two parameters", 3, ErrMalformedData}, {"phase 5", 5, ErrUnknownPhase}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh item for each case keeps phase and results from carrying over, while the path is
    // shared by both.
    auto item = std::make_shared<PathItem>(call, top);
    item->Phase = c.phase;
    // One value against the two parameters a and b of p/g: b has nothing to bind to.
    item->Results = std::vector<ast::Ref<ast::Expression>>{ast::MakeNode<ast::Literal>(ast::TypeInteger64, "1")};
    HandlerResult r = dispatchNode(e, *path, item);
    EXPECT_EQ(r.flow, flowKindExit);
    EXPECT_TRUE(ContainsError(r.err, c.err)) << (r.err ? r.err->Text() : "no error");
  }
  // Nothing of the callee was entered.
  EXPECT_EQ(path->scope.Stack.size(), 1u);
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution

namespace kelvatrix::symbolicexecution {
namespace {

using namespace testing;
namespace ast = model::ast;

TEST(HandleCall, UnsatisfiableDynamicTypeQueryCannotDetermineTheType) {
  installAssignmentToVariable();
  // Whatever the query text, the scripted step answers with a default-constructed result, which
  // serves as the unsatisfiable answer.
  auto unsat = [](const task::Context&, const std::string&) { return solver::ParsedSolveResult{}; };
  kelvatrixExecution e{task::Background(), model::Workspace{},
                       std::make_shared<ScriptedSolver>(std::vector<ScriptedSolver::Step>{unsat})};
  PathRef path = Path::NewPath(ast::Scope::NewScope());
  ASSERT_FALSE(path->Call(Function("p/f", {}, {}, {}), ast::location::NoFileRange));
  // The class is added to the scope under the same name that the pointer's type reference uses,
  // p/A, so a candidate type is declared and the failure comes from the solver's answer.
  auto cls = ast::MakeNode<ast::TypeStruct>();
  cls->Name = "p/A";
  path->scope.Add("p/A", cls);
  auto a = path->AddVariable("a", ast::MakeNode<ast::TypePointer>(ast::MakeNode<ast::TypeReference>("p/A")));
  ASSERT_FALSE(addAssignmentToVariable(*path, a, nullptr));
  TypeQueryResult r = dynamicTypeForExpression(e, *path, a);
  EXPECT_TRUE(ContainsError(r.err, ErrCannotDetermineType)) << (r.err ? r.err->Text() : "no error");
  // A failed query must leave the type empty as well as set the error.
  EXPECT_FALSE(r.type);
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
