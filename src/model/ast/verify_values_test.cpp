// Verification and inference of values on hand-built trees inside a real scope.

#include <gtest/gtest.h>

#include "mathutil/errors.h"
#include "model/ast/expression_type.h"
#include "model/ast/type_relations.h"
#include "model/ast/values_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/problem.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

// Gtest builds a new fixture for each test, so names that one test adds to the scope are not seen
// by the next. The sample types cover a plain class, an abstract class, an interface and an enum.
class VerifyValuesTest : public ::testing::Test {
 protected:
  Scope scope = Scope::NewScope();
  Ref<TypeStruct> point = ClassWith("p/Point", {Var("x", TypeInteger32), Var("y", TypeInteger32)});
  Ref<TypeStruct> shape = ClassWith("p/Shape", {Var("n", TypeInteger32)}, ModifierAbstract);
  Ref<TypeStruct> iface = ClassWith("p/I", {}, ModifierInterface);
  Ref<TypeEnum> color = MakeNode<TypeEnum>("p/Color", Modifier{},
                                           std::map<std::string, Ref<Expression>>{{"Red", nullptr}});
  void SetUp() override {
    // Types are entered under their own names, so that a TRef to p/Point resolves; xs and fixed
    // are variables, reached through Id.
    for (auto& s : {point, shape, iface}) scope.Add(s->Name, s);
    scope.Add(color->Name, color);
    scope.Add("xs", Var("xs", DynArray(TypeInteger32)));
    scope.Add("fixed", Var("fixed", Fixed(TypeInteger32, 4)));
  }
  // Verification leaves the level count as it found it.
  Error Verify(Node& n) {
    auto before = scope.CurrentScopeLevel();
    Error err = n.Verify(scope);
    EXPECT_EQ(scope.CurrentScopeLevel(), before);
    return err;
  }
  // Passes a value list even when it is empty, so {} means present but empty. A literal with no
  // list at all has to be built directly with std::nullopt, because the two forms verify
  // differently.
  Ref<LiteralComposite> Composite(const Ref<Type>& t, std::vector<Ref<Expression>> values) {
    return MakeNode<LiteralComposite>(t, std::move(values));
  }
};

TEST_F(VerifyValuesTest, Literals) {
  struct Case {
    const char* name;
    Ref<Literal> literal;
    Error err;
  };
  // A null err means that the literal must verify. The integer rows sit on the int8 limit: 127
  // fits, 128 is one too many. For an unsigned type, -1 fails as bad syntax and not as out of
  // range, because the sign itself is not accepted.
  const Case cases[] = {
      {"int", Lit(TypeInteger8, "127"), nullptr},
      {"int overflow", Lit(TypeInteger8, "128"), NewError("strconv.ParseInt: parsing \"128\": value out of range")},
      {"unsigned negative", Lit(TypeIntegerUnsigned8, "-1"),
       NewError("strconv.ParseUint: parsing \"-1\": invalid syntax")},
      {"bool", Lit(TypeBoolean, "true"), nullptr},
      {"bool text", Lit(TypeBoolean, "yes"), ErrNotABooleanValue},
      {"char", Lit(TypeCharacterUnsigned8, "'a'"), nullptr},
      {"float", Lit(TypeFloat64, "1.5"), nullptr},
      {"float of size 0", Lit(TypeFloat, "1.5"), mathutil::ErrInvalidBitSize},
      {"float of size 128", Lit(Prim("float", 128), "1.5"), mathutil::ErrUnsupported},
      {"float out of range", Lit(TypeFloat32, "1e40"),
       NewError("strconv.ParseFloat: parsing \"1e40\": value out of range")},
      {"string", Lit(TypeString64WithUTF8, "a\"b"), nullptr},
      {"no type", Lit(nullptr, "1"), ErrTypeNotDefined},
      {"unknown kind", Lit(Prim("decimal", 0), "1"), ErrUnknownTypeKind},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Error err = Verify(*c.literal);
    // The streamed text is evaluated only if the expectation fails, when err is set, so Text() is
    // not reached with a null error.
    if (!c.err) {
      EXPECT_FALSE(err) << err->Text();
      continue;
    }
    EXPECT_TRUE(ContainsError(err, c.err)) << (err ? err->Text() : "no error");
    EXPECT_EQ(DataNode(err), c.literal.raw());
  }
}

