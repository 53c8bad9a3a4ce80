// Verification, type inference, result types and folding of the expression nodes,
// on hand-built trees inside a real scope.

#include <gtest/gtest.h>

#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/ast/resolve_test_support.h"
#include "model/ast/type_relations.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::model::ast {
namespace {

using namespace testing;

// Short builders for the trees. They take no scope, so a name stays unresolved until a test passes
// `scope` to the method it checks.
Ref<Literal> Lit(const Ref<TypePrimitive>& t, const std::string& v) { return MakeNode<Literal>(t, v); }
Ref<Identifier> Id(const std::string& name) { return MakeNode<Identifier>(name); }
Ref<ExpressionBinary> Bin(const std::string& op, const Ref<Expression>& x, const Ref<Expression>& y) {
  return MakeNode<ExpressionBinary>(op, x, y);
}
Ref<ExpressionUnary> Un(const std::string& op, const Ref<Expression>& x) { return MakeNode<ExpressionUnary>(op, x); }
// Size 0 stands for an array of dynamic length, a larger size for a fixed one. The index type is a
// 32-bit int, which is why a 64-bit index into these arrays is refused.
Ref<TypeArray> Array(const Ref<Type>& element, uint64_t size) {
  return MakeNode<TypeArray>(element, TypeInteger32, size);
}

// The catalogue error behind an error, for the table columns.
std::string Outcome(const Error& err) {
  // Problems are tested first and get a prefix, so a table row tells a finding about the program
  // from an internal error. An internal error is unwrapped by one step to the catalogue error it
  // holds; without one, its own text is used.
  if (!err) return "ok";
  if (const Problem* p = AsProblem(err)) return "problem: " + p->MessageText();
  auto ie = std::dynamic_pointer_cast<const InternalError>(err);
  return ie && ie->Err ? ie->Err->Text() : err->Text();
}

// The shared vocabulary of the tests: a scope with one variable for each type of interest.
// GoogleTest builds a new fixture object for each test, so names that one test adds don't reach
// the next.
class ExpressionSemanticsTest : public ::testing::Test {
 protected:
  Scope scope = Scope::NewScope();
  Ref<TypeStruct> cls = Class("p/C");
  Ref<TypeStruct> iface = [] {
    auto i = Class("p/I");
    i->Modifier = ModifierInterface;
    return i;
  }();

