// Adding and removing redundant types of test data values inside a real scope.

#include <gtest/gtest.h>

#include "model/ast/values_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/problem.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

// Gives each test a fresh scope holding one named type of each sort the contexts need: class,
// interface, enumeration, alias and union. Tests refer to them by name, so the resolving of
// references is exercised too.
class RedundantTypeTest : public ::testing::Test {
 protected:
  Scope scope = Scope::NewScope();
  Ref<TypeStruct> point = ClassWith("p/Point", {Var("x", TypeInteger32), Var("s", TypeString64WithUTF8)});
  Ref<TypeStruct> iface = ClassWith("p/I", {}, ModifierInterface);
  // A 64-bit argument and a boolean result: removal drops the type of the first and keeps that of
  // the second, so one call covers both outcomes.
  Ref<Function> m = Method("p/I", "m", {Var("a", TypeInteger64)}, {Var("", TypeBoolean)});
  void SetUp() override {
    iface->Declarations = std::vector<Ref<Declaration>>{m};
    scope.Add("p/Point", point);
    scope.Add("p/I", iface);
    scope.Add("p/I//m", m);
    scope.Add("p/E", MakeNode<TypeEnum>("p/E", Modifier{}, std::nullopt));
    scope.Add("p/IntAlias", Alias("p/IntAlias", TypeInteger16));
    // The last argument selects the element "b", so a literal in this union's context becomes
    // `TypeFloat64`, not the `TypeBoolean` of "a".
    auto u = MakeNode<TypeUnion>("p/U", std::vector<Ref<Variable>>{Var("a", TypeBoolean), Var("b", TypeFloat64)}, "b");
    scope.Add("p/U", u);
  }
};