TEST_F(VerifyValuesTest, Variables) {
  auto annotated = Var("a", TypeInteger32);
  // emplace() makes the annotation list present but empty, which is a different state from having
  // no list and is refused.
  annotated->Annotations.emplace();
  annotated->Type = nullptr;  // the annotations are looked at first
  EXPECT_EQ(Root(Verify(*annotated)), ErrAnnotationsShouldBeNilIfEmpty);
  EXPECT_EQ(DataNode(Verify(*annotated)), annotated.raw());

  auto untyped = Var("u", nullptr);
  EXPECT_EQ(Root(Verify(*untyped)), ErrMissingType);

  // The integer of size zero sits inside the array type, so the check has to look below the
  // outermost type; the error still names the variable and not the element type.
  auto unsized = Var("z", DynArray(TypeInteger));
  Error err = Verify(*unsized);
  EXPECT_EQ(Root(err), ErrTypeHasPrimitiveWithSizeZero);
  EXPECT_EQ(DataNode(err), unsized.raw());

  EXPECT_FALSE(Verify(*Var("ok", TypeInteger64)));
  auto generic = Var("g", MakeNode<TypeGenericParameter>("T", TRef("p/I")));
  EXPECT_TRUE(ContainsError(Verify(*generic), ErrTypeGenericParameterNotConcrete));
}

TEST_F(VerifyValuesTest, VariableInferenceTakesTheSizedType) {
  auto v = Var("v", TypeInteger);
  v->DefaultValue = Lit(TypeInteger32, "5");
  ASSERT_FALSE(v->InferType(scope, InferZeroSizeType));
  EXPECT_EQ(v->Type, TypeInteger32);

  // The other way round the literal takes the declared width.
  auto w = Var("w", TypeInteger64);
  // Held in its own variable because inference rewrites the literal node in place: the plain
  // integer becomes int64, after which w verifies.
  auto five = Lit(TypeInteger, "5");
  w->DefaultValue = five;
  ASSERT_FALSE(w->InferType(scope, InferZeroSizeType));
  EXPECT_EQ(five->Type, TypeInteger64);
  EXPECT_FALSE(Verify(*w));
}

TEST_F(VerifyValuesTest, VariableInferenceFromACall) {
  auto f = MakeNode<Function>();
  f->Name = "p/f";
  f->Returns = std::vector<Ref<Variable>>{Var("", TypeString64WithUTF8)};
  scope.Add("p/f", f);
  auto v = Var("v", nullptr);
  v->DefaultValue = MakeNode<Call>(Id("p/f"), std::nullopt, std::nullopt);
  ASSERT_FALSE(v->InferType(scope, InferZeroSizeType));
  EXPECT_EQ(v->Type, TypeString64WithUTF8);

  // The scope refers to the same function node, so this change shows in the next call: one name
  // now faces no returned value. The name p/g further down was never added and fails at the lookup
  // instead.
  f->Returns = std::nullopt;
  auto none = Var("none", nullptr);
  none->DefaultValue = MakeNode<Call>(Id("p/f"), std::nullopt, std::nullopt);
  EXPECT_EQ(Root(none->InferType(scope, InferZeroSizeType)), ErrNamesAndValuesHaveDifferentLength);
  auto unknown = Var("unknown", nullptr);
  unknown->DefaultValue = MakeNode<Call>(Id("p/g"), std::nullopt, std::nullopt);
  EXPECT_EQ(Root(unknown->InferType(scope, InferZeroSizeType)), ErrUnknownFunction);
}

TEST_F(VerifyValuesTest, ClassLiterals) {
  auto fv = [](const char* f, const Ref<Expression>& v) { return MakeNode<ExpressionFieldValue>(f, v); };
  auto one = [] { return Lit(TypeInteger32, "1"); };
  struct Case {
    const char* name;
    Ref<LiteralComposite> c;
    Error err;
  };
  // Named values may come in another order than the fields, but x alone is short of the two that
  // p/Point needs. The rows with x twice and with q hold two values, so their size is not what
  // fails them. The abstract class gets the one value that its field needs, which leaves the
  // modifier as the fault. An interface has no fields to match, and its three values are accepted.
  const Case cases[] = {
      {"positional", Composite(TRef("p/Point"), {one(), one()}), nullptr},
      {"named", Composite(TRef("p/Point"), {fv("y", one()), fv("x", one())}), nullptr},
      {"named but short", Composite(TRef("p/Point"), {fv("x", one())}), ErrLiteralHasDifferentSize},
      {"mixed", Composite(TRef("p/Point"), {one(), fv("y", one())}), ErrMixedNotation},
      {"field twice", Composite(TRef("p/Point"), {fv("x", one()), fv("x", one())}), ErrUnsupportedOverwriteOfKeys},
      {"no such field", Composite(TRef("p/Point"), {fv("x", one()), fv("q", one())}), ErrElementIsNotDefined},
      {"wrong type", Composite(TRef("p/Point"), {one(), Lit(TypeInteger64, "1")}), ErrNotTheSameType},
      {"abstract", Composite(TRef("p/Shape"), {one()}), ErrObjectCreationOnAbstractStruct},
      {"empty values", Composite(TRef("p/Point"), {}), ErrEmptyExpressions},
      {"interface with values", Composite(TRef("p/I"), {one(), one(), one()}), nullptr},
      {"pointer to class", Composite(Ptr(TRef("p/Point")), {one(), one()}), nullptr},
      {"no type", Composite(nullptr, {one()}), ErrMissingType},
      {"primitive", Composite(TypeInteger32, {one()}), ErrUnsupportedTypeKind},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Error err = Verify(*c.c);
    if (!c.err) {
      EXPECT_FALSE(err) << err->Text();
      continue;
    }
    EXPECT_TRUE(ContainsError(err, c.err)) << (err ? err->Text() : "no error");
  }
  // Having no list is accepted, unlike the empty list in the table.
  auto absent = MakeNode<LiteralComposite>(TRef("p/Point"), std::nullopt);
  EXPECT_FALSE(Verify(*absent));
}