  // The short names below are what the tables refer to. Changing the type of one of them changes
  // the meaning of rows in several tests.
  void SetUp() override {
    scope.Add("p/C", cls);
    scope.Add("p/I", iface);
    Declare("i", TypeInteger32);
    Declare("j", TypeInteger64);
    Declare("f", TypeFloat64);
    Declare("b", TypeBoolean);
    Declare("s", TypeString64WithUTF8);
    // The second string type, with another encoding than `s`, for operations that must not mix the
    // two.
    Declare("u", TypeString32WithUCS2);
    Declare("ch", TypeCharacter32);
    // `dyn` may be nil and has no known bound, while `fixed` refuses nil and has its indexes
    // checked against 3.
    Declare("dyn", Array(TypeInteger32, 0));
    Declare("fixed", Array(TypeInteger32, 3));
    Declare("m", MakeNode<TypeMap>(TypeInteger32, TypeString64WithUTF8));
    Declare("ms", MakeNode<TypeMap>(TypeString64WithUTF8, TypeInteger32));
    Declare("p", Ptr(TypeInteger32));
    // `c` holds the class itself and `pc`, further down, a pointer to it. The difference matters:
    // `c` can have its address taken but can't be compared, and only the pointer is tried against
    // the interface with success.
    Declare("c", TRef("p/C"));
    Declare("n", TRef("p/Named"));
    scope.Add("p/Named", Alias("p/Named", TypeInteger32));
    // Type parameters: E bounded by a pointer to p/C, U without a bound.
    scope.Add("E", MakeNode<TypeGenericParameter>("E", Ptr(TRef("p/C"))));
    scope.Add("U", MakeNode<TypeGenericParameter>("U", nullptr));
    Declare("e", TRef("E"));
    Declare("pc", Ptr(TRef("p/C")));
    // A final class can't have a subclass that implements `p/I`, so a cast from its pointer to the
    // interface can be refused, unlike one from `pc`.
    auto final = Class("p/F");
    final->Modifier = ModifierFinal;
    scope.Add("p/F", final);
    Declare("pfinal", Ptr(TRef("p/F")));
  }
  // Tests may call this again for names that they alone need.
  void Declare(const std::string& name, const Ref<Type>& t) { scope.Add(name, Var(name, t)); }
};

// Verification has to settle three things here: that the operator exists, that the operand types
// fit each other, and that the operator supports them. The expected text shows which of these
// refused the expression.
TEST_F(ExpressionSemanticsTest, BinaryVerification) {
  struct Case {
    Ref<ExpressionBinary> e;
    std::string want;
  };
  // `exists-key` compares its right side with the key type of the map: `m` has 32-bit keys, so `i`
  // fits and the 64-bit `j` doesn't. Operands of different width are not widened, as `i + j`
  // shows. An assignment needs a target on the left, which a literal isn't. A variable node in
  // place of an identifier is refused as well.
  std::vector<Case> cases = {
      {Bin("+", Id("s"), Id("s")), "ok"},
      {Bin("-", Id("s"), Id("s")), "unsupported operator"},
      {Bin("<<", Id("f"), Id("f")), "unsupported operator"},
      {Bin("&&", Id("i"), Id("i")), "unsupported operator"},
      {Bin("&&", Id("b"), Id("b")), "ok"},
      {Bin("add_no_of", Id("b"), Id("b")), "ok"},
      {Bin("add_no_of", Id("i"), Id("i")), "unsupported operator"},
      {Bin("==", Id("dyn"), DefaultNil()), "ok"},
      {Bin("==", Id("dyn"), Id("dyn")), "unsupported type"},
      // A fixed-size array admits no nil, which the type fit already refuses.
      {Bin("==", Id("fixed"), DefaultNil()), "type does not support nil values"},
      {Bin("<", Id("dyn"), Id("dyn")), "unsupported operator"},
      {Bin("exists-key", Id("m"), Id("j")), "not all elements have the same type"},
      {Bin("exists-key", Id("m"), Id("i")), "ok"},
      {Bin("exists-key", Id("i"), Id("i")), "unsupported operator"},
      {Bin("==", DefaultNil(), Id("p")), "ok"},
      {Bin("+", Id("i"), Id("j")), "not all elements have the same type"},
      {Bin("==", Id("c"), Id("c")), "unsupported node"},
      // A type parameter's value compares as a reference.
      {Bin("==", Id("e"), DefaultNil()), "ok"},
      {Bin("!=", Id("e"), Id("e")), "ok"},
      {Bin("<", Id("e"), Id("e")), "unsupported operator"},
      {Bin("=", Lit(TypeInteger32, "1"), Id("i")), "unsupported access"},
      {Bin("=", Id("i"), Lit(TypeInteger32, "1")), "ok"},
      {Bin("+", Id("i"), nullptr), "missing expression"},
      {Bin("", Id("i"), Id("i")), "unknown operator"},
      {Bin("+", Id("i"), Var("v", TypeInteger32)), "unsupported internal variable in forwarded expression"},
  };
  for (const auto& c : cases) {
    // The trace prints the tree before it is verified, so `String` has to cope with a missing
    // operand too.
    SCOPED_TRACE(c.e->String());
    EXPECT_EQ(Outcome(c.e->Verify(scope)), c.want);
  }
  auto missing = Bin("+", Id("i"), nullptr);
  auto ie = std::dynamic_pointer_cast<const InternalError>(missing->Verify(scope));
  ASSERT_TRUE(ie);
  // The addresses are compared, so an equal copy of the node would not do; a caller can find the
  // faulty place in its own tree.
  EXPECT_EQ(ie->Data.As<Ref<Node>>()->raw(), missing.raw()) << "the node is the data";
}

// Result types are worked out without verifying first: `<` is boolean even when its operands are
// names that the scope doesn't know.
TEST_F(ExpressionSemanticsTest, BinaryResultTypes) {
  EXPECT_EQ(Bin("<", Id("unknown"), Id("unknown"))->ExpressionType(scope).first, TypeBoolean);
  // A shift takes the type of the shifted value, 64 bits from `j`; the 32-bit shift count has no
  // say.
  EXPECT_EQ(Bin("<<", Id("j"), Id("i"))->ExpressionType(scope).first, TypeInteger64);
  // A literal gives way to the other operand's type, even from the left. The named type is kept as
  // a reference and not replaced by the int it stands for.
  auto named = Bin("+", Lit(TypeInteger32, "1"), Id("n"))->ExpressionType(scope).first;
  ASSERT_TRUE(named);
  EXPECT_EQ(named->String(), "reference(p/Named)");
  EXPECT_EQ(Bin("+", Id("i"), Lit(TypeInteger64, "1"))->ExpressionType(scope).first, TypeInteger32);
  EXPECT_EQ(Bin("=", Id("i"), Lit(TypeInteger32, "1"))->String(), "=(i, 1)");
}

// The literal of width 0 takes its width from the other operand, 64 bits from `j`.
TEST_F(ExpressionSemanticsTest, BinaryInference) {
  auto unsized = MakeNode<TypePrimitive>("int", uint8_t{0}, false);
  auto lit = Lit(unsized, "5");
  auto e = Bin("+", Id("j"), lit);
  ASSERT_FALSE(e->InferType(scope, InferZeroSizeType));
  // Read through `e->Y`, the operand now in the tree, so the check holds whether inference changes
  // the literal or puts another in its place.
  EXPECT_EQ(As<Literal>(e->Y)->Type->Size, 64);
  // Not a map: nothing to infer.
  EXPECT_FALSE(Bin("exists-key", Id("i"), Lit(unsized, "1"))->InferType(scope, InferZeroSizeType));
}

TEST_F(ExpressionSemanticsTest, UnaryVerification) {
  // A class literal has no name, yet its address may be taken like that of the variable `c`. The
  // address of an int variable is refused.
  auto composite = MakeNode<LiteralComposite>();
  composite->Type = TRef("p/C");
  // `ensure_not_nil` is refused where it could never matter: a string literal and a fresh address
  // can't be nil, and a plain nil can't be anything else. `is_nil` is for dynamic arrays; a
  // pointer is refused here and is compared with nil by `==` instead. `len` also takes fixed
  // arrays, which have a length but no nil.
  std::vector<std::pair<Ref<ExpressionUnary>, std::string>> cases = {
      {Un("&", Id("c")), "ok"},
      {Un("&", Id("i")), "unsupported node"},
      {Un("&", composite), "ok"},
      {Un("ensure_not_nil", DefaultNil()), "unexpected nil"},
      {Un("ensure_not_nil", Lit(TypeString64WithUTF8, "x")), "do not ensure a non-nilable expression to be not nil"},
      {Un("ensure_not_nil", Un("&", composite)), "do not ensure a non-nilable expression to be not nil"},
      {Un("ensure_not_nil", Id("p")), "ok"},
      {Un("~", Id("f")), "unsupported operator"},
      {Un("-", Id("b")), "unsupported operator"},
      {Un("!", Id("i")), "unsupported operator"},
      {Un("!", Id("b")), "ok"},
      {Un("len", Id("fixed")), "ok"},
      {Un("is_nil", Id("fixed")), "unsupported operator"},
      {Un("is_nil", Id("dyn")), "ok"},
      {Un("is_nil", Id("p")), "unsupported operator"},
      {Un("*", Id("p")), "ok"},
      {Un("keys", Id("m")), "ok"},
      {Un("len", Id("s")), "ok"},
      {Un("x++", Id("i")), "ok"},
      {Un("-", Id("c")), "unsupported node"},
      {Un("-", nullptr), "missing expression"},
  };
  for (const auto& [e, want] : cases) {
    SCOPED_TRACE(e->String());
    EXPECT_EQ(Outcome(e->Verify(scope)), want);
  }
}

TEST_F(ExpressionSemanticsTest, UnaryResultTypesAndRedundantTypes) {
  // The type of a length depends on the operand: 32 bits for a map, 64 bits for a UTF-8 string.
  EXPECT_EQ(Un("len", Id("m"))->ExpressionType(scope).first, TypeInteger32);
  EXPECT_EQ(Un("len", Id("s"))->ExpressionType(scope).first, TypeInteger64);
  // The keys come as a dynamic array, shown by the size 0, whose elements have the key type of the
  // map. Its index type is an 8-bit int, unlike the 32-bit one of the arrays declared in the
  // fixture.
  auto keys = Un("keys", Id("ms"))->ExpressionType(scope).first;
  ASSERT_TRUE(keys);
  EXPECT_EQ(keys->String(), "array(primitive(string, 22, false), primitive(int, 8, false), 0)");
  EXPECT_EQ(As<TypeArray>(keys)->IndexType, TypeInteger8);
  EXPECT_EQ(Outcome(Un("*", Id("i"))->ExpressionType(scope).second), "unsupported type");
  EXPECT_EQ(Un("*", Id("p"))->ExpressionType(scope).first, TypeInteger32);
  // Both this operand and the one of `&` below are refused by `Verify`, yet a type is given. A
  // type from `ExpressionType` therefore doesn't show that the expression is valid.
  EXPECT_EQ(Un("is_nil", Id("p"))->ExpressionType(scope).first, TypeBoolean);
  EXPECT_EQ(Un("&", Id("i"))->ExpressionType(scope).first->String(), "pointer(primitive(int, 32, false))");

  // The two directions are not symmetric for a minus: removing a redundant type reports an unknown
  // operator, while adding one is accepted without an error.
  EXPECT_EQ(Outcome(Un("-", Id("i"))->RemoveRedundantType(scope, TypeInteger32)), "unknown operator");
  EXPECT_FALSE(Un("-", Id("i"))->AddRedundantType(scope, TypeInteger32));
}

TEST_F(ExpressionSemanticsTest, IndexVerification) {
  auto ix = [](const Ref<Expression>& e, const Ref<Expression>& i) { return MakeNode<ExpressionIndex>(e, i); };
  // An array indexed by characters: the literal 'a' has the right type for it, but can't be
  // checked against the bound as an integer.
  auto charArray = MakeNode<TypeArray>(TypeInteger32, TypeCharacter32, uint64_t{3});
  Declare("ca", charArray);
  // Bounds are checked where both the index and the length are known: 3 and -1 fall outside a
  // fixed array of 3, whose last index is 2. A variable index passes, and so does 1000 into a
  // dynamic array. For a string literal the length comes from its text, and its index must have 64
  // bits. An assignment is no valid array index, while a sum may index a map.
  std::vector<std::pair<Ref<ExpressionIndex>, std::string>> cases = {
      {ix(Id("fixed"), Lit(TypeInteger32, "3")), "problem: index out of range"},
      {ix(Id("fixed"), Lit(TypeInteger32, "2")), "ok"},
      {ix(Id("fixed"), Lit(TypeInteger32, "-1")), "problem: index out of range"},
      {ix(Id("fixed"), Id("i")), "ok"},
      {ix(Id("dyn"), Lit(TypeInteger32, "1000")), "ok"},
      {ix(Id("dyn"), Lit(TypeInteger64, "1")), "expression does not have the same type as the targeted index type"},
      {ix(Id("ca"), Lit(TypeCharacter32, "'a'")), "not an integer value"},
      {ix(Id("dyn"), Bin("=", Id("i"), Lit(TypeInteger32, "1"))), "unsupported operand"},
      {ix(Id("m"), Bin("+", Id("i"), Lit(TypeInteger32, "1"))), "ok"},
      {ix(Lit(TypeString64WithUTF8, "abc"), Lit(TypeInteger64, "3")), "problem: index out of range"},
      {ix(Lit(TypeString64WithUTF8, "abc"), Lit(TypeInteger64, "2")), "ok"},
      {ix(Id("i"), Id("i")), "not a string type"},
      {ix(Id("c"), Id("i")), "unsupported index operator"},
  };
  for (const auto& [e, want] : cases) {
    SCOPED_TRACE(e->String());
    EXPECT_EQ(Outcome(e->Verify(scope)), want);
  }
  // The table compares only the message, so the severity is checked on its own.
  Error outOfRange = ix(Id("fixed"), Lit(TypeInteger32, "3"))->Verify(scope);
  auto problem = AsProblem(outOfRange);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->Severity, ProblemSeverityCritical);

