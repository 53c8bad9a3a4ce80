/*
 * Checks the Go source text that `Generator` writes for syntax-tree types and values, the packages
 * it records on the way, and the error at the root of each refusal. Small helpers build the tree
 * nodes, `NewGenerator` supplies a scope in which the type names resolve, and the two table tests
 * give each case a generator of its own. The last test keeps one generator throughout, because
 * `UsedPackages` grows from call to call and is compared once at the end.
 */
#include "language/golang/ast/generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ast/predefined.h"
#include "model/ast/values_test_support.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::language::golang::ast {
namespace {

namespace m = model::ast;
using namespace model::ast::testing;

// Names in the scope carry this path as a prefix ("example.com/p/T"). As it is also the
// generator's `CurrentPackage`, such a type is expected as plain "T".
constexpr const char* kPackage = "example.com/p";

m::Ref<m::Expression> L(const m::Ref<m::TypePrimitive>& t, const std::string& v) { return Lit(t, v); }

// The literal keeps a type of its own beside the one a case asks for, so the two can be made to
// disagree, as the refusal table does with int32 against int64 elements.
m::Ref<m::LiteralComposite> Composite(const m::Ref<m::Type>& t, std::vector<m::Ref<m::Expression>> values) {
  auto c = m::MakeNode<m::LiteralComposite>();
  c->Type = t;
  c->Values = std::move(values);
  return c;
}

m::Ref<m::Expression> FieldValue(const std::string& field, const m::Ref<m::Expression>& v) {
  auto f = m::MakeNode<m::ExpressionFieldValue>();
  f->Field = field;
  f->Value = v;
  return f;
}

// Pairs stay in the order in which the caller lists them: the map case gives key 2 before key 1
// and expects the text in that order too.
m::Ref<m::Expression> KeyValue(const m::Ref<m::Expression>& k, const m::Ref<m::Expression>& v) {
  auto kv = m::MakeNode<m::ExpressionKeyValue>();
  kv->Key = k;
  kv->Value = v;
  return kv;
}

m::Ref<m::Expression> AddressOf(const m::Ref<m::Expression>& x) {
  auto u = m::MakeNode<m::ExpressionUnary>();
  u->Operator = "&";
  u->X = x;
  return u;
}

// Length 0 stands for a slice: this type is written "[]int", whereas a `Fixed` array of length 4
// is written "[4]uint16".
m::Ref<m::Type> Slice(const m::Ref<m::Type>& element) {
  return m::MakeNode<m::TypeArray>(element, m::TypeInteger64, uint64_t{0});
}

/// A scope with Go's int, a structure T of the current package and one of another.
Generator NewGenerator() {
  auto scope = m::Scope::NewScope();
  // The alias lets an int64 literal fit the type `int`, while the name still decides about the
  // conversion: 5 is written "5" for `int` but "int64(5)" for the bare int64.
  scope.Add("int", Alias("int", m::TypeInteger64));
  auto t = ClassWith(std::string(kPackage) + "/T",
                     {Var("A", m::TypeInteger64), Var("S", Slice(TRef("int"))), Var("P", Ptr(m::TypeInteger64))});
  scope.Add(t->Name, t);
  auto other = ClassWith("corp.lib/util/Config", {Var("Name", m::TypeString64WithUTF8)});
  scope.Add(other->Name, other);
  auto global = Var("example.com/p/calls", TRef("int"));
  // This modifier is what separates the accepted global from "example.com/p/local", which is added
  // without it so that its refusal can be tested.
  global->Modifier = m::ModifierStatic;
  scope.Add(global->Name, global);
  scope.Add("example.com/p/local", Var("example.com/p/local", TRef("int")));
  return Generator(std::move(scope), kPackage);
}

// `used` defaults to the empty set, so a case that lists no packages also asserts that none were
// recorded.
struct ValueCase {
  const char* name;
  m::Ref<m::Type> type;
  m::Ref<m::Expression> value;
  std::string want;
  std::set<std::string> used = {};
};

TEST(Generator, LiteralCastToTypeWritesGoSource) {
  auto t = TRef(std::string(kPackage) + "/T");
  auto config = TRef("corp.lib/util/Config");
  auto f32 = m::TypeFloat32;
  auto f64 = m::TypeFloat64;
  // A conversion is expected only where Go's default type for the constant differs: 2.25 is
  // already a float64 and 'a' a rune, but 1.5 needs "float32(1.5)". Code point 55296 is 0xD800, a
  // surrogate, which Go does not allow in a rune literal, so the number is converted instead. The
  // byte 0xff is not valid UTF-8 and comes out as an escape. Among struct fields the zero integer
  // is dropped, while nil fields are still written.
  std::vector<ValueCase> cases = {
      {"int64", m::TypeInteger64, L(m::TypeInteger64, "5"), "int64(5)"},
      {"go int", TRef("int"), L(m::TypeInteger64, "5"), "5"},
      {"negative int", TRef("int"), L(m::TypeInteger64, "-7"), "-7"},
      {"uint8", m::TypeIntegerUnsigned8, L(m::TypeIntegerUnsigned8, "7"), "uint8(7)"},
      {"byte", m::TypeCharacterUnsigned8, L(m::TypeCharacterUnsigned8, "97"), "byte('a')"},
      {"rune", m::TypeCharacter32, L(m::TypeCharacter32, "97"), "'a'"},
      {"rune line feed", m::TypeCharacter32, L(m::TypeCharacter32, "10"), "'\\n'"},
      {"rune surrogate", m::TypeCharacter32, L(m::TypeCharacter32, "55296"), "rune(55296)"},
      {"rune quoted", m::TypeCharacter32, L(m::TypeCharacter32, "'x'"), "'x'"},
      {"NaN", f64, L(f64, "NaN"), "math.NaN()", {"math"}},
      {"+Inf", f64, L(f64, "+Inf"), "math.Inf(+1)", {"math"}},
      {"float32 -Inf", f32, L(f32, "-Inf"), "float32(math.Inf(-1))", {"math"}},
      {"float32", f32, L(f32, "1.5"), "float32(1.5)"},
      {"float64", f64, L(f64, "2.25"), "2.25"},
      {"string", m::TypeString64WithUTF8, L(m::TypeString64WithUTF8, "a\"b\nc\xff"), "\"a\\\"b\\nc\\xff\""},
      {"bool", m::TypeBoolean, L(m::TypeBoolean, "true"), "true"},
      {"nil slice", Slice(TRef("int")), m::DefaultNil(), "[]int(nil)"},
      {"slice", Slice(TRef("int")),
       Composite(Slice(TRef("int")), {L(m::TypeInteger64, "1"), L(m::TypeInteger64, "2")}), "[]int{1, 2}"},
      {"map in element order", m::MakeNode<m::TypeMap>(TRef("int"), m::TypeBoolean),
       Composite(m::MakeNode<m::TypeMap>(TRef("int"), m::TypeBoolean),
                 {KeyValue(L(m::TypeInteger64, "2"), L(m::TypeBoolean, "false")),
                  KeyValue(L(m::TypeInteger64, "1"), L(m::TypeBoolean, "true"))}),
       "map[int]bool{2: false, 1: true}"},
      {"nil pointer", Ptr(t), m::DefaultNil(), "(*T)(nil)"},
      {"pointer to struct", Ptr(t),
       AddressOf(Composite(t, {FieldValue("A", L(m::TypeInteger64, "1")),
                               FieldValue("S", Composite(Slice(TRef("int")), {L(m::TypeInteger64, "1"),
                                                                              L(m::TypeInteger64, "2")})),
                               FieldValue("P", m::DefaultNil())})),
       "&T{A: 1, S: []int{1, 2}, P: nil}"},
      {"zero fields left out", t,
       Composite(t, {FieldValue("A", L(m::TypeInteger64, "0")), FieldValue("S", m::DefaultNil()),
                     FieldValue("P", m::DefaultNil())}),
       "T{S: nil, P: nil}"},
      {"struct of another package", config,
       Composite(config, {FieldValue("Name", L(m::TypeString64WithUTF8, "x"))}), "util.Config{Name: \"x\"}",
       {"corp.lib/util"}},
  };
  for (const auto& c : cases) {
    // A shared generator would carry "math" from the NaN case into the later ones and break their
    // comparison of `UsedPackages`.
    Generator g = NewGenerator();
    auto got = g.LiteralCastToType(c.value, c.type);
    // The message is evaluated only when the assertion fails, so `Err` is not dereferenced while
    // it is null. A failure here ends the whole test, whereas the two expectations below let the
    // remaining cases run.
    ASSERT_EQ(got.Err, nullptr) << c.name << ": " << got.Err->Text();
    EXPECT_EQ(got.Expr.Text, c.want) << c.name;
    EXPECT_EQ(g.UsedPackages, c.used) << c.name;
  }
}

TEST(Generator, LiteralWithoutCastAndGlobals) {
  Generator g = NewGenerator();
  // The same value through `LiteralCastToType` is "[]int(nil)"; `Literal` leaves the conversion to
  // its caller.
  auto nilSlice = g.Literal(Slice(TRef("int")), m::DefaultNil());
  ASSERT_EQ(nilSlice.Err, nullptr);
  EXPECT_EQ(nilSlice.Expr.Text, "nil");

  // No type is passed: it comes from the variable's declaration in the scope, here `int`, which is
  // why 3 needs no conversion.
  auto global = g.LiteralForGlobalVariableValue("example.com/p/calls", L(m::TypeInteger64, "3"));
  ASSERT_EQ(global.Err, nullptr);
  EXPECT_EQ(global.Expr.Text, "3");
  EXPECT_EQ(Root(g.LiteralForGlobalVariableValue("example.com/p/none", L(m::TypeInteger64, "3")).Err),
            ErrUnknownGlobal);
  EXPECT_EQ(Root(g.LiteralForGlobalVariableValue("example.com/p/local", L(m::TypeInteger64, "3")).Err),
            ErrNotAStaticVariable);
}

TEST(Generator, RefusesValuesThatDoNotFitTheirType) {
  struct Case {
    const char* name;
    m::Ref<m::Type> type;
    m::Ref<m::Expression> value;
    // Errors are compared by identity after `Root`, so this has to be the catalogue's own object
    // and not an error with equal text.
    Error want;
  };
  auto t = TRef(std::string(kPackage) + "/T");
  // Fitting text is not enough: "1" typed as a string is refused for an int64, and so is "1"
  // without a type. An empty composite is still refused when its element type differs. The struct
  // case gives only `A`, which shows that the input must name the other fields of T too, even
  // though zero values may be missing from the output.
  std::vector<Case> cases = {
      {"bool text", m::TypeBoolean, L(m::TypeBoolean, "True"), ErrNotABooleanValue},
      {"nil array", Fixed(m::TypeInteger64, 3), m::DefaultNil(), ErrTypeDoesNotSupportNilValues},
      {"kind mismatch", m::TypeInteger64, L(m::TypeString64WithUTF8, "1"), ErrMalformedData},
      {"untyped literal", m::TypeInteger64, m::MakeNode<m::Literal>(nullptr, "1"), ErrMalformedData},
      {"missing value", m::TypeInteger64, nullptr, ErrMalformedData},
      {"array of another type", Slice(m::TypeInteger64), Composite(Slice(m::TypeInteger32), {}), ErrMalformedData},
      {"map element not a pair", m::MakeNode<m::TypeMap>(m::TypeInteger64, m::TypeInteger64),
       Composite(m::MakeNode<m::TypeMap>(m::TypeInteger64, m::TypeInteger64), {L(m::TypeInteger64, "1")}),
       ErrMalformedData},
      {"struct without field", t, Composite(t, {FieldValue("A", L(m::TypeInteger64, "1"))}), ErrMalformedData},
      {"other unary", Ptr(m::TypeInteger64),
       [] {
         // Built by hand because `AddressOf` only makes "&", the operator that the accepted cases
         // use.
         auto u = m::MakeNode<m::ExpressionUnary>();
         u->Operator = "-";
         u->X = L(m::TypeInteger64, "1");
         return m::Ref<m::Expression>(u);
       }(),
       ErrMalformedData},
  };
  for (const auto& c : cases) {
    Generator g = NewGenerator();
    EXPECT_EQ(Root(g.LiteralCastToType(c.value, c.type).Err), c.want) << c.name;
  }
}

TEST(Generator, ConvertSymbolicTypeToGoType) {
  Generator g = NewGenerator();
  // Folds text and error into one string, so that refusals can be compared like results. It
  // captures `g` by reference, and the packages of all calls therefore collect in one set.
  auto text = [&](const m::Ref<m::Type>& t) {
    auto r = g.ConvertSymbolicTypeToGoType(t);
    return r.Err ? "error: " + Root(r.Err)->Text() : r.Expr.Text;
  };
  // A variadic parameter is written as the slice type it wraps, not in the "...int" form.
  EXPECT_EQ(text(m::MakeNode<m::TypeVariadicParameter>(Slice(TRef("int")))), "[]int");
  EXPECT_EQ(text(Fixed(m::TypeIntegerUnsigned16, 4)), "[4]uint16");
  EXPECT_EQ(text(m::MakeNode<m::TypeMap>(m::TypeString64WithUTF8, Ptr(TRef("corp.lib/util/Config")))),
            "map[string]*util.Config");
  // `NewGenerator` adds no `error` to the scope, yet the name is written as it stands.
  EXPECT_EQ(text(TRef("error")), "error");
  EXPECT_EQ(text(m::TypeInteger), "error: unsupported type size");
  EXPECT_EQ(text(ClassWith("I", {}, m::ModifierInterface)),
            "error: unknown type kind");
  // Only `Config` lies outside the current package, and the refused types have added nothing.
  EXPECT_EQ(g.UsedPackages, (std::set<std::string>{"corp.lib/util"}));
}

}  // namespace
}  // namespace kelvatrix::language::golang::ast