TEST_F(VerifyValuesTest, ArrayEnumAndMapLiterals) {
  auto one = [] { return Lit(TypeInteger32, "1"); };
  EXPECT_FALSE(Verify(*Composite(Fixed(TypeInteger32, 2), {one(), one()})));
  EXPECT_EQ(Root(Verify(*Composite(Fixed(TypeInteger32, 2), {one()}))), ErrLiteralHasDifferentSize);
  EXPECT_FALSE(Verify(*Composite(DynArray(TypeInteger32), {one(), one(), one()})));
  EXPECT_TRUE(ContainsError(Verify(*Composite(DynArray(TypeInteger32), {Lit(TypeBoolean, "true")})), ErrNotTheSameType));

  auto red = [] { return Lit(TypeString32WithUCS2, "Red"); };
  // An enum literal takes one string literal that names an enumerator. The failing lines each
  // break one part of this; xs is a declared variable, so it fails for not being a literal.
  EXPECT_FALSE(Verify(*Composite(TRef("p/Color"), {red()})));
  EXPECT_EQ(Root(Verify(*Composite(TRef("p/Color"), {red(), red()}))), ErrLiteralHasDifferentSize);
  EXPECT_EQ(Root(Verify(*Composite(TRef("p/Color"), {Lit(TypeString32WithUCS2, "Blue")}))), ErrUnknownEnumerator);
  EXPECT_EQ(Root(Verify(*Composite(TRef("p/Color"), {one()}))), ErrNotAStringType);
  EXPECT_EQ(Root(Verify(*Composite(TRef("p/Color"), {Id("xs")}))), ErrNotALiteral);

  auto m = MakeNode<TypeMap>(TypeString64WithUTF8, TypeInteger32);
  auto kv = [](const Ref<Expression>& k, const Ref<Expression>& v) { return MakeNode<ExpressionKeyValue>(k, v); };
  EXPECT_FALSE(Verify(*Composite(m, {kv(Lit(TypeString64WithUTF8, "a"), one())})));
  EXPECT_EQ(Root(Verify(*Composite(m, {one()}))), ErrNotAKeyValueExpression);
  EXPECT_EQ(Root(Verify(*Composite(m, {kv(one(), one())}))), ErrNotTheSameType);
}

TEST_F(VerifyValuesTest, CompositeInferenceCastsLiterals) {
  auto a = Lit(TypeInteger, "1");
  auto arr = Composite(DynArray(TypeInteger64), {a});
  ASSERT_FALSE(arr->InferType(scope, InferZeroSizeType));
  EXPECT_EQ(a->Type, TypeInteger64);

  auto y = Lit(TypeInteger, "2");
  // Only y is given. Inference finds the field by name and sets its literal to int32 without
  // asking for x, whereas verification would refuse this literal as short.
  auto pt = Composite(TRef("p/Point"), {MakeNode<ExpressionFieldValue>("y", y)});
  ASSERT_FALSE(pt->InferType(scope, InferZeroSizeType));
  EXPECT_EQ(y->Type, TypeInteger32);
}

