#include <gtest/gtest.h>

#include "model/ast/predefined.h"
#include "model/ast/scope.h"
#include "model/ast/walk_infer_types.h"
#include "model/ast/walk_verify.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"

namespace kelvatrix::model::ast {
namespace {

Ref<StatementBlock> Block(std::vector<Ref<Statement>> l) { return MakeNode<StatementBlock>(List<Ref<Statement>>{std::move(l)}); }

// A well-formed declaration of an int32 variable with the value 1.
Ref<StatementDeclaration> Declare(const std::string& name) {
  auto d = MakeNode<StatementDeclaration>();
  d->Name = std::vector<std::string>{name};
  d->Type = List<Ref<Type>>{{TypeInteger32}};
  d->Value = List<Ref<Expression>>{{MakeNode<Literal>(TypeInteger32, "1")}};
  return d;
}

InferredType NoChange(Scope&, Node&, const Ref<Type>&, const Ref<Type>&) { return {}; }

// Counts the scope hooks a walk runs on one node.
struct HookCounter {
  Node* node;
  int visits = 0;
  void Attach(Scope& s) {
    s.OnHook = [this](ScopeHook h, Node& n) {
      if (&n == node && h == ScopeHook::Visit) ++visits;
    };
  }
};

TEST(WalkVerify, ASharedNodeIsWalkedBelowItsFirstOccurrenceOnly) {
  auto shared = Block({MakeNode<Unsupported>()});
  auto tree = Block({shared, shared});
  Scope scope = Scope::NewScope();
  HookCounter counter{shared.raw()};
  counter.Attach(scope);
  ASSERT_EQ(WalkVerify(&scope, tree), nullptr);
  EXPECT_EQ(counter.visits, 1);

  // A plain walk enters it twice.
  counter.visits = 0;
  ASSERT_EQ(tree->Walk(&scope, false, [](Scope*, Node&) { return WalkAnswer{}; }), nullptr);
  EXPECT_EQ(counter.visits, 2);
}

TEST(WalkVerify, StopsAtTheFirstFailureInPreOrder) {
  // The nested block fails (a return before its end) before the later block (an
  // unused expression) is reached.
  auto first = Block({MakeNode<StatementReturn>(), MakeNode<Unsupported>()});
  auto second = Block({MakeNode<Identifier>("y")});
  auto tree = Block({Block({first}), second});
  Scope scope = Scope::NewScope();
  Error err = WalkVerify(&scope, tree);
  EXPECT_TRUE(ContainsError(err, ErrStatementReturnMustBeLastStatement)) << (err ? err->Text() : "no error");
  EXPECT_FALSE(ContainsError(err, ErrUnusedExpression));
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
}

TEST(WalkVerify, ACrashBecomesRecoveredPanicAndTheScopeIsRestored) {
  // Declaring x twice in one block crashes in the declaration's scope hook.
  auto tree = Block({Block({Declare("x"), Declare("x")})});
  Scope scope = Scope::NewScope();
  scope.Push();
  Error err = WalkVerify(&scope, tree);
  EXPECT_TRUE(ContainsError(err, ErrRecoverPanic)) << (err ? err->Text() : "no error");
  EXPECT_EQ(scope.CurrentScopeLevel(), 2);
  EXPECT_EQ(scope.Get("x"), nullptr);

  Scope other = Scope::NewScope();
  Error inferErr = WalkInferTypes(&other, tree, NoChange);
  EXPECT_TRUE(ContainsError(inferErr, ErrRecoverPanic)) << (inferErr ? inferErr->Text() : "no error");
  EXPECT_EQ(other.CurrentScopeLevel(), 1);
}

TEST(WalkInferTypes, ADeclaredTypeTheScopeLacksIsLeftToVerification) {
  // Inference walks before verification: a declared type that the scope lacks is
  // reported by both walks, not a crash.
  auto unknown = MakeNode<TypeReference>();
  unknown->Name = "p/Missing";
  auto d = Declare("x");
  (*d->Type)[0] = unknown;
  auto use = MakeNode<ExpressionBinary>();
  use->Operator = "=";
  use->X = MakeNode<Identifier>("x");
  use->Y = MakeNode<Literal>(TypeInteger32, "2");
  auto tree = Block({d, use});
  Scope scope = Scope::NewScope();
  for (Error err : {WalkInferTypes(&scope, tree, NoChange), WalkVerify(&scope, tree)}) {
    EXPECT_TRUE(ContainsError(err, ErrUnknownType)) << (err ? err->Text() : "no error");
    EXPECT_FALSE(ContainsError(err, ErrRecoverPanic));
  }
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
}

TEST(WalkVerify, WithoutAScopeNoHooksRun) {
  // Without a scope the duplicate declaration is never entered anywhere.
  auto tree = Block({Declare("x"), Declare("x")});
  EXPECT_EQ(WalkVerify(nullptr, tree), nullptr);
  EXPECT_EQ(WalkInferTypes(nullptr, tree, NoChange), nullptr);
  EXPECT_TRUE(ContainsError(WalkVerify(nullptr, MakeNode<Identifier>("@x")),
                            ErrInvalidVariableNameStartsWithAtCharacter));
  EXPECT_EQ(WalkVerify(nullptr, nullptr), nullptr);
}

TEST(WalkVerify, LevelsLeftOpenAreAViolationNotAnError) {
  Scope scope = Scope::NewScope();
  // A walk that fails inside a nested block still returns at the entry level.
  auto tree = Block({Block({Block({MakeNode<Identifier>("bad")})})});
  EXPECT_NE(WalkVerify(&scope, tree), nullptr);
  EXPECT_EQ(scope.CurrentScopeLevel(), 1);
  EXPECT_TRUE(scope.Violations.empty());
}

}  // namespace
}  // namespace kelvatrix::model::ast
