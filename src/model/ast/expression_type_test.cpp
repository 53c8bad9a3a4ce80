/*
 * Checks what type an expression gets in a scope, how the resolving helpers unwrap it, how a
 * callee expression leads to its function and receiver, and how a temporary variable is declared.
 * The tests share a fixture whose scope is filled before each one, and they add further names
 * where needed. Types are compared as text or by node identity, errors by their root catalogue
 * value. Several tests also confirm that a lookup leaves the scope level as it was.
 */
#include "model/ast/expression_type.h"

#include <gtest/gtest.h>

#include "model/ast/temporary.h"
#include "model/ast/values_test_support.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

// The scope binds names to a class, its method, an enumeration, an alias, variables, a literal and
// a package, so that lookups reach the different branches of Identifier::ExpressionType.
class ExpressionTypeTest : public ::testing::Test {
 protected:
  Scope scope = Scope::NewScope();
  Ref<TypeStruct> box = Class("p/Box");
  Ref<Function> get = Method("p/Box", "get", {}, {Var("", TypeInteger32)});
  void SetUp() override {
    scope.Add("p/Box", box);
    scope.Add("p/Box//get", get);
    scope.Add("p/E", MakeNode<TypeEnum>("p/E", Modifier{}, std::nullopt));
    scope.Add("p/A", Alias("p/A", TRef("p/Box")));
    scope.Add("b", Var("b", TRef("p/Box")));
    scope.Add("args", Var("args", MakeNode<TypeVariadicParameter>(DynArray(TypeInteger8))));
    scope.Add("n", Var("n", TypeInteger64));
    scope.Add("lit", Lit(TypeBoolean, "true"));
    scope.Add("pkg", MakeNode<Package>());
  }
  // Renders the type or the error as text and checks on the way that the lookup left the scope
  // level unchanged.
  std::string TypeText(const Ref<Expression>& e) {
    auto before = scope.CurrentScopeLevel();
    auto [t, err] = ExpressionTypeOf(scope, e);
    EXPECT_EQ(scope.CurrentScopeLevel(), before);
    if (err) return "error: " + err->Text();
    return NodeText(t.raw());
  }
};

TEST_F(ExpressionTypeTest, Identifiers) {
  struct Case {
    const char* name;
    const char* want;
  };
  const Case cases[] = {
      {"p/Box", "reference(p/Box)"},                       // a class by reference, never itself
      {"p/E", "reference(p/E)"},
      {"p/A", "reference(p/A)"},                           // named aliases stay named
      {"b", "reference(p/Box)"},
      {"args", "array(primitive(int, 8, false), primitive(int, 32, false), 0)"},
      {"lit", "primitive(bool, 0, false)"},                // another expression answers itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TypeText(Id(c.name)), c.want);
  }
  // The failure carries the looked-up name as a plain string, not the identifier node.
  auto [t, err] = ExpressionTypeOf(scope, Id("missing"));
  EXPECT_EQ(Root(err), ErrUnknownIdentifier);
  auto ie = std::dynamic_pointer_cast<const InternalError>(err);
  ASSERT_TRUE(ie);
  EXPECT_EQ(*ie->Data.As<std::string>(), "missing");
  // A package is found but is neither a type, a variable nor an expression; an absent expression
  // fails with the same error instead of being dereferenced.
  EXPECT_EQ(Root(ExpressionTypeOf(scope, Id("pkg")).second), ErrUnknownNodeType);
  EXPECT_EQ(Root(ExpressionTypeOf(scope, nullptr).second), ErrUnknownNodeType);
}

TEST_F(ExpressionTypeTest, Values) {
  auto v = Var("v", MakeNode<TypeVariadicParameter>(DynArray(TypeInteger8)));
  // The variable node itself gives the element type, whereas looking up the name args gives the
  // whole array.
  EXPECT_EQ(TypeText(v), "primitive(int, 8, false)");
  // A missing type is not an error: Nil and an untyped literal both give null.
  EXPECT_EQ(TypeText(MakeNode<Nil>()), "<nil>");
  EXPECT_EQ(TypeText(Lit(nullptr, "1")), "<nil>");
  auto unsupported = MakeNode<Unsupported>();
  unsupported->CompactFileRange =
      location::CompactFileRange{location::CompactFileLocation(12345), location::CompactFileLocation(12349)};
  auto [t, err] = ExpressionTypeOf(scope, unsupported);
  auto u = As<TypeUnsupported>(t);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->Name, "@@unsupported");
  EXPECT_EQ(u->CompactFileRange.Start, unsupported->CompactFileRange.Start);
  EXPECT_EQ(TypeText(MakeNode<Mock>(TRef("p/I"), std::nullopt)), "reference(p/I)");
  // Nodes without a type of their own report themselves.
  auto block = MakeNode<StatementBlock>();
  EXPECT_EQ(Root(block->ExpressionType(scope).second), ErrUnknownNodeType);
}