  // Indexing a map gives its value type, not its key type. Indexing a UTF-8 string gives an
  // unsigned 8-bit character, one byte of the text.
  EXPECT_EQ(ix(Id("m"), Id("i"))->ExpressionType(scope).first, TypeString64WithUTF8);
  EXPECT_EQ(ix(Id("s"), Id("j"))->ExpressionType(scope).first, TypeCharacterUnsigned8);
}

TEST_F(ExpressionSemanticsTest, IndexAndSliceFolding) {
  auto abc = Lit(TypeString64WithUTF8, "abc");
  auto c = As<Literal>(MakeNode<ExpressionIndex>(abc, Lit(TypeInteger64, "1"))->Evaluate(&scope).result);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Value, "'b'");
  EXPECT_EQ(c->Type, TypeCharacterUnsigned8);
  // Index 3 is one past the end of "abc". Folding just gives no result there; the finding itself
  // comes from `Verify`.
  EXPECT_FALSE(MakeNode<ExpressionIndex>(abc, Lit(TypeInteger64, "3"))->Evaluate(&scope).result);

  auto hello = Lit(TypeString64WithUTF8, "hello");
  // The end is exclusive: 1 to 3 of "hello" takes the bytes 1 and 2, "el". It may equal the
  // length, so 0 to 5 is the whole string and 0 to 6 is out of range.
  auto slice = [&](const char* b, const char* e) {
    return MakeNode<ExpressionSlice>(hello, Lit(TypeInteger64, b), Lit(TypeInteger64, e));
  };
  auto el = As<Literal>(slice("1", "3")->Evaluate(&scope).result);
  ASSERT_TRUE(el);
  EXPECT_EQ(el->Value, "el");
  EXPECT_EQ(el->Type, TypeString64WithUTF8);
  EXPECT_EQ(As<Literal>(slice("0", "5")->Evaluate(&scope).result)->Value, "hello");
  // Bounds in the wrong order don't fold and are not swapped; `Verify` reports them as out of
  // range.
  EXPECT_FALSE(slice("3", "1")->Evaluate(&scope).result);
  EXPECT_EQ(Outcome(slice("3", "1")->Verify(scope)), "problem: index out of range");
  EXPECT_EQ(Outcome(slice("0", "6")->Verify(scope)), "problem: index out of range");
  EXPECT_EQ(Outcome(slice("0", "5")->Verify(scope)), "ok");
  // Both bounds need the index type of the string. The 32-bit start is refused although its value
  // 0 is in range.
  EXPECT_EQ(Outcome(MakeNode<ExpressionSlice>(hello, Lit(TypeInteger32, "0"), Lit(TypeInteger64, "1"))->Verify(scope)),
            "expression does not have the same type as the targeted index type");
}

