/*
 * Exercises the shared verification helpers with small hand-built nodes, from names and unused
 * expressions to type compatibility, assignments and returned calls. The earlier tests need an
 * empty scope or none, while the later ones use a fixture that registers a few functions, so that
 * a call's results are found by looking up its name. Expected errors are searched for with
 * ContainsError where a helper may wrap them with a node. Direct comparison is used where the bare
 * error itself must come back.
 */
#include "model/ast/verify.h"

#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/ast/resolve_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::model::ast {
namespace {

using testing::Class;
using testing::Ptr;
using testing::TRef;
using testing::Var;

Ref<Identifier> Id(const std::string& name) { return MakeNode<Identifier>(name); }
Ref<Literal> Lit(const std::string& v) { return MakeNode<Literal>(TypeInteger32, v); }
Ref<ExpressionBinary> Bin(const std::string& op, Ref<Expression> x, Ref<Expression> y) {
  return MakeNode<ExpressionBinary>(op, std::move(x), std::move(y));
}
// The call has no argument list and knows its function only by name, so a test that depends on the
// results must register that name in the scope.
Ref<Call> CallOf(const std::string& name) { return MakeNode<Call>(Id(name), std::nullopt, std::nullopt); }

// Results become unnamed variables. Without results, Returns stays absent and does not become an
// empty list.
Ref<Function> Fn(const std::string& name, std::vector<Ref<Type>> results) {
  auto f = MakeNode<Function>();
  f->Name = name;
  if (!results.empty()) {
    f->Returns.emplace();
    for (auto& t : results) f->Returns->push_back(Var("", t));
  }
  return f;
}

// Lets a failure message be printed for a null error too, which has no text to ask for.
std::string TextOf(const Error& e) { return e ? e->Text() : "<nil>"; }

// A leading @@ is accepted and a single leading @ is not, while an @ further inside is refused
// either way. In a/b//@x the last element is @x, so it fails; in @x/y the last element is y, so it
// passes.
TEST(VerifyIdentifierName, Names) {
  struct Case {
    std::string name;
    Error want;
  };
  std::vector<Case> cases = {
      {"x", nullptr},
      {"@@outer", nullptr},
      {"@@constructor", nullptr},
      {"a/b/T//@@init", nullptr},
      {"a/b//@x", ErrInvalidVariableNameStartsWithAtCharacter},
      {"@x", ErrInvalidVariableNameStartsWithAtCharacter},
      {"@@", ErrInvalidMemberNameLeadingAt},
      {"a@b", ErrInvalidNameAtCharacterNotAtBeginning},
      {"@@a@b", ErrInvalidNameAtCharacterNotAtBeginning},
      {"@x/y", nullptr},  // only the last element counts
  };
  for (const auto& c : cases) EXPECT_EQ(VerifyIdentifierName(c.name), c.want) << c.name;
  // Kept out of the table because the missing name error is searched for inside the result, while
  // the table compares errors directly.
  EXPECT_TRUE(ContainsError(VerifyIdentifierName(""), ErrMissingName));
}

// Separates nodes that may stand alone as a statement from values that nothing uses. For binary
// and unary nodes the operator decides: = and x++ pass, + and - fail.
TEST(VerifyStatementIsNoUnusedExpression, Statements) {
  Scope scope = Scope::NewScope();
  struct Case {
    std::string name;
    Ref<Statement> statement;
    bool passes;
  };
  // The x in x++ and --x belongs to the operator text and marks the side of the operand. The
  // operand itself is passed separately.
  std::vector<Case> cases = {
      {"assignment", Bin("=", Id("x"), Lit("1")), true},
      {"increment", MakeNode<ExpressionUnary>("x++", Id("x")), true},
      {"pre-decrement", MakeNode<ExpressionUnary>("--x", Id("x")), true},
      {"never nil", MakeNode<ExpressionUnary>("never_nil", Id("x")), true},
      {"call", CallOf("f"), true},
      {"append", MakeNode<Append>(Id("xs"), std::nullopt), true},
      {"partial path", MakeNode<ExpressionPartialPath>(), true},
      {"unsupported", MakeNode<Unsupported>(), true},
      {"return", MakeNode<StatementReturn>(), true},
      {"if", MakeNode<StatementIf>(Id("c"), nullptr, nullptr), true},
      {"addition", Bin("+", Id("x"), Lit("1")), false},
      {"negation", MakeNode<ExpressionUnary>("-", Id("x")), false},
      {"identifier", Id("x"), false},
  };
  for (const auto& c : cases) {
    Error err = VerifyStatementIsNoUnusedExpression(scope, c.statement);
    if (c.passes) EXPECT_EQ(err, nullptr) << c.name << ": " << TextOf(err);
    else EXPECT_TRUE(ContainsError(err, ErrUnusedExpression)) << c.name;
  }
}

// A Variable node among the operands is refused, while an Identifier in the same place passes.
TEST(VerifyExpressionIsNotVariable, Operands) {
  auto v = Var("v", TypeInteger32);
  EXPECT_EQ(VerifyExpressionIsNotVariable(Bin("+", Id("x"), Lit("1"))), nullptr);
  Error err = VerifyExpressionIsNotVariable(Bin("+", Id("x"), v));
  EXPECT_TRUE(ContainsError(err, ErrUnsupportedVariable));
  // Pins the wording as well as the error, so a change to this message breaks the test.
  EXPECT_EQ(TextOf(err).find("unsupported internal variable in forwarded expression") != std::string::npos, true);
  EXPECT_TRUE(ContainsError(VerifyExpressionIsNotVariable(v), ErrUnsupportedVariable));
  // Arguments of a call count as direct operands. The variable is second here, so the search must
  // go on past the literal before it.
  EXPECT_TRUE(ContainsError(
      VerifyExpressionIsNotVariable(MakeNode<Call>(Id("f"), std::nullopt, List<Ref<Expression>>{{Lit("1"), v}})),
      ErrUnsupportedVariable));
  // Only direct operands count.
  EXPECT_EQ(VerifyExpressionIsNotVariable(Bin("+", Id("x"), MakeNode<ExpressionUnary>("-", v))), nullptr);
  // The elements are converted to Ref<Node> because a braced list in a range-based for needs one
  // element type.
  for (Ref<Node> n : {Ref<Node>(MakeNode<Nil>()), Ref<Node>(Lit("1")), Ref<Node>(Id("x")), Ref<Node>(Fn("f", {}))}) {
    EXPECT_EQ(VerifyExpressionIsNotVariable(n), nullptr) << n->String();
  }
  // A kind of node the helper does not handle must give an error and not pass silently. The same
  // holds for null below.
  EXPECT_TRUE(ContainsError(VerifyExpressionIsNotVariable(MakeNode<ExpressionIsType>(Id("x"), TypeInteger32)),
                            ErrUnknownNode));
  EXPECT_TRUE(ContainsError(VerifyExpressionIsNotVariable(nullptr), ErrUnknownNode));
}

// An index expression may compute a value but may not call, append or assign.
TEST(VerifyExpressionCannotModifyElement, Indexes) {
  Scope scope = Scope::NewScope();
  EXPECT_EQ(VerifyExpressionCannotModifyElement(scope, Bin("+", Id("i"), Lit("1"))), nullptr);
  EXPECT_TRUE(ContainsError(VerifyExpressionCannotModifyElement(scope, CallOf("f")), ErrUnsupportedOperand));
  // The assignment sits two levels below the root, as in i + -(j = 1), and must still be found.
  // The operand test above stops at the first level, so the two helpers search to different
  // depths.
  auto nested = Bin("+", Id("i"), MakeNode<ExpressionUnary>("-", Bin("=", Id("j"), Lit("1"))));
  EXPECT_TRUE(ContainsError(VerifyExpressionCannotModifyElement(scope, nested), ErrUnsupportedOperand));
  EXPECT_TRUE(ContainsError(VerifyExpressionCannotModifyElement(scope, MakeNode<Append>(Id("xs"), std::nullopt)),
                            ErrUnsupportedOperand));
}

// Null, a primitive and a function type over concrete types pass. The failing cases are a declared
// function and types that contain a generic parameter.
TEST(VerifyTypeIsConcrete, Types) {
  Scope scope = Scope::NewScope();
  auto fnType = Fn("", {TypeInteger32});
  // This modifier makes the function node count as a type. Without it, as for f below, the node is
  // refused as not concrete.
  fnType->Modifier = ModifierFunctionType;
  EXPECT_EQ(VerifyTypeIsConcrete(scope, nullptr), nullptr);
  EXPECT_EQ(VerifyTypeIsConcrete(scope, TypeInteger32), nullptr);
  EXPECT_EQ(VerifyTypeIsConcrete(scope, fnType), nullptr);
  EXPECT_TRUE(ContainsError(VerifyTypeIsConcrete(scope, Fn("f", {})), ErrFunctionNotConcrete));
  // The parameter is placed once as the element of an array and once as the result of a function
  // type, so the check has to descend into both.
  auto param = MakeNode<TypeGenericParameter>("T", nullptr);
  EXPECT_TRUE(ContainsError(VerifyTypeIsConcrete(scope, MakeNode<TypeArray>(param, TypeInteger32, 0)),
                            ErrTypeGenericParameterNotConcrete));
  auto withParam = Fn("", {param});
  withParam->Modifier = ModifierFunctionType;
  EXPECT_TRUE(ContainsError(VerifyTypeIsConcrete(scope, withParam), ErrTypeGenericParameterNotConcrete));
}

// Registers functions with one result, two results and a string result on a scope level of their
// own. The scope member is initialised before SetUp runs, so Push works on a ready scope.
class VerifyWithScope : public ::testing::Test {
 protected:
  void SetUp() override {
    scope.Push();
    scope.Add("one", Fn("one", {TypeInteger32}));
    scope.Add("two", Fn("two", {TypeInteger32, TypeInteger32}));
    scope.Add("str", Fn("str", {TypeString64WithUTF8}));
  }
  Scope scope = Scope::NewScope();
};

// An expression that is not a call passes, even the unregistered x. For calls, one result passes,
// two results fail, and a name that is not in the scope gives the unknown function error.
TEST_F(VerifyWithScope, CallsUsedAsValues) {
  EXPECT_EQ(VerifyCallForExpression(scope, Id("x")), nullptr);
  EXPECT_EQ(VerifyCallForExpression(scope, CallOf("one")), nullptr);
  EXPECT_TRUE(ContainsError(VerifyCallForExpression(scope, CallOf("two")), ErrIncorrectAmountOfReturnArguments));
  EXPECT_TRUE(ContainsError(VerifyCallForExpression(scope, CallOf("missing")), ErrUnknownFunction));
}

TEST_F(VerifyWithScope, Compatibility) {
  auto c = Class("C");
  scope.Add("C", c);
  // Both references resolve to the one class.
  CompatibleTypes same = VerifyCompatibilityOfUnresolvedTypes(scope, TRef("C"), TRef("C"));
  EXPECT_EQ(same.err, nullptr) << TextOf(same.err);
  // An unsupported type fits anything and hands back the other side.
  auto unsupported = MakeNode<TypeUnsupported>();
  CompatibleTypes u = VerifyCompatibilityOfUnresolvedTypes(scope, unsupported, TypeInteger32);
  EXPECT_EQ(u.err, nullptr);
  // The int32 type went in as the second argument and comes back in rx, while ry stays null.
  EXPECT_EQ(u.rx.raw(), TypeInteger32.raw());
  EXPECT_EQ(u.ry, nullptr);
  // nil's type against a pointer and an integer.
  EXPECT_EQ(VerifyCompatibilityOfUnresolvedTypes(scope, Ptr(TypeInteger32), nullptr).err, nullptr);
  // A null type stands for the type of nil. A pointer takes it, int32 does not, and two of them
  // fit each other. The errors are compared directly, so the helper must return them unwrapped.
  EXPECT_EQ(VerifyCompatibilityOfUnresolvedTypes(scope, TypeInteger32, nullptr).err, ErrTypeDoesNotSupportNilValues);
  EXPECT_EQ(VerifyCompatibilityOfUnresolvedTypes(scope, nullptr, nullptr).err, nullptr);
  EXPECT_EQ(VerifyCompatibilityOfUnresolvedTypes(scope, TypeInteger32, TypeInteger64).err, ErrNotTheSameType);
  // A variadic parameter counts as its array type.
  auto array = MakeNode<TypeArray>(TypeInteger32, TypeInteger32, 0);
  EXPECT_EQ(VerifyCompatibilityOfUnresolvedTypes(scope, MakeNode<TypeVariadicParameter>(array),
                                                 MakeNode<TypeArray>(TypeInteger32, TypeInteger32, 0))
                .err,
            nullptr);
}

// The statement serves as the node that failures are attached to, which is why a return statement
// will do here.
TEST_F(VerifyWithScope, Assignments) {
  auto stmt = MakeNode<StatementReturn>();
  // Both sides are int32, so the types would fit. It fails because a literal is not something that
  // can be assigned to.
  Error literal = VerifyAssignment(scope, stmt, Lit("1"), Lit("2"));
  EXPECT_TRUE(ContainsError(literal, ErrUnsupportedAccess));
  EXPECT_NE(TextOf(literal).find("unsupported access"), std::string::npos);

  EXPECT_EQ(VerifyAssignment(scope, stmt, Var("p", Ptr(TypeInteger32)), MakeNode<Nil>()), nullptr);
  Error nilToInt = VerifyAssignment(scope, stmt, Var("i", TypeInteger32), MakeNode<Nil>());
  EXPECT_TRUE(ContainsError(nilToInt, ErrTypeDoesNotSupportNilValues));
  EXPECT_NE(nilToInt, ErrTypeDoesNotSupportNilValues);  // wrapped with the statement

  // The call yields two values for a single target, so it fails on the number of results.
  EXPECT_TRUE(
      ContainsError(VerifyAssignment(scope, stmt, Var("i", TypeInteger32), CallOf("two")),
                    ErrIncorrectAmountOfReturnArguments));
}

// The scope level is read before the first call and compared after the last, so the successful and
// the failing returns together must leave the scope as they found it.
TEST_F(VerifyWithScope, ReturnOfACall) {
  auto ret = MakeNode<StatementReturn>();
  int64_t level = scope.CurrentScopeLevel();
  EXPECT_EQ(VerifyReturnWithCall(scope, ret, Fn("g", {TypeInteger32}), CallOf("one")), nullptr);
  // str has the right number of results but the wrong type. The next check uses two, which fails
  // on the number.
  EXPECT_TRUE(ContainsError(VerifyReturnWithCall(scope, ret, Fn("g", {TypeInteger32}), CallOf("str")),
                            ErrNotTheSameType));
  EXPECT_TRUE(ContainsError(VerifyReturnWithCall(scope, ret, Fn("g", {TypeInteger32}), CallOf("two")),
                            ErrIncorrectAmountOfReturnArguments));
  Error unknown = VerifyReturnWithCall(scope, ret, Fn("g", {TypeInteger32}), CallOf("missing"));
  // An unknown function is reported as a Problem that still contains its cause. ASSERT_NE stops
  // the test on null, since the next line reads through the pointer.
  const Problem* p = AsProblem(unknown);
  ASSERT_NE(p, nullptr) << TextOf(unknown);
  EXPECT_EQ(p->Severity, ProblemSeverityError);
  EXPECT_TRUE(ContainsError(unknown, ErrUnknownFunction));
  EXPECT_EQ(scope.CurrentScopeLevel(), level);
}

}  // namespace
}  // namespace kelvatrix::model::ast