TEST_F(RedundantTypeTest, LiteralContexts) {
  struct Case {
    const char* name;
    Ref<Type> context;
    Ref<TypePrimitive> want;
  };
  // Each row leads an untyped literal through another branch of `LiteralContext`. The pointer and
  // the alias are looked through, the union gives its selected element, and the enumeration gives
  // a string type because its values are written as names.
  const Case cases[] = {
      {"primitive", TypeInteger32, TypeInteger32},
      {"alias", TRef("p/IntAlias"), TypeInteger16},
      {"enum", TRef("p/E"), TypeString32WithUCS2},
      {"pointer", Ptr(TypeFloat32), TypeFloat32},
      {"union element", TRef("p/U"), TypeFloat64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto l = Lit(nullptr, "1");
    ASSERT_FALSE(l->AddRedundantType(scope, c.context));
    EXPECT_EQ(l->Type, c.want);
  }
  auto typed = Lit(TypeInteger8, "1");
  ASSERT_FALSE(typed->AddRedundantType(scope, TypeInteger32));
  EXPECT_EQ(typed->Type, TypeInteger8);  // a literal with a type keeps it
  // An array is neither primitive, enumeration, pointer nor union, so the literal falls through to
  // the final error.
  EXPECT_EQ(Root(Lit(nullptr, "1")->AddRedundantType(scope, DynArray(TypeInteger8))), ErrUnknownTypeKind);
  // When the pointed-to type cannot be resolved, the resolver's error is replaced by a problem
  // with error severity that names the pointer.
  Error p = Lit(nullptr, "1")->AddRedundantType(scope, Ptr(TRef("p/Missing")));
  ASSERT_TRUE(AsProblem(p));
  EXPECT_EQ(AsProblem(p)->Severity, ProblemSeverityError);
  EXPECT_TRUE(ContainsError(p, ErrUnknownType));
}

TEST_F(RedundantTypeTest, LiteralRemoval) {
  auto l = Lit(TypeInteger32, "1");
  ASSERT_FALSE(l->RemoveRedundantType(scope, TypeInteger32));
  EXPECT_FALSE(l->Type);
  // The type differs from the context and has to stay: without it, a later `AddRedundantType`
  // would read the value back as `TypeInteger64`.
  auto other = Lit(TypeInteger32, "1");
  ASSERT_FALSE(other->RemoveRedundantType(scope, TypeInteger64));
  EXPECT_EQ(other->Type, TypeInteger32);
  auto b = Lit(TypeBoolean, "true");
  ASSERT_FALSE(b->RemoveRedundantType(scope, TypeBoolean));
  EXPECT_EQ(b->Type, TypeBoolean);  // booleans keep their type
}

TEST_F(RedundantTypeTest, CompositeRoundTrip) {
  auto arrayType = DynArray(TypeInteger32);
  // These literals are kept by name because they are changed in place; the checks after the loop
  // read their types from the same nodes.
  auto x = Lit(TypeInteger32, "1");
  auto s = Lit(TypeString64WithUTF8, "a");
  auto pt = MakeNode<LiteralComposite>(TRef("p/Point"), std::vector<Ref<Expression>>{
                                                             MakeNode<ExpressionFieldValue>("x", x),
                                                             MakeNode<ExpressionFieldValue>("s", s)});
  auto arr = MakeNode<LiteralComposite>(arrayType, std::vector<Ref<Expression>>{Lit(TypeInteger32, "7")});
  auto mapType = MakeNode<TypeMap>(TypeString64WithUTF8, TypeInteger32);
  auto kv = MakeNode<ExpressionKeyValue>(Lit(TypeString64WithUTF8, "k"), Lit(TypeInteger32, "2"));
  auto mp = MakeNode<LiteralComposite>(mapType, std::vector<Ref<Expression>>{kv});
  // Each context equals the composite's own type, so removal can clear that type as well. The
  // values are handled first, since they get their contexts through it.
  for (const auto& [c, context] : std::vector<std::pair<Ref<LiteralComposite>, Ref<Type>>>{
           {pt, TRef("p/Point")}, {arr, arrayType}, {mp, Ref<Type>(mapType)}}) {
    SCOPED_TRACE(NodeText(c.raw()));
    std::string before = NodeText(context.raw());
    ASSERT_FALSE(c->RemoveRedundantType(scope, context));
    EXPECT_FALSE(c->Type);
    // With its type gone, the composite first takes over the context, then types its values from
    // it: by field for the class, by element for the array, by key and value for the map.
    ASSERT_FALSE(c->AddRedundantType(scope, context));
    ASSERT_TRUE(c->Type);
    // Compared as text because the restored type is the context's node, which for "p/Point" is
    // another reference object than the one the composite began with.
    EXPECT_EQ(NodeText(c->Type.raw()), before);
  }
  EXPECT_EQ(x->Type, TypeInteger32);
  EXPECT_EQ(s->Type, TypeString64WithUTF8);
  EXPECT_EQ(As<Literal>(kv->Key)->Type, TypeString64WithUTF8);

  // Values of a class must be field values. A bare literal names no field to take a context from,
  // so it is refused.
  auto positional = MakeNode<LiteralComposite>(TRef("p/Point"), std::vector<Ref<Expression>>{Lit(nullptr, "1")});
  EXPECT_EQ(Root(positional->AddRedundantType(scope, TRef("p/Point"))), ErrUnknownNode);
  auto unknownField = MakeNode<LiteralComposite>(
      TRef("p/Point"), std::vector<Ref<Expression>>{MakeNode<ExpressionFieldValue>("q", Lit(nullptr, "1"))});
  EXPECT_EQ(Root(unknownField->AddRedundantType(scope, TRef("p/Point"))), ErrUnknownField);
}

// The composite takes the pointer as its type, is switched to the array while its values are
// typed, so "3" becomes `TypeInteger8`, and then gets the pointer back. Without that last step
// `c->Type` would end as the array.
TEST_F(RedundantTypeTest, PointerCompositesTypeTheirValuesThroughThePointee) {
  auto v = Lit(nullptr, "3");
  auto c = MakeNode<LiteralComposite>(nullptr, std::vector<Ref<Expression>>{v});
  auto context = Ptr(DynArray(TypeInteger8));
  ASSERT_FALSE(c->AddRedundantType(scope, context));
  EXPECT_EQ(c->Type, context);
  EXPECT_EQ(v->Type, TypeInteger8);
}

TEST_F(RedundantTypeTest, Mocks) {
  auto arg = Lit(TypeInteger64, "1");
  auto ret = Lit(TypeBoolean, "true");
  // Values are matched to the method by position: `arg` to the parameter "a", `ret` to the first
  // result.
  auto entry = MakeNode<MockEntry>("p/I//m", std::vector<Ref<Expression>>{arg}, std::vector<Ref<Expression>>{ret});
  auto mock = MakeNode<Mock>(TRef("p/I"), std::vector<Ref<MockEntry>>{entry});
  // A mock ignores the context passed in and works from its own type, so null is enough here and
  // in the calls below.
  ASSERT_FALSE(mock->RemoveRedundantType(scope, nullptr));
  EXPECT_FALSE(arg->Type);
  EXPECT_EQ(ret->Type, TypeBoolean);
  ASSERT_FALSE(mock->AddRedundantType(scope, nullptr));
  EXPECT_EQ(arg->Type, TypeInteger64);

  entry->MethodName = "p/I//zz";
  EXPECT_EQ(Root(mock->AddRedundantType(scope, nullptr)), ErrUnknownFunction);
  // The check for an interface comes before the calls are looked at, so a mock of a class fails
  // even without any calls.
  auto ofClass = MakeNode<Mock>(TRef("p/Point"), std::nullopt);
  EXPECT_EQ(Root(ofClass->AddRedundantType(scope, nullptr)), ErrNotAnInterface);
}

// A method an interface inherits through a chain of generic interfaces types its values
// by the arguments the chain gives: Repo extends Middle<Point, long>, Middle<T, ID>
// extends Base<T, ID>, and Base's exists(ID) and find(ID) T take a long and give a Point.
TEST_F(RedundantTypeTest, MocksOfMethodsInheritedThroughGenericInterfaces) {
  // Both generic interfaces name their parameters "T" and "ID". The bindings of each level must
  // therefore stay apart, as Middle's "T" is the argument for Base's "T".
  auto generic = [](const std::string& name, std::vector<Ref<Declaration>> declarations) {
    auto c = ClassWith(name, {}, ModifierInterface);
    c->TypeParameters = std::vector<Ref<TypeGenericParameter>>{MakeNode<TypeGenericParameter>("T", nullptr),
                                                               MakeNode<TypeGenericParameter>("ID", nullptr)};
    if (!declarations.empty()) c->Declarations = std::move(declarations);
    return c;
  };
  // The supertype is a pointer to a generic instance, so reading inherited methods has to go
  // through the pointer and then bind the arguments.
  auto extending = [](const std::string& of, std::vector<Ref<Type>> arguments) {
    auto g = MakeNode<TypeGenericInstance>();
    g->Type = TRef(of);
    g->TypeArguments = std::move(arguments);
    return std::vector<Ref<Type>>{MakeNode<TypePointer>(g)};
  };
  auto exists = Method("p/Base", "exists", {Var("id", TRef("ID"))}, {Var("", TypeBoolean)});
  auto find = Method("p/Base", "find", {Var("id", TRef("ID"))}, {Var("", TRef("T"))});
  auto base = generic("p/Base", {exists, find});
  auto middle = generic("p/Middle", {});
  middle->Inherits = extending("p/Base", {TRef("T"), TRef("ID")});
  auto repo = ClassWith("p/Repo", {}, ModifierInterface);
  // Traced down the chain, "T" becomes p/Point and "ID" becomes `TypeInteger64`, first in Middle
  // and then in Base. So `exists` takes a 64-bit integer and `find` returns a Point.
  repo->Inherits = extending("p/Middle", {TRef("p/Point"), TypeInteger64});
  for (const auto& [name, node] : std::vector<std::pair<std::string, Ref<Node>>>{
           {"p/Base", base}, {"p/Middle", middle}, {"p/Repo", repo}, {"p/Base//exists", exists}, {"p/Base//find", find}}) {
    scope.Add(name, node);
  }
  auto id = Lit(TypeInteger64, "5");
  auto x = Lit(TypeInteger32, "3");
  auto found = MakeNode<LiteralComposite>(
      TRef("p/Point"), std::vector<Ref<Expression>>{MakeNode<ExpressionFieldValue>("x", x)});
  auto mock = MakeNode<Mock>(
      TRef("p/Repo"),
      std::vector<Ref<MockEntry>>{
          MakeNode<MockEntry>("p/Base//exists", std::vector<Ref<Expression>>{id},
                              std::vector<Ref<Expression>>{Lit(TypeBoolean, "true")}),
          MakeNode<MockEntry>("p/Base//find", std::vector<Ref<Expression>>{Lit(TypeInteger64, "6")},
                              std::vector<Ref<Expression>>{found})});
  // Removal reaches two levels down: the result of `find` is a Point, so `found` loses its type,
  // and the literal `x` inside it loses its own through the field "x".
  ASSERT_FALSE(mock->RemoveRedundantType(scope, nullptr));
  EXPECT_FALSE(id->Type);
  EXPECT_FALSE(found->Type);
  EXPECT_FALSE(x->Type);
  ASSERT_FALSE(mock->AddRedundantType(scope, nullptr));
  EXPECT_EQ(id->Type, TypeInteger64);
  // The type restored for `found` is checked by the reference's name, which shows that the bound
  // argument was put in place of "T".
  auto point = As<TypeReference>(found->Type);
  ASSERT_TRUE(point);
  EXPECT_EQ(point->Name, "p/Point");
  EXPECT_EQ(x->Type, TypeInteger32);
  EXPECT_EQ(scope.Get("T"), nullptr) << "the chain's parameters are bound only while its methods are read";
}

// Nodes with no type to repeat accept the call and do nothing. Kinds that do not override it reach
// the default in `Node`, which returns an error.
TEST_F(RedundantTypeTest, NodesWithoutRedundantTypes) {
  EXPECT_FALSE(MakeNode<Nil>()->AddRedundantType(scope, TypeInteger32));
  EXPECT_FALSE(Id("x")->RemoveRedundantType(scope, TypeInteger32));
  EXPECT_FALSE(MakeNode<Unsupported>()->AddRedundantType(scope, TypeInteger32));
  auto v = Var("v", TypeInteger32);
  Error err = v->AddRedundantType(scope, TypeInteger32);
  EXPECT_EQ(Root(err), ErrUnsupportedNode);
  // The error carries the refused node itself, so a caller can tell which value could not be
  // handled.
  EXPECT_EQ(DataNode(err), v.raw());
  // The default refuses without looking at the context, so a null one does no harm.
  EXPECT_EQ(Root(MakeNode<New>(TRef("p/Point"))->RemoveRedundantType(scope, nullptr)), ErrUnsupportedNode);
}

}  // namespace
}  // namespace kelvatrix::model::ast