TEST_F(ExpressionSemanticsTest, Casts) {
  auto cast = [](const Ref<Expression>& x, const Ref<Type>& t) { return MakeNode<ExpressionCast>(x, t); };
  // Gives the cast a place in the source, which marks it as the program's own. The node is changed
  // and handed back, so each call needs a cast that no other row uses.
  auto written = [](Ref<ExpressionCast> c) {
    location::CompactFileRange r;
    r.Start = location::NewCompactFileLocationRaw(0, 3, 4);
    r.End = location::NewCompactFileLocationRaw(0, 3, 9);
    c->SetCompactFileRange(r);
    return c;
  };
  // Nil can be cast only to a type that admits it. Arrays must agree in size, 3 with 3 but not
  // with 4. Numbers cast among themselves, while booleans cast neither to nor from them. The type
  // parameter `E` accepts what its bound accepts, a pointer to `p/C`; `U` has no bound to check
  // against, so the cast to it is refused.
  std::vector<std::pair<Ref<ExpressionCast>, std::string>> cases = {
      {cast(DefaultNil(), Ptr(TypeInteger32)), "ok"},
      {cast(DefaultNil(), TypeInteger32), "unsupported type cast"},
      {cast(Id("j"), TypeFloat32), "ok"},
      {cast(Id("b"), TypeInteger32), "unsupported type cast"},
      {cast(Id("i"), TypeBoolean), "unsupported type cast"},
      {cast(Id("fixed"), Array(TypeInteger32, 4)), "unsupported type cast"},
      {cast(Id("fixed"), Array(TypeInteger32, 3)), "ok"},
      {cast(Id("c"), Class("p/Other")), "ok"},
      {cast(Id("c"), iface), "unsupported type cast"},
      // An object of a class that is not final may be of a subclass implementing it:
      // taken for the casts the translator adds to generic reads, which have no place
      // in the source; the program's own cast would need the class checked.
      {cast(Id("pc"), iface), "ok"},
      {written(cast(Id("pc"), iface)), "unsupported type cast"},
      {cast(Id("pfinal"), iface), "unsupported type cast"},
      {cast(Id("p"), Ptr(MakeNode<TypeMap>(TypeInteger32, TypeInteger32))), "unsupported type cast"},
      // A cast to or from a type parameter is checked against its bound.
      {cast(Id("pc"), TRef("E")), "ok"},
      {cast(Id("e"), Ptr(TRef("p/C"))), "ok"},
      {cast(Id("e"), TRef("E")), "ok"},
      {cast(Id("i"), TRef("E")), "unsupported type cast"},
      {cast(Id("e"), TypeInteger32), "unsupported type cast"},
      {cast(Id("pc"), TRef("U")), "unsupported type cast"},
      {cast(nullptr, TypeInteger32), "missing expression"},
      {cast(Id("i"), nullptr), "missing type"},
  };
  for (const auto& [e, want] : cases) {
    SCOPED_TRACE(e->String());
    EXPECT_EQ(Outcome(e->Verify(scope)), want);
  }
  // Nil has no type of its own, so the source type is empty although nothing failed. A caller must
  // test `from` before using it, even without an error.
  auto [from, into, err] = cast(DefaultNil(), Ptr(TypeInteger32))->VerifyCast(scope);
  EXPECT_FALSE(err);
  EXPECT_FALSE(from);
  EXPECT_TRUE(As<TypePointer>(into));
}

