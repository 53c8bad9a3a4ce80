/*
 * Exercises the bookkeeping of mocks, arguments, results and globals, mainly where a path and its
 * clone must not disturb each other. The fixture builds a path whose scope knows the interface "I"
 * and registers one mock for `i_0`. Its tests record calls on that mock through the path, then
 * read back the mock's call list, the variables per call and the number of constraints. The last
 * test needs no path: it works on plain `Parameters` values and provokes the crashes for repeated
 * or unsuitable entries.
 */
#include "symbolicexecution/parameters.h"

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/path_test_support.h"

namespace kelvatrix::symbolicexecution {
namespace {

using testing::CrashesWith;
using testing::EngineScope;
using testing::NamedFunction;

ast::Ref<ast::Variable> variable(const std::string& name, ast::Ref<ast::Type> type) {
  auto v = ast::MakeNode<ast::Variable>();
  v->Name = name;
  v->Type = std::move(type);
  return v;
}

ast::Ref<ast::TypeReference> reference(const std::string& name) {
  auto r = ast::MakeNode<ast::TypeReference>();
  r->Name = name;
  return r;
}

// A scope holding the interface "I" and a path over it.
class MockedPath : public ::testing::Test {
 protected:
  // The interface has to be in the scope before the mock is registered, and the scope is moved
  // into the path, so later lookups go through `path->scope`.
  void SetUp() override {
    auto scope = EngineScope();
    auto iface = ast::MakeNode<ast::TypeStruct>();
    iface->Name = "I";
    iface->Modifier = ast::ModifierInterface;
    scope.AddGlobal("I", iface);
    path = Path::NewPath(std::move(scope));
    arg = variable("i_0", reference("I"));
    ASSERT_FALSE(path->parameters.AddMockForArgument(path->scope, arg));
    mock = path->parameters.GetMock(path->scope, arg).mock;
    ASSERT_TRUE(mock);
  }

  // Both lists are present even with nothing in them; `method(0, {})` has empty lists, not absent
  // ones.
  ast::Ref<ast::Function> method(std::size_t parameters, std::vector<ast::Ref<ast::Type>> results) {
    auto f = NamedFunction("M");
    f->Parameters = std::vector<ast::Ref<ast::Variable>>{};
    for (std::size_t i = 0; i < parameters; ++i) f->Parameters->push_back(variable("p", ast::TypeInteger32));
    f->Returns = std::vector<ast::Ref<ast::Variable>>{};
    for (auto& t : results) f->Returns->push_back(variable("", t));
    return f;
  }

  PathRef path;
  ast::Ref<ast::Variable> arg;
  ast::Ref<ast::Mock> mock;
};

TEST_F(MockedPath, MocksAreFoundForTheirVariableAlsoBehindAPointer) {
  EXPECT_EQ(mock->Type->Name, "I");
  // This is another node with the same name, so the lookup cannot depend on the identity of the
  // variable node. The next two checks vary one thing each: another name, then a type that is no
  // interface.
  auto viaPointer = variable("i_0", ast::MakeNode<ast::TypePointer>(reference("I")));
  EXPECT_EQ(path->parameters.GetMock(path->scope, viaPointer).mock.raw(), mock.raw());
  EXPECT_FALSE(path->parameters.GetMock(path->scope, variable("j_0", reference("I"))).mock);
  EXPECT_FALSE(path->parameters.GetMock(path->scope, variable("i_0", ast::TypeInteger32)).mock);
  EXPECT_TRUE(ContainsError(path->parameters.AddMockForArgument(path->scope, variable("n", ast::TypeInteger32)),
                            ErrNotAnInterface));
}

TEST_F(MockedPath, CallsAreRecordedInOrderWithTheirOwnVariables) {
  auto one = ast::NewLiteralInteger(ast::TypeInteger32, "1");
  auto f = method(1, {ast::TypeInteger32});
  auto first = path->recordMockCall(f, {one}, mock);
  auto second = path->recordMockCall(f, {one}, mock);
  ASSERT_FALSE(first.err);
  ASSERT_EQ(first.results.size(), 1u);
  // Function, argument and mock are the same in both calls, yet each call gets a result variable
  // of its own, so the two results may differ.
  EXPECT_NE(ast::As<ast::Variable>(first.results[0])->Name, ast::As<ast::Variable>(second.results[0])->Name);
  ASSERT_EQ(mock->Calls->size(), 2u);
  EXPECT_EQ(mock->Calls->front()->MethodName, "M");
  EXPECT_EQ(mock->Calls->front()->Arguments->size(), 1u);
  auto args = path->getMockArgumentVariables(mock);
  auto rets = path->getMockReturnArgumentVariables(mock);
  ASSERT_EQ(args.variables.size(), 2u);
  ASSERT_EQ(rets.variables.size(), 2u);
  EXPECT_EQ(rets.variables[0]->Name, ast::As<ast::Variable>(first.results[0])->Name);
  // Each call binds its argument and declares its result.
  EXPECT_EQ(path->ConstraintCount(), 4u);

  // The entry of a method without results has an absent result list, not an empty one.
  auto none = path->recordMockCall(method(0, {}), {}, mock);
  EXPECT_TRUE(none.results.empty());
  EXPECT_FALSE(mock->Calls->back()->ReturnArguments.has_value());
}

TEST_F(MockedPath, CallsAfterAForkAreKeptApart) {
  auto f = method(0, {ast::TypeInteger32});
  path->recordMockCall(f, {}, mock);
  // The clone has its own copy of the mock, so that copy must be fetched from the clone. Recording
  // on `mock` itself would append to the original's calls.
  auto clone = path->Clone();
  auto cloneMock = clone->parameters.GetMock(clone->scope, arg).mock;
  ASSERT_TRUE(cloneMock);
  EXPECT_NE(cloneMock.raw(), mock.raw());
  clone->recordMockCall(f, {}, cloneMock);
  EXPECT_EQ(mock->Calls->size(), 1u);
  EXPECT_EQ(cloneMock->Calls->size(), 2u);
  // The call made before the fork keeps its variables on the clone.
  auto before = path->getMockReturnArgumentVariables(mock).variables;
  auto after = clone->getMockReturnArgumentVariables(cloneMock).variables;
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0]->Name, before[0]->Name);
}