TEST_F(ExpressionTypeTest, ResolvedForms) {
  scope.Add("pa", Var("pa", Ptr(TRef("p/A"))));
  EXPECT_EQ(ResolveExpressionType(scope, Id("b")).first, box);
  // The pointer is stripped but the alias p/A stays, because this helper's options leave out alias
  // unwrapping.
  EXPECT_EQ(ResolveReferencesAndPointersExpressionType(scope, Id("pa")).first.raw(), As<Type>(scope.Get("p/A")).raw());
  EXPECT_EQ(ExpressionPrimitiveType(scope, Id("n")).first, TypeInteger64);
  auto [none, err] = ExpressionPrimitiveType(scope, Id("b"));
  EXPECT_FALSE(none);
  EXPECT_FALSE(err);
}

TEST_F(ExpressionTypeTest, Callees) {
  auto before = scope.CurrentScopeLevel();
  // Selecting get on b finds the method of b's class, and the receiver comes back as the
  // identifier b.
  auto c = scope.GetFunctionWithEffectiveReceiver(MakeNode<ExpressionSelect>(Id("b"), "get"));
  ASSERT_FALSE(c.err);
  EXPECT_EQ(c.function, get);
  EXPECT_EQ(As<Identifier>(c.receiver)->Name, "b");

  auto missing = MakeNode<ExpressionSelect>(Id("b"), "put");
  c = scope.GetFunctionWithEffectiveReceiver(missing);
  EXPECT_EQ(Root(c.err), ErrUnknownFunction);
  // The error's data is the select expression that was passed in, not the name put.
  EXPECT_EQ(DataNode(c.err), missing.raw());

  auto plain = MakeNode<Function>();
  plain->Name = "p/f";
  scope.Add("p/f", plain);
  c = scope.GetFunctionWithEffectiveReceiver(Id("p/f"));
  EXPECT_EQ(c.function, plain);
  EXPECT_FALSE(c.receiver);
  // A function node passed directly resolves to itself, just as its name does.
  c = scope.GetFunctionWithEffectiveReceiver(plain);
  EXPECT_EQ(c.function, plain);
  EXPECT_EQ(Root(scope.GetFunctionWithEffectiveReceiver(Lit(TypeInteger32, "1")).err), ErrUnknownNodeType);
  EXPECT_EQ(Root(scope.GetFunctionWithEffectiveReceiver(nullptr).err), ErrUnknownNodeType);
  EXPECT_EQ(Root(scope.GetFunction(MakeNode<ExpressionSelect>(Id("nobody"), "get")).err), ErrUnknownIdentifier);
  EXPECT_EQ(scope.CurrentScopeLevel(), before);
}

TEST_F(ExpressionTypeTest, TemporaryVariable) {
  // The extra level keeps the temporary out of the fixture's own level and lets Pop drop it.
  scope.Push();
  auto t = TemporaryVariable(scope, Id("n"));
  ASSERT_FALSE(t.err);
  EXPECT_EQ(t.identifier->Name, "_kelvatrixT0");
  EXPECT_EQ((*t.declaration->Type)[0], TypeInteger64);
  EXPECT_EQ(As<Variable>(scope.GetLocal("_kelvatrixT0"))->Type, TypeInteger64);

  // A value without a type declares nothing.
  auto failed = TemporaryVariable(scope, Id("missing"));
  EXPECT_EQ(Root(failed.err), ErrUnknownIdentifier);
  EXPECT_FALSE(failed.identifier);
  EXPECT_FALSE(failed.declaration);
  EXPECT_FALSE(scope.Get("_kelvatrixT1"));
  scope.Pop();
}

}  // namespace
}  // namespace kelvatrix::model::ast