TEST_F(ExpressionSemanticsTest, CastFolding) {
  struct Case {
    Ref<TypePrimitive> from;
    std::string value;
    Ref<TypePrimitive> into;
    std::string want;
    std::string problems;
  };
  // A value outside the target's range wraps and is reported: 300 - 256 = 44 in signed 8 bits, and
  // -1 + 4294967296 = 4294967295 in unsigned 32 bits. A value that fits changes its type silently.
  // Between int and character the text changes form as well, from 65 to 'A' and back.
  std::vector<Case> cases = {
      {TypeInteger32, "300", TypeInteger8, "44", "overflow of cast"},
      {TypeInteger32, "-1", TypeIntegerUnsigned32, "4294967295", "overflow of cast"},
      {TypeIntegerUnsigned8, "7", TypeInteger16, "7", ""},
      {TypeInteger32, "5", TypeInteger64, "5", ""},
      {TypeInteger32, "65", TypeCharacterUnsigned16, "'A'", ""},
      {TypeCharacterUnsigned16, "'A'", TypeInteger32, "65", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value + " into " + c.into->String());
    auto e = MakeNode<ExpressionCast>(Lit(c.from, c.value), c.into)->Evaluate(&scope);
    ASSERT_FALSE(e.err);
    auto l = As<Literal>(e.result);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Value, c.want);
    // The literal gets the target type, where folded arithmetic keeps the type of its left
    // operand.
    EXPECT_EQ(l->Type, c.into);
    std::string problems;
    for (const auto& p : e.problems) {
      problems += AsProblem(p)->MessageText();
      EXPECT_EQ(AsProblem(p)->Severity, ProblemSeverityWarning);
    }
    EXPECT_EQ(problems, c.problems);
  }
  // With nothing to change, the operand itself comes back and no copy is made, so the result may
  // still be part of the tree.
  auto same = Lit(TypeInteger32, "5");
  EXPECT_EQ(MakeNode<ExpressionCast>(same, TypeInteger32)->Evaluate(&scope).result, same) << "the very literal";
  EXPECT_FALSE(MakeNode<ExpressionCast>(Lit(TypeFloat64, "1.5"), TypeInteger32)->Evaluate(&scope).result);
  // A named target isn't folded, although the scope resolves `p/Named` to the very int type of the
  // literal.
  EXPECT_FALSE(MakeNode<ExpressionCast>(Lit(TypeInteger32, "1"), TRef("p/Named"))->Evaluate(&scope).result);
}