TEST_F(MockedPath, MoreArgumentValuesThanParametersAreMalformed) {
  auto one = ast::NewLiteralInteger(ast::TypeInteger32, "1");
  // Two values meet one parameter. The refused call must leave neither an entry on the mock nor a
  // constraint for the value that would have fitted.
  auto r = path->recordMockCall(method(1, {}), {one, one}, mock);
  EXPECT_TRUE(ContainsError(r.err, ErrMalformedData));
  EXPECT_FALSE(mock->Calls.has_value() && !mock->Calls->empty());
  EXPECT_EQ(path->ConstraintCount(), 0u);
}

TEST_F(MockedPath, AnInterfaceResultIsMockedInTurn) {
  auto r = path->recordMockCall(method(0, {reference("I")}), {}, mock);
  ASSERT_FALSE(r.err);
  auto result = ast::As<ast::Variable>(r.results[0]);
  EXPECT_TRUE(path->parameters.GetMock(path->scope, result).mock);
  // Unlike an integer result, an interface result adds no declaration to the path condition.
  EXPECT_EQ(path->ConstraintCount(), 0u);
}

TEST(Parameters, ClonesOwnTheirListsAndKeepTheException) {
  auto p = Parameters::NewParameters();
  p.SetException(ast::MakeNode<ast::Identifier>("e"), std::nullopt);
  p.AddArgument(variable("a_0", ast::TypeInteger32));
  auto c = p.Clone();
  c.ClearException();
  c.AddArgument(variable("b_0", ast::TypeInteger32));
  EXPECT_TRUE(p.Exception);
  EXPECT_EQ(p.Arguments->size(), 1u);
  EXPECT_EQ(c.Arguments->size(), 2u);

  p.ClearReturnArguments();
  EXPECT_FALSE(p.Returns.has_value());
  // The list is absent after the clearing, so adding a value has to create it again. The declared
  // name is present but empty.
  p.AddReturnArgument(ast::TypeInteger32, ast::NewLiteralInteger(ast::TypeInteger32, "1"));
  EXPECT_EQ(p.Returns->size(), 1u);
  EXPECT_TRUE(p.Returns->front()->Name->empty());

  auto early = Parameters::NewParameters();
  // The clone is taken before "g" is entered, so entering it there later is no duplicate.
  auto late = early.Clone();
  early.AddGlobal("g", ast::TypeInteger32);
  EXPECT_TRUE(CrashesWith([&] { early.AddGlobal("g", ast::TypeInteger32); }, ErrPathParameterAlreadyDefined));
  late.AddGlobal("g", ast::TypeInteger32);
  // Only the clone's exception was cleared; `p` still holds "e" and refuses another.
  EXPECT_TRUE(CrashesWith([&] { p.SetException(ast::MakeNode<ast::Identifier>("f"), std::nullopt); },
                          ErrPathParameterAlreadyDefined));
  // The receiver takes the name the reference points to, "@m_0_0", and not the reference's own
  // name "r".
  early.SetReceiver(ast::MakeNode<VariableReference>("r", ast::TypeInteger32, "@m_0_0", 0));
  EXPECT_EQ(early.Receiver->Name, "@m_0_0");
  EXPECT_TRUE(CrashesWith([&] { early.SetReceiver(variable("s_0", ast::TypeInteger32)); },
                          ErrPathParameterAlreadyDefined));
  EXPECT_TRUE(CrashesWith([&] { early.AddArgument(ast::MakeNode<ast::Identifier>("x")); }, ErrNotAVariable));
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