TEST_F(VerifyValuesTest, Appends) {
  auto append = [](const Ref<Expression>& c, std::vector<Ref<Expression>> e) {
    // An empty argument becomes a default-constructed List instead of one holding an empty vector,
    // so the case without elements tests the absent form.
    return MakeNode<Append>(c, e.empty() ? List<Ref<Expression>>() : List<Ref<Expression>>(std::move(e)));
  };
  EXPECT_FALSE(Verify(*append(Id("xs"), {Lit(TypeInteger32, "1")})));
  EXPECT_EQ(Root(Verify(*append(Id("xs"), {}))), ErrUnsupportedNode);
  // A slice field grows as a slice variable does; other operands are refused.
  auto call = MakeNode<Call>();
  call->Function = Id("f");
  scope.Add("bag", Var("bag", ClassWith("p/Bag", {Var("items", DynArray(TypeInteger32))})));
  EXPECT_FALSE(Verify(*append(MakeNode<ExpressionSelect>(Id("bag"), "items"), {Lit(TypeInteger32, "1")})));
  EXPECT_EQ(Root(Verify(*append(call, {Lit(TypeInteger32, "1")}))), ErrUnsupportedNode);
  // The same node fails in both passes with different errors: verification objects to the kind of
  // type, inference to the collection. Code that matches on the error must know which pass ran.
  auto toFixed = append(Id("fixed"), {Lit(TypeInteger32, "1")});
  EXPECT_EQ(Root(Verify(*toFixed)), ErrUnsupportedTypeKind);
  EXPECT_EQ(Root(toFixed->InferType(scope, InferZeroSizeType)), ErrUnsupportedAppendCollection);
  EXPECT_TRUE(ContainsError(Verify(*append(Id("xs"), {Lit(TypeInteger64, "1")})), ErrNotTheSameType));

  auto lit = Lit(TypeInteger, "3");
  auto grow = append(Id("xs"), {lit});
  ASSERT_FALSE(grow->InferType(scope, InferZeroSizeType));
  EXPECT_EQ(lit->Type, TypeInteger32);
  auto [t, err] = ExpressionTypeOf(scope, grow);
  EXPECT_EQ(CompareNodes(t.raw(), DynArray(TypeInteger32).raw()), 0);
}

TEST_F(VerifyValuesTest, Make) {
  auto make = [](const Ref<Type>& t, const Ref<Expression>& n) { return MakeNode<Make>(t, n); };
  // A length of 0 passes and -1 is refused. The length must have the array's index type, so an
  // int64 literal fails even with the value 1, and a null length has an error of its own.
  EXPECT_FALSE(Verify(*make(DynArray(TypeInteger32), Lit(TypeInteger32, "0"))));
  EXPECT_EQ(Root(Verify(*make(Fixed(TypeInteger32, 4), Lit(TypeInteger32, "1")))), ErrUnsupportedType);
  EXPECT_EQ(Root(Verify(*make(MakeNode<TypeMap>(TypeInteger32, TypeInteger32), Lit(TypeInteger32, "1")))),
            ErrUnsupportedType);
  EXPECT_EQ(Root(Verify(*make(DynArray(TypeInteger32), Lit(TypeInteger64, "1")))), ErrNotTheSameIndexType);
  EXPECT_EQ(Root(Verify(*make(DynArray(TypeInteger32), nullptr))), ErrMissingLength);

  Error negative = Verify(*make(DynArray(TypeInteger32), Lit(TypeInteger32, "-1")));
  // Unlike the cases above, this problem wraps no further error, so its severity and text are
  // checked directly. ASSERT_TRUE ends the test before a null p is used.
  const Problem* p = AsProblem(negative);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Severity, ProblemSeverityCritical);
  EXPECT_EQ(p->MessageText(), "length out of range");
  EXPECT_FALSE(p->Err);

  auto five = Lit(TypeInteger, "5");
  auto m = make(DynArray(TypeInteger32), five);
  ASSERT_FALSE(m->InferType(scope, InferZeroSizeType));
  EXPECT_EQ(five->Type, TypeInteger32);
  EXPECT_EQ(Root(make(TypeInteger32, five)->InferType(scope, InferZeroSizeType)), ErrUnsupportedAllocation);
}

TEST_F(VerifyValuesTest, New) {
  auto n = [](const Ref<Type>& t) { return MakeNode<New>(t); };
  EXPECT_FALSE(Verify(*n(TRef("p/Point"))));
  EXPECT_FALSE(Verify(*n(Ptr(TRef("p/Point")))));
  auto instance = MakeNode<TypeGenericInstance>();
  instance->Type = TRef("p/Point");
  instance->TypeArguments = std::vector<Ref<Type>>{TypeInteger32};
  EXPECT_FALSE(Verify(*n(instance)));
  auto toInterface = n(TRef("p/I"));
  EXPECT_EQ(Root(Verify(*toInterface)), ErrUnsupportedType);
  EXPECT_EQ(DataNode(Verify(*toInterface)), toInterface.raw());
  EXPECT_EQ(Root(Verify(*n(TypeInteger32))), ErrUnsupportedType);
  // The expression's type is the type itself, not a pointer to it.
  auto ref = TRef("a/B");
  EXPECT_EQ(ExpressionTypeOf(scope, n(ref)).first, ref);
}

TEST_F(VerifyValuesTest, IdentifiersAndNil) {
  EXPECT_FALSE(Verify(*Id("xs")));
  // The at sign is refused directly after the slash too, so the check is not limited to the first
  // character of the whole name, here p.
  EXPECT_TRUE(ContainsError(Verify(*Id("p/@x")), ErrInvalidVariableNameStartsWithAtCharacter));
  EXPECT_FALSE(Verify(*MakeNode<Nil>()));
}

}  // namespace
}  // namespace kelvatrix::model::ast