TEST_F(ExpressionSemanticsTest, Conversions) {
  // A conversion produces the text of a value, unlike a cast, which keeps it a number.
  auto conv = [](const Ref<Expression>& x) { return MakeNode<ExpressionConvert>(x, TypeString64WithUTF8); };
  auto l = As<Literal>(conv(Lit(TypeInteger32, "42"))->Evaluate(&scope).result);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Value, "42");
  EXPECT_EQ(l->Type, TypeString64WithUTF8);
  // Valid doesn't mean foldable: converting a boolean passes `Verify` below, but its literal is
  // left unfolded. A float is refused outright, and so is an int target, which is the work of a
  // cast.
  EXPECT_FALSE(conv(Lit(TypeBoolean, "true"))->Evaluate(&scope).result);
  EXPECT_EQ(Outcome(conv(Id("f"))->Verify(scope)), "unsupported type conversion");
  EXPECT_EQ(Outcome(conv(Id("b"))->Verify(scope)), "ok");
  EXPECT_EQ(Outcome(MakeNode<ExpressionConvert>(Id("i"), TypeInteger32)->Verify(scope)), "unsupported type conversion");
}

TEST_F(ExpressionSemanticsTest, OtherExpressions) {
  // The key is checked before the value: with both missing, the key is the one reported.
  EXPECT_EQ(Outcome(MakeNode<ExpressionFieldValue>("", nullptr)->Verify(scope)), "missing key");
  EXPECT_EQ(Outcome(MakeNode<ExpressionFieldValue>("x", nullptr)->Verify(scope)), "missing expression");
  EXPECT_EQ(Outcome(MakeNode<ExpressionKeyValue>(Id("i"), nullptr)->Verify(scope)), "missing value");

  auto cond = [](const Ref<Expression>& c, const Ref<Expression>& t, const Ref<Expression>& e) {
    return MakeNode<ExpressionConditional>(c, t, e);
  };
  // The condition must be boolean, with no int taken as true or false. The two branches must agree
  // in type, and nil goes only with a type that admits it, so not with an int.
  EXPECT_EQ(Outcome(cond(Id("i"), Id("i"), Id("i"))->Verify(scope)), "not a boolean type");
  EXPECT_EQ(Outcome(cond(Id("b"), Id("i"), Id("s"))->Verify(scope)), "not all elements have the same type");
  EXPECT_EQ(Outcome(cond(Id("b"), Id("i"), DefaultNil())->Verify(scope)), "not all elements have the same type");
  // A nil branch has no type to offer, so the other branch decides, whichever side it stands on.
  EXPECT_EQ(cond(Id("b"), Id("p"), DefaultNil())->ExpressionType(scope).first->String(), "pointer(primitive(int, 32, false))");
  EXPECT_EQ(cond(Id("b"), DefaultNil(), Id("p"))->ExpressionType(scope).first->String(), "pointer(primitive(int, 32, false))");
  // An error in finding the type of a branch is passed on and not hidden by the valid type of the
  // other one.
  EXPECT_EQ(Outcome(cond(Id("b"), Id("i"), MakeNode<Unsupported>())->ExpressionType(scope).second),
            "encountered an unsupported type");

  auto instanceOf = [](const Ref<Expression>& x, const Ref<Type>& t) { return MakeNode<ExpressionInstanceOf>(x, t); };
  // The tested type must admit nil, which an int doesn't. Nil itself is an instance of nothing, so
  // that test folds to false.
  EXPECT_EQ(Outcome(instanceOf(Id("c"), TypeInteger32)->Verify(scope)), "type does not support nil values");
  EXPECT_EQ(instanceOf(DefaultNil(), TRef("p/C"))->Evaluate(&scope).result, DefaultConstantFalse());
  // A variable of the tested type may hold nil, which is no instance: left to the run.
  EXPECT_FALSE(instanceOf(Id("c"), TRef("p/C"))->Evaluate(&scope).result);
  // Unlike the instance test above, this one leaves even a plain nil unfolded.
  auto isType = MakeNode<ExpressionIsType>(DefaultNil(), TRef("p/C"));
  EXPECT_FALSE(isType->Evaluate(&scope).result);
  EXPECT_FALSE(isType->AddRedundantType(scope, nullptr));
  EXPECT_EQ(isType->ExpressionType(scope).first, TypeBoolean);
  // Verifies without an error even when built empty, so a passing `Verify` says nothing about its
  // content.
  auto partial = MakeNode<ExpressionPartialPath>();
  EXPECT_EQ(partial->String(), "partialPath");
  EXPECT_FALSE(partial->Verify(scope));
}

TEST_F(ExpressionSemanticsTest, SelectAndStrings) {
  auto field = MakeNode<ExpressionSelect>(Id("c"), "missing");
  // The same missing field gives different errors: verification reports an unknown function,
  // looked up with `ContainsError`, while the type query reports an unknown selector.
  EXPECT_TRUE(ContainsError(field->Verify(scope), ErrUnknownFunction));
  EXPECT_EQ(Outcome(field->ExpressionType(scope).second), "unknown selector");
  EXPECT_EQ(Outcome(MakeNode<ExpressionSelect>(Id("i"), "x")->Verify(scope)), "unsupported select operator");

  // The offset may be left out. When present it must have the index type of the searched string,
  // 64 bits for `s`, so `j` fits and `i` doesn't.
  auto indexOf = [](const Ref<Expression>& search, const Ref<Expression>& offset) {
    return MakeNode<ExpressionIndexOf>(Id("s"), search, offset);
  };
  EXPECT_EQ(Outcome(indexOf(Id("ch"), Id("j"))->Verify(scope)), "ok");
  EXPECT_EQ(Outcome(indexOf(Id("ch"), Id("i"))->Verify(scope)),
            "expression does not have the same type as the targeted index type");
  EXPECT_EQ(Outcome(indexOf(Id("b"), nullptr)->Verify(scope)), "unsupported operand");
  // A string with another encoding can't be searched for, although both operands are strings.
  EXPECT_EQ(Outcome(indexOf(Id("u"), nullptr)->Verify(scope)), "not all elements have the same type");
  EXPECT_EQ(indexOf(Id("ch"), nullptr)->ExpressionType(scope).first, TypeInteger64);
  // Two trees built apart compare as equal, so the order rests on content and not on addresses,
  // and a missing offset on both sides counts as equal.
  EXPECT_EQ(CompareNodes(MakeNode<ExpressionIndexOf>(Id("s"), Id("ch"), nullptr).raw(),
                         MakeNode<ExpressionIndexOf>(Id("s"), Id("ch"), nullptr).raw()),
            0);

  // The old and new parts must be of one type, two characters or two strings, as no character is
  // turned into a string. The count follows the rule of the offset above: an integer first, then
  // of 64 bits, so a float and a 32-bit int fail with different errors.
  auto replace = [](const Ref<Expression>& o, const Ref<Expression>& n, const Ref<Expression>& count) {
    return MakeNode<ExpressionReplace>(Id("s"), o, n, count);
  };
  EXPECT_EQ(Outcome(replace(Id("ch"), Id("ch"), Id("j"))->Verify(scope)), "ok");
  EXPECT_EQ(Outcome(replace(Id("s"), Id("s"), Id("j"))->Verify(scope)), "ok");
  EXPECT_EQ(Outcome(replace(Id("s"), Id("ch"), Id("j"))->Verify(scope)), "not all elements have the same type");
  EXPECT_EQ(Outcome(replace(Id("b"), Id("b"), Id("j"))->Verify(scope)), "unsupported type");
  EXPECT_EQ(Outcome(replace(Id("ch"), Id("ch"), Id("f"))->Verify(scope)), "not an integer value");
  EXPECT_EQ(Outcome(replace(Id("ch"), Id("ch"), Id("i"))->Verify(scope)),
            "expression does not have the same type as the targeted index type");
}

}  // namespace
}  // namespace kelvatrix::model::ast
