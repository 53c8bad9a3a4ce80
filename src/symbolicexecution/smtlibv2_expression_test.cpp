/*
 * Pins down the exact SMT-LIB text, constraints, sorts and errors that encoding syntax-tree nodes
 * yields, along with the marks the encoding leaves on its path. Small builders make the nodes; the
 * fixture holds a new path with one class and one enumeration in its scope, and renders results as
 * one line so that tables can compare terms and errors alike. Tests that expect constraints call
 * the encoder directly, because the fixture's helper demands that there are none. Registered
 * types, flags, fresh names and memory addresses gather on the path, so the order of encodings
 * within a test matters.
 */
#include "symbolicexecution/smtlibv2_expression.h"

#include <gtest/gtest.h>

#include <functional>

#include "mathutil/errors.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/panic.h"
#include "symbolicexecution/path.h"
#include "symbolicexecution/path_test_support.h"
#include "symbolicexecution/smtlibv2_expect_test_support.h"
#include "symbolicexecution/smtlibv2_type_id.h"

namespace kelvatrix::symbolicexecution {
namespace {

using ast::MakeNode;
using ast::Ref;

// The value stays source text and is not checked here, so tables can pass malformed text, or a
// null type, and see the error arise in the encoder.
Ref<ast::Literal> Lit(const Ref<ast::TypePrimitive>& t, const std::string& v) { return MakeNode<ast::Literal>(t, v); }
// The name is what ends up in the term. No declaration is written for it: the tests compare text,
// so the type matters just for choosing operators and widths.
Ref<ast::Variable> Var(const std::string& name, const Ref<ast::Type>& t) {
  auto v = MakeNode<ast::Variable>();
  v->Name = name;
  v->Type = t;
  return v;
}
// Operators and operands pass through unchecked. A null operand is how the tables reach the
// unknown-node error of the recursive descent.
Ref<ast::Expression> Bin(const std::string& op, const Ref<ast::Expression>& x, const Ref<ast::Expression>& y) {
  return MakeNode<ast::ExpressionBinary>(op, x, y);
}
// Also used for operators that are no source syntax, such as "len", "is_nil" and the overflow
// predicate "neg_s_no_of".
Ref<ast::Expression> Un(const std::string& op, const Ref<ast::Expression>& x) {
  return MakeNode<ast::ExpressionUnary>(op, x);
}
// Changes a value's representation, for example by extending or truncating bits; making text out
// of a value is the job of the conversion node below.
Ref<ast::Expression> Cast(const Ref<ast::Expression>& x, const Ref<ast::Type>& t) {
  return MakeNode<ast::ExpressionCast>(x, t);
}
// Stands for making text from a value: an integer, character or boolean operand with a string type
// encodes, while integer to integer is refused as an unsupported conversion.
Ref<ast::Expression> Convert(const Ref<ast::Expression>& x, const Ref<ast::Type>& t) {
  return MakeNode<ast::ExpressionConvert>(x, t);
}
// Gives a new struct without fields. The name resolves through a type reference once the test adds
// the node to the path's scope under the same name.
Ref<ast::TypeStruct> Class(const std::string& name) {
  auto s = MakeNode<ast::TypeStruct>();
  s->Name = name;
  return s;
}
// The map is set before the loop because the loop writes through it. With no names it stays
// present but empty, which is the case the sort encoding refuses. An enumerator's value is its own
// name as a UCS-2 string.
Ref<ast::TypeEnum> Enum(const std::string& name, std::vector<std::string> enumerators) {
  auto e = MakeNode<ast::TypeEnum>();
  e->Name = name;
  e->Enumerators = std::map<std::string, Ref<ast::Expression>>{};
  for (const auto& n : enumerators) (*e->Enumerators)[n] = Lit(ast::TypeString32WithUCS2, n);
  return e;
}
Ref<ast::TypePointer> Ptr(const Ref<ast::Type>& t) { return MakeNode<ast::TypePointer>(t); }
// A size of 0 makes a slice, encoded as a pointer; another size makes a fixed array. The index
// type also gives the length its width: size 5 with an int32 index has the length #x00000005.
Ref<ast::TypeArray> Array(const Ref<ast::Type>& element, const Ref<ast::TypePrimitive>& index, uint64_t size) {
  return MakeNode<ast::TypeArray>(element, index, size);
}
// For kinds and sizes outside the predefined types, including ones that must fail, such as a
// 128-bit float literal or the kind "decimal".
Ref<ast::TypePrimitive> Prim(const std::string& kind, uint8_t size, bool isUnsigned) {
  return MakeNode<ast::TypePrimitive>(kind, size, isUnsigned);
}

// The one-line term, or "error: " and the error's text.
std::string Text(const SMTLibv2ExpressionResult& r) {
  // The error goes first: a failed result carries the empty list as its term, which would
  // otherwise print as "()" and hide the reason.
  if (r.err) return "error: " + r.err->Text();
  return model::smtlib::StringOneLine(r.term);
}

// GoogleTest builds a new fixture for each test, so path state from one test cannot reach another;
// within a test it accumulates.
class SMTLibv2Encoding : public ::testing::Test {
 protected:
  // The class and the enumeration are added under the names they carry, since type references in
  // the tests find them by name through the path's scope.
  void SetUp() override {
    path = Path::NewPath(testing::EngineScope());
    animal = Class("pkg/Animal");
    color = Enum("pkg/Color", {"Red", "Green"});
    path->scope.Add("pkg/Animal", animal);
    path->scope.Add("pkg/Color", color);
  }
  // Encodes a node whose term must stand alone. A term that needs side conditions would look right
  // as text while its meaning was lost, hence the check for empty constraints. It is an EXPECT
  // because an ASSERT cannot be used in a function that returns a value.
  std::string Encode(const Ref<ast::Node>& n) {
    auto r = smtLibv2Expression(*path, n);
    if (!r.err) EXPECT_TRUE(r.constraints.Empty()) << r.constraints.Text();
    return Text(r);
  }
  PathRef path;
  // The same nodes that the scope holds, so a test can use a type directly or through a reference
  // by name.
  Ref<ast::TypeStruct> animal;
  Ref<ast::TypeEnum> color;
};

TEST_F(SMTLibv2Encoding, TermsOfScalarExpressions) {
  // An unsized integer is encoded with 256 bits, and 256 / 4 gives 64 hexadecimal digits.
  const std::string zeros64(64, '0');
  // Unsigned, yet the negation predicate still compares against the pattern with just the top bit
  // set, #x8000. As a literal, 'a' is 0x61 and fills four digits: #x0061.
  auto u16 = Prim("char", 16, true);
  auto s = Var("s", ast::TypeString64WithUTF8);
  // Pointer comparisons ask has-object as well as comparing the terms, so that a pointer with an
  // object and one without are unequal whatever else they hold.
  auto p = Var("p", Ptr(animal));
  auto q = Var("q", Ptr(animal));
  // Pointers to enumerations compare the variants of the objects they point to, so two distinct
  // objects holding the same enumerator count as equal.
  auto pc = Var("pc", Ptr(color));
  auto qc = Var("qc", Ptr(color));
  auto b = Var("b", ast::TypeBoolean);
  // Eight bits keep the edge cases readable. In sub_s_no_of the second operand -128 has a branch
  // of its own, because negating it gives -128 again: -1 - (-128) = 127 fits, 0 - (-128) = 128
  // does not, so the first operand must be negative. Likewise -128 / -1 = 128 is the one quotient
  // that div_s_no_of excludes.
  auto x8 = Var("x", ast::TypeInteger8);
  // Has the same sort as the signed variable, so the sign shows in the operators alone: bvult
  // instead of bvslt, and zero_extend instead of sign_extend. Widening to 32 bits adds 32 - 8 = 24
  // bits.
  auto u8 = Var("u", ast::TypeIntegerUnsigned8);
  // For add_no_of both operands are widened to 33 bits, so that bit 32 is the carry: #xFFFFFFFF +
  // 1 sets it and the predicate is false.
  auto i32 = Var("i", ast::TypeInteger32);
  // Floats compare with fp.eq, since plain = would make NaN equal to itself and tell -0 from +0.
  // fp.rem rounds the quotient to the nearest integer, so the remainder needs a correction: for 5
  // and 3 it gives 5 - 2 * 3 = -1, whose sign differs from the dividend's, and adding |3| gives 2.
  auto f64 = Var("f", ast::TypeFloat64);
  // A value of class type, not a pointer to one. Equality and is_nil have no encoding for it and
  // must report the type kind.
  auto structValue = Var("a", animal);
  // The node may be null, which is itself a case: the entry point must answer with an error.
  struct Case {
    std::string name;
    Ref<ast::Node> node;
    std::string want;
  };
  // A row expects either a term or "error: " and a text. Literals are two's complement padded to
  // the type's width: -1 as int8 is 256 - 1 = #xFF, and 42 as int32 is #x0000002A. Boolean text is
  // true for the lower-case "true", while "TRUE" and "1" give false. The float 0.1 is 1.6 * 2^-4,
  // so its stored exponent is 127 - 4 = 123, or 01111011.
  const std::vector<Case> cases = {
      // Names, nil and literals.
      {"variable reference", MakeNode<VariableReference>("a", ast::TypeInteger32, "b_3", 0), "b_3"},
      {"nil", ast::DefaultNil(), "nil-pointer"},
      {"identifier", MakeNode<ast::Identifier>("x_1"), "x_1"},
      {"non-ASCII name", MakeNode<ast::Identifier>("é_1"), "|é_1|"},
      {"true", Lit(ast::TypeBoolean, "true"), "true"},
      {"TRUE", Lit(ast::TypeBoolean, "TRUE"), "false"},
      {"1 as bool", Lit(ast::TypeBoolean, "1"), "false"},
      {"-1 int8", Lit(ast::TypeInteger8, "-1"), "#xFF"},
      {"255 uint8", Lit(ast::TypeIntegerUnsigned8, "255"), "#xFF"},
      {"-128 int8", Lit(ast::TypeInteger8, "-128"), "#x80"},
      {"42 int32", Lit(ast::TypeInteger32, "42"), "#x0000002A"},
      {"0 unsized", Lit(ast::TypeInteger, "0"), "#x" + zeros64},
      {"'a' char16", Lit(u16, "'a'"), "#x0061"},
      {"'a' char8", Lit(ast::TypeCharacterUnsigned8, "'a'"), "#x61"},
      {"'a' int32", Lit(ast::TypeInteger32, "'a'"), "#x00000061"},
      {"0.1 float32", Lit(ast::TypeFloat32, "0.1"), "(fp #b0 #b01111011 #b10011001100110011001101)"},
      {"-0.0 float32", Lit(ast::TypeFloat32, "-0.0"), "(fp #b1 #b00000000 #b00000000000000000000000)"},
      {"float128", Lit(Prim("float", 128, false), "1.5"), "error: functionality unsupported"},
      {"float of no number", Lit(ast::TypeFloat64, "x"), "error: "},
      {"Go string bytes", Lit(ast::TypeString64WithUTF8, "é\"\\u"), "\"\\u00c3\\u00a9\"\"\\u005cu\""},
      {"UCS-2 string code points", Lit(ast::TypeString32WithUCS2, "é"), "\"\\u00e9\""},
      {"UCS-2 string beyond 255", Lit(ast::TypeString32WithUCS2, "a€"), "\"a\\u{20ac}\""},
      {"UCS-2 string beyond U+FFFF: two code units", Lit(ast::TypeString32WithUCS2, "\xf0\x9f\x98\x80"),
       "\"\\u{d83d}\\u{de00}\""},
      {"UCS-2 string of a byte that is no character", Lit(ast::TypeString32WithUCS2, "\xff"),
       "error: unsupported unicode character"},
      {"empty integer text", Lit(ast::TypeInteger32, ""), "error: value is not well formatted"},
      {"literal without type", Lit(nullptr, "1"), "error: unknown type kind"},
      {"unknown node", MakeNode<ast::ExpressionConditional>(), "error: unknown node type"},
      {"no node", nullptr, "error: unknown node type"},
      {"binary without operand", Bin("+", nullptr, Lit(ast::TypeInteger8, "1")), "error: unknown node type"},
      {"unary without operand", Un("-", nullptr), "error: unknown node type"},
      {"cast without operand", Cast(nullptr, ast::TypeInteger32), "error: "},
      {"cast without type", Cast(Lit(ast::TypeInteger8, "1"), nullptr), "error: "},
      {"conversion without type", Convert(Lit(ast::TypeInteger8, "1"), nullptr), "error: "},
      // Binary operators.
      {"signed <", Bin("<", Lit(ast::TypeInteger8, "-128"), Lit(ast::TypeInteger8, "1")), "(bvslt #x80 #x01)"},
      {"unsigned <", Bin("<", u8, u8), "(bvult u u)"},
      {"unsigned >", Bin(">", u8, u8), "(bvugt u u)"},
      {"unsigned >=", Bin(">=", u8, u8), "(bvuge u u)"},
      {"unsigned /", Bin("/", u8, u8), "(bvudiv u u)"},
      {"unsigned rem", Bin("rem", u8, u8), "(bvurem u u)"},
      {"unsigned mod", Bin("mod", u8, u8), "(bvurem u u)"},
      {"signed rem", Bin("rem", x8, x8), "(bvsrem x x)"},
      {"signed mod", Bin("mod", x8, x8), "(bvsmod x x)"},
      {">>", Bin(">>", Lit(ast::TypeInteger8, "-16"), Lit(ast::TypeInteger8, "2")), "(bvashr #xF0 #x02)"},
      {">>>", Bin(">>>", x8, x8), "(bvlshr x x)"},
      {"!=", Bin("!=", x8, x8), "(not (= x x))"},
      {"&& on integers", Bin("&&", x8, x8), "error: unknown operator"},
      {"assignment", Bin("=", x8, x8), "error: unknown operator"},
      {"&&", Bin("&&", b, b), "(and b b)"},
      {"bool ^", Bin("^", b, b), "(xor b b)"},
      {"< on bools", Bin("<", b, b), "error: unknown operator"},
      {"float +", Bin("+", f64, f64), "(fp.add RNE f f)"},
      {"float rem", Bin("rem", f64, f64),
       "(ite (xor (fp.isNegative (fp.rem f f)) (fp.isNegative f)) (fp.add RNE (fp.rem f f) (ite (fp.isNegative f) "
       "(fp.neg (fp.abs f)) (fp.abs f))) (fp.rem f f))"},
      {"float ==", Bin("==", f64, f64), "(fp.eq f f)"},
      {"float !=", Bin("!=", f64, f64), "(not (fp.eq f f))"},
      {"has-prefix", Bin("has-prefix", s, Lit(ast::TypeString64WithUTF8, "a")), "(str.prefixof \"a\" s)"},
      {"has-suffix", Bin("has-suffix", s, Lit(ast::TypeString64WithUTF8, "a")), "(str.suffixof \"a\" s)"},
      {"string +", Bin("+", s, s), "(str.++ s s)"},
      {"< on strings", Bin("<", s, s), "error: unknown operator"},
      {"len of string == 0", Bin("==", Un("len", s), Lit(ast::TypeInteger64, "0")), "(= s \"\")"},
      {"len of string != 0", Bin("!=", Un("len", s), Lit(ast::TypeInteger64, "0")), "(not (= s \"\"))"},
      {"enum ==", Bin("==", Var("c", color), Var("d", color)), "(= c d)"},
      {"p == nil", Bin("==", p, ast::DefaultNil()), "(not (has-object p))"},
      {"p != nil", Bin("!=", p, ast::DefaultNil()), "(has-object p)"},
      {"nil == p", Bin("==", ast::DefaultNil(), p), "(not (has-object p))"},
      {"nil != p", Bin("!=", ast::DefaultNil(), p), "(has-object p)"},
      {"p == q", Bin("==", p, q),
       "(and (= p q) (or (and (not (has-object p)) (not (has-object q))) (and (has-object p) (has-object q))))"},
      {"p != q", Bin("!=", p, q),
       "(or (and (not (has-object p)) (has-object q)) (and (has-object p) (not (has-object q))) "
       "(and (and (has-object p) (has-object q)) (not (= p q))))"},
      {"pointers to enums", Bin("==", pc, qc),
       "(and (= (@Tpkg/Color.variant (* pc)) (@Tpkg/Color.variant (* qc))) "
       "(or (and (not (has-object pc)) (not (has-object qc))) (and (has-object pc) (has-object qc))))"},
      {"< on pointers", Bin("<", p, q), "error: unknown operator"},
      {"struct values", Bin("==", structValue, structValue), "error: unknown type kind"},
      // Overflow predicates.
      {"add_no_of 32", Bin("add_no_of", i32, i32),
       "(= ((_ extract 32 32) (bvadd ((_ zero_extend 1) i) ((_ zero_extend 1) i))) #b0)"},
      {"sub_no_uf", Bin("sub_no_uf", u8, u8), "(bvuge u u)"},
      {"mul_no_of", Bin("mul_no_of", u8, u8), "(bvumul_noovfl u u)"},
      {"add_s_no_of", Bin("add_s_no_of", x8, x8), "(=> (and (bvslt #x00 x) (bvslt #x00 x)) (bvslt #x00 (bvadd x x)))"},
      {"add_s_no_uf", Bin("add_s_no_uf", x8, x8), "(=> (and (bvslt x #x00) (bvslt x #x00)) (bvslt (bvadd x x) #x00))"},
      {"sub_s_no_of", Bin("sub_s_no_of", x8, x8),
       "(ite (= x #x80) (bvslt x #x00) (=> (and (bvslt #x00 x) (bvslt #x00 (bvneg x))) (bvslt #x00 (bvadd x (bvneg x)))))"},
      {"sub_s_no_uf", Bin("sub_s_no_uf", x8, x8),
       "(=> (bvslt #x00 x) (=> (and (bvslt x #x00) (bvslt (bvneg x) #x00)) (bvslt (bvadd x (bvneg x)) #x00)))"},
      {"mul_s_no_of", Bin("mul_s_no_of", x8, x8),
       "(=> (= (bvslt x #x00) (bvslt x #x00)) (and (bvumul_noovfl (ite (bvslt x #x00) (bvneg x) x) "
       "(ite (bvslt x #x00) (bvneg x) x)) (bvsle #x00 (bvmul (ite (bvslt x #x00) (bvneg x) x) (ite (bvslt x #x00) (bvneg x) x)))))"},
      {"mul_s_no_uf", Bin("mul_s_no_uf", x8, x8), "(bvsmul_noudfl x x)"},
      {"div_s_no_of", Bin("div_s_no_of", x8, x8), "(not (and (= x #x80) (= x #xFF)))"},
      {"div_s_no_of unsized", Bin("div_s_no_of", Var("n", ast::TypeInteger), Var("n", ast::TypeInteger)),
       "error: invalid bit-size"},
      {"overflow of floats", Bin("add_s_no_of", f64, f64), "error: unknown operator"},
      // Unary operators.
      {"*", Un("*", MakeNode<ast::Identifier>("zz")), "(* zz)"},
      {"! of c", Un("!", b), "(not b)"},
      {"! of !c", Un("!", Un("!", b)), "b"},
      {"- unsigned", Un("-", u8), "(bvneg u)"},
      {"~", Un("~", x8), "(bvnot x)"},
      {"+ int", Un("+", x8), "x"},
      {"neg_s_no_of unsigned 8", Un("neg_s_no_of", u8), "(not (= u #x80))"},
      {"neg_s_no_of char16", Un("neg_s_no_of", Var("c", u16)), "(not (= c #x8000))"},
      {"float -", Un("-", f64), "(fp.neg f)"},
      {"float sqrt", Un("sqrt", f64), "(fp.sqrt RNE f)"},
      {"len of fixed array", Un("len", Var("a", Array(ast::TypeInteger32, ast::TypeInteger32, 5))), "#x00000005"},
      {"len of string", Un("len", s), "((_ int2bv 64) (str.len s))"},
      {"len of UCS-2 string", Un("len", Var("t", ast::TypeString32WithUCS2)), "((_ int2bv 32) (str.len t))"},
      {"is_nil of pointer", Un("is_nil", p), "(not (has-object p))"},
      {"addressOf", Un("addressOf", p), "(@@address p)"},
      {"is_nil of class", Un("is_nil", structValue), "error: unknown type kind"},
      {"x++", Un("x++", x8), "error: unknown operator"},
      // Casts and conversions.
      {"cast nil", Cast(ast::DefaultNil(), Ptr(animal)), "nil-pointer"},
      {"int8 to int32", Cast(x8, ast::TypeInteger32), "((_ sign_extend 24) x)"},
      {"uint8 to int32", Cast(u8, ast::TypeInteger32), "((_ zero_extend 24) u)"},
      {"int32 to char16", Cast(i32, u16), "((_ extract 15 0) i)"},
      {"int32 to uint32", Cast(i32, ast::TypeIntegerUnsigned32), "i"},
      {"int32 to float64", Cast(i32, ast::TypeFloat64), "((_ to_fp 11 53) RNE i)"},
      {"uint32 to float64", Cast(Var("v", ast::TypeIntegerUnsigned32), ast::TypeFloat64),
       "((_ to_fp_unsigned 11 53) RNE v)"},
      {"float64 to float32", Cast(f64, ast::TypeFloat32), "((_ to_fp 8 24) RNE f)"},
      {"float64 to float64", Cast(f64, ast::TypeFloat64), "f"},
      {"float64 to uint16 char", Cast(f64, u16), "((_ fp.to_ubv 16) RTZ f)"},
      {"float64 to int32", Cast(f64, ast::TypeInteger32), "((_ fp.to_sbv 32) RTZ f)"},
      {"pointer cast", Cast(p, Ptr(animal)), "p"},
      {"class to unrelated class", Cast(structValue, Class("pkg/Plant")), "error: "},
      {"class to its own class", Cast(structValue, MakeNode<ast::TypeReference>("pkg/Animal")), "a"},
      {"enumeration cast", Cast(Var("c", color), color), "error: unsupported type cast"},
      {"unsigned int to text", Convert(u8, ast::TypeString64WithUTF8), "(int.to.str (bv2nat u))"},
      {"char to UCS-2 text", Convert(Var("c", u16), ast::TypeString32WithUCS2),
       "(str.from_code ((_ bv2int 16) c))"},
      {"bool to text", Convert(b, ast::TypeString64WithUTF8), "(ite b \"true\" \"false\")"},
      {"float to text", Convert(f64, ast::TypeString64WithUTF8), "error: unsupported type conversion"},
      {"string to text", Convert(s, ast::TypeString64WithUTF8), "error: unsupported type conversion"},
      {"int to int", Convert(x8, ast::TypeInteger32), "error: unsupported type conversion"},
  };
  // All rows share the fixture's path, so types registered by one row are still there for the
  // next. The row's name goes along to identify a mismatch.
  for (const auto& c : cases) {
    std::string got = Encode(c.node);
    testing::ExpectTextOrError(got, c.want, c.name);
  }
}


// A signed value's text takes a fresh integer for its magnitude: the declaration goes
// before the command that holds the term, the two ties to the bits after it. A
// constant needs none.
TEST_F(SMTLibv2Encoding, SignedIntegerTextHasAFreshMagnitude) {
  // Called directly instead of through the fixture's helper, because this term does come with
  // constraints.
  auto r = smtLibv2Expression(*path, MakeNode<ast::ExpressionConvert>(Var("x", ast::TypeInteger8), ast::TypeString64WithUTF8));
  // The message reads the error's text when the check fails, and then there is an error to read;
  // on success the pointer is null and the message is not evaluated.
  ASSERT_EQ(r.err, nullptr) << r.err->Text();
  // Bit 7 is the sign of an int8. The sign has to be written separately because int.to.str gives
  // the empty string for a negative integer.
  EXPECT_EQ(Text(r), "(str.++ (ite (= ((_ extract 7 7) x) #b1) \"-\" \"\") (int.to.str @t_magnitude_0))");
  // The suffix 0 relies on this being the first fresh magnitude on the path; an earlier signed
  // conversion in this test would shift it.
  EXPECT_EQ(r.constraints.Declarations(), "(declare-const @t_magnitude_0 Int)\n");
  // The two implications cover both signs, so the magnitude is fixed for any x. For -128 the bits
  // #x80 negate to themselves, but bv2nat reads them as 128, so the text is still "-128".
  EXPECT_EQ(r.constraints.Text(),
            "(assert (=> (= ((_ extract 7 7) x) #b1) (= @t_magnitude_0 (bv2nat (bvneg x)))))\n"
            "(assert (=> (not (= ((_ extract 7 7) x) #b1)) (= @t_magnitude_0 (bv2nat x))))\n");
  // With a literal operand the term is closed and the helper confirms that no constraint is left.
  // #xFB has bit 7 set, and its negation is #x05, which makes "-5".
  EXPECT_EQ(Encode(MakeNode<ast::ExpressionConvert>(MakeNode<ast::Literal>(ast::TypeInteger8, "-5"),
                                                    ast::TypeString64WithUTF8)),
            "(ite (= ((_ extract 7 7) #xFB) #b1) (str.++ \"-\" (int.to.str (bv2nat (bvneg #xFB)))) (int.to.str (bv2nat #xFB)))");
}

// Only where a code above 255 can reach a Java string does the script ask for the
// solver's Unicode characters; Go's strings never do.
TEST_F(SMTLibv2Encoding, ACodeAbove255InAJavaStringAsksForUnicodeCharacters) {
  const auto& ucs = ast::TypeString32WithUCS2;
  const auto& c16 = ast::TypeCharacterUnsigned16;
  // A variable may hold any 16-bit code, so turning it into text has to count as possibly above
  // 255; a literal is judged by its value instead.
  auto c = Var("c", c16);
  auto t = Var("t", ucs);
  auto charLiteral = [&](const std::string& v) { return Lit(c16, v); };
  // Varies the two replacement operands while the searched string and the count stay fixed, so
  // that a row's outcome depends on the characters alone.
  auto replace = [&](const Ref<ast::Expression>& old, const Ref<ast::Expression>& now) {
    return MakeNode<ast::ExpressionReplace>(t, old, now, Lit(ast::TypeInteger32, "-1"));
  };
  struct Case {
    std::string name;
    Ref<ast::Node> node;
    bool unicode;
  };
  // The boundary lies between 255, which sets nothing, and higher codes; 55296 is 0xD800, the
  // first surrogate. The Go rows stay false because a Go string is encoded as bytes: "€" is E2 82
  // AC, three characters of at most 255.
  const std::vector<Case> cases = {
      {"Latin-1 literal", Lit(ucs, "\xc3\xa9"), false},
      {"literal beyond 255", Lit(ucs, "a\xe2\x82\xac"), true},
      {"char literal beyond 255", charLiteral("'\xe4\xb8\xad'"), true},
      {"char literal of a surrogate", charLiteral("55296"), true},
      {"char literal 255", charLiteral("255"), false},
      {"a char made text", Convert(c, ucs), true},
      {"a Latin-1 char literal made text", Convert(charLiteral("'a'"), ucs), false},
      {"a search for a char", MakeNode<ast::ExpressionIndexOf>(t, c, nullptr), true},
      {"a search for a Latin-1 char literal", MakeNode<ast::ExpressionIndexOf>(t, charLiteral("'a'"), nullptr), false},
      {"a replacement of Latin-1 char literals", replace(charLiteral("'a'"), charLiteral("'b'")), false},
      {"a replacement by a char", replace(charLiteral("'a'"), c), true},
      {"a char read from a string", Cast(MakeNode<ast::ExpressionIndex>(t, Var("i", ast::TypeInteger32)), c16), false},
      {"Go string beyond 255", Lit(ast::TypeString64WithUTF8, "\xe2\x82\xac"), false},
      {"Go rune beyond 255", Lit(ast::TypeCharacter32, "'\xe2\x82\xac'"), false},
      {"Go rune made text", Convert(Var("r", ast::TypeCharacter32), ast::TypeString64WithUTF8), false},
  };
  for (const auto& k : cases) {
    // The flag lives on the path, so a row gets a path of its own; on a shared one, a row that
    // sets it could leave it set for the later rows that expect false.
    PathRef p = Path::NewPath(testing::EngineScope());
    auto r = smtLibv2Expression(*p, k.node);
    ASSERT_EQ(r.err, nullptr) << k.name << ": " << r.err->Text();
    EXPECT_EQ(p->unicodeCharacters, k.unicode) << k.name;
  }
}

// A Java char read from a string is its whole code unit, through a function the
// solver keeps apart from its codes: (_ int2bv 16) of a code stalls z3 4.8.12.
TEST_F(SMTLibv2Encoding, ACharReadFromAJavaStringIsItsWholeCodeUnit) {
  auto t = Var("t", ast::TypeString32WithUCS2);
  auto i = Var("i", ast::TypeInteger32);
  // The cast to the 16-bit character type is what selects the code-unit form; the index node alone
  // does not say how wide the result should be.
  auto r = smtLibv2Expression(*path, Cast(MakeNode<ast::ExpressionIndex>(t, i), ast::TypeCharacterUnsigned16));
  ASSERT_EQ(r.err, nullptr) << r.err->Text();
  // The index is a bit vector while str.at takes an integer, hence the bv2int around i.
  EXPECT_EQ(Text(r), "(code-unit (str.to_code (str.at t ((_ bv2int 32) i))))");
  // This equation is what gives code-unit its meaning: read as an integer, its result equals the
  // character's code. The expected text includes the line breaks, so a change of layout fails here
  // too.
  EXPECT_EQ(r.constraints.Text(),
            "(assert\n  (=\n    ((_ bv2int 16) (code-unit (str.to_code (str.at t ((_ bv2int 32) i)))))\n"
            "    (str.to_code (str.at t ((_ bv2int 32) i)))))\n");
  // The term uses a function that the script must know about, and this flag is the path's record
  // of it.
  EXPECT_TRUE(path->hasCodeUnitFunction);
  // A Go string's byte stays a byte.
  auto g = Var("g", ast::TypeString64WithUTF8);
  // The byte is taken with int2bv 8 and then zero-extended by 24 bits to int32. Going through the
  // helper also shows that this form needs no constraint.
  EXPECT_EQ(Encode(Cast(MakeNode<ast::ExpressionIndex>(g, Var("j", ast::TypeInteger64)), ast::TypeInteger32)),
            "((_ zero_extend 24) ((_ int2bv 8) (str.to_code (str.at g ((_ bv2int 64) j)))))");
}

TEST_F(SMTLibv2Encoding, TheLengthOfAStringComparedWithZeroBecomesAComparisonWithTheEmptyString) {
  auto s = Var("s", ast::TypeString64WithUTF8);
  // Built with the concrete node type because the rewrite takes an ExpressionBinary, while the
  // short builder returns a plain expression.
  auto node = MakeNode<ast::ExpressionBinary>("!=", Un("len", s), Lit(ast::TypeInteger64, "0"));
  ASSERT_EQ(optimizeExpressionBinary(path->scope, *node), nullptr);
  // The rewrite changes the node in place: the left side is now the string operand itself instead
  // of its length.
  EXPECT_EQ(node->X, Ref<ast::Expression>(s));
  auto empty = ast::As<ast::Literal>(node->Y);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Value, "");
  // The empty literal has to be of the operand's string type, since the comparison is encoded
  // again from these operands.
  EXPECT_EQ(empty->Type->Size, ast::TypeString64WithUTF8->Size);
  // Applied again, it finds nothing to change; a slice length is left alone.
  ASSERT_EQ(optimizeExpressionBinary(path->scope, *node), nullptr);
  EXPECT_EQ(node->X, Ref<ast::Expression>(s));
  // Size 0 makes this a slice, and its int64 index matches the literal's type, so nothing but the
  // operand being no string keeps the rewrite away.
  auto slice = Var("a", Array(ast::TypeInteger32, ast::TypeInteger64, 0));
  auto sliceLength = MakeNode<ast::ExpressionBinary>("==", Un("len", slice), Lit(ast::TypeInteger64, "0"));
  ASSERT_EQ(optimizeExpressionBinary(path->scope, *sliceLength), nullptr);
  EXPECT_TRUE(ast::As<ast::ExpressionUnary>(sliceLength->X));
}

TEST_F(SMTLibv2Encoding, ErrorsKeepTheirValues) {
  auto n = Var("n", ast::TypeInteger);
  // The predicate needs the smallest value of the operand's width, and an unsized integer has a
  // width of 0.
  auto r = smtLibv2Expression(*path, Bin("sub_s_no_of", n, n));
  EXPECT_EQ(r.err, mathutil::ErrInvalidBitSize);  // itself, not wrapped
  r = smtLibv2Expression(*path, MakeNode<ast::ExpressionConditional>());
  // Searches inside the error, because the entry point returns this one wrapped in an internal
  // error that also carries the node.
  EXPECT_TRUE(ContainsError(r.err, ErrUnknownNodeType));
  r = smtLibv2Expression(*path, Lit(Prim("float", 128, false), "1.5"));
  EXPECT_TRUE(ContainsError(r.err, mathutil::ErrUnsupported));
  // The result promises the empty list beside an error, so no partly built term reaches the
  // caller.
  EXPECT_EQ(model::smtlib::StringOneLine(r.term), "()");
}

TEST_F(SMTLibv2Encoding, BitVectorLiteralsThatDoNotFitCrash) {
  // Each row breaks one rule: 128 exceeds the int8 maximum of 127, -1 has no unsigned form, "1x"
  // is no number, '€' is 0x20AC and exceeds 8 bits, and a float is no bit-vector type.
  for (const auto& [type, value, err] : std::vector<std::tuple<Ref<ast::TypePrimitive>, std::string, Error>>{
           {ast::TypeInteger8, "128", mathutil::ErrOverflow},
           {ast::TypeIntegerUnsigned8, "-1", mathutil::ErrInvalidSign},
           {ast::TypeInteger32, "1x", mathutil::ErrParsing},
           {ast::TypeCharacterUnsigned8, "'€'", mathutil::ErrOverflow},
           {ast::TypeFloat64, "1", ErrUnknownTypeKind}}) {
    // The captures are initialised by name because a C++17 lambda cannot capture a structured
    // binding directly.
    EXPECT_TRUE(testing::CrashesWith([&type = type, &value = value] { smtLibv2BitVectorLiteral(type, value); }, err))
        << value;
  }
}

TEST_F(SMTLibv2Encoding, DeepExpressionsGiveAnErrorNotAStackOverflow) {
  Ref<ast::Expression> e = Var("x", ast::TypeInteger32);
  // Nests on the left, one level per step. Building the tree is a loop; the recursion starts when
  // the encoder descends through its entry point, which counts the depth and also watches the
  // remaining stack.
  for (int i = 0; i < 100000; ++i) e = Bin("+", e, Lit(ast::TypeInteger32, "1"));
  auto r = smtLibv2Expression(*path, e);
  ASSERT_NE(r.err, nullptr);
  // Checks the wording so that some other failure of such a tree does not pass for the depth
  // error.
  EXPECT_NE(r.err->Text().find("nested too deeply"), std::string::npos) << r.err->Text();
  // Within the limit, the term is complete.
  Ref<ast::Expression> f = Var("x", ast::TypeInteger32);
  // Gives 1001 nested nodes, which must stay below the limit; lowering the limit under that would
  // refuse expressions this test requires to work.
  for (int i = 0; i < 1000; ++i) f = Un("-", f);
  EXPECT_EQ(smtLibv2Expression(*path, f).err, nullptr);
}

TEST(SMTLibv2Constraints, AppendSplicesInOrderAndJoinsOnce) {
  SMTLibv2Constraints a, b;
  a.Add("(assert a)\n");
  b.Add("(assert b)\n");
  b.Add("(assert c)\n");
  // The lists are spliced, so the commands move over without copying and keep their order behind
  // those already there.
  a.Append(std::move(b));
  // Reading the list after the move is intended: being left empty is part of what Append promises.
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(a.Text(), "(assert a)\n(assert b)\n(assert c)\n");
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution

namespace kelvatrix::symbolicexecution {
namespace {

using ast::MakeNode;
using ast::Ref;

// The counterpart of the term renderer for sorts, with the error first for the same reason.
std::string SortText(const SMTLibv2SortResult& r) {
  if (r.err) return "error: " + r.err->Text();
  return model::smtlib::StringOneLine(r.sort);
}

TEST_F(SMTLibv2Encoding, SortsOfTypes) {
  // A class with an open type parameter and no arguments. It has a sort, but its fields have no
  // definite types, and the checks at the end expect it to stay unregistered.
  auto generic = Class("pkg/Box");
  generic->TypeParameters = std::vector<Ref<ast::TypeGenericParameter>>{MakeNode<ast::TypeGenericParameter>("T", nullptr)};
  path->scope.Add("pkg/Box", generic);
  auto interface = Class("pkg/Shape");
  interface->Modifier = ast::ModifierInterface;
  // A function node also counts as a type, which lets the table reach the branch for unknown type
  // kinds.
  auto function = MakeNode<ast::Function>();
  struct Case {
    std::string name;
    Ref<ast::Type> type;
    std::string want;
  };
  // Slices, maps, pointers and interfaces share the sort Pointer, while classes and enumerations
  // share Any, so the sort alone does not tell two classes apart. For a fixed array the builder
  // takes the element first, but the sort names the index first: uint64 elements' positions give
  // (_ BitVec 64) before (_ BitVec 32).
  const std::vector<Case> cases = {
      {"bool", ast::TypeBoolean, "Bool"},
      {"int32", ast::TypeInteger32, "(_ BitVec 32)"},
      {"uint32", ast::TypeIntegerUnsigned32, "(_ BitVec 32)"},
      {"char16", ast::TypeCharacterUnsigned16, "(_ BitVec 16)"},
      {"unsized int", ast::TypeInteger, "error: type contains a primitive type with a size of zero"},
      {"float16", Prim("float", 16, false), "Float16"},
      {"float64", ast::TypeFloat64, "Float64"},
      {"float128", Prim("float", 128, false), "Float128"},
      {"Go string", ast::TypeString64WithUTF8, "String"},
      {"UCS-2 string", ast::TypeString32WithUCS2, "String"},
      {"unknown primitive kind", Prim("decimal", 32, false), "error: unknown type kind"},
      {"fixed array", Array(ast::TypeInteger32, ast::TypeIntegerUnsigned64, 3), "(Array (_ BitVec 64) (_ BitVec 32))"},
      {"slice", Array(ast::TypeInteger32, ast::TypeIntegerUnsigned64, 0), "Pointer"},
      {"map", MakeNode<ast::TypeMap>(ast::TypeInteger32, ast::TypeBoolean), "Pointer"},
      {"pointer", Ptr(animal), "Pointer"},
      {"class", MakeNode<ast::TypeReference>("pkg/Animal"), "Any"},
      {"interface", interface, "Pointer"},
      {"generic class", generic, "Any"},
      {"generic parameter", MakeNode<ast::TypeGenericParameter>("T", nullptr), "Any"},
      {"enumeration", color, "Any"},
      {"enumeration without enumerators", Enum("pkg/Empty", {}), "error: unsupported AST node"},
      {"unsupported type", MakeNode<ast::TypeUnsupported>("x"), "error: encountered an unsupported type"},
      {"wildcard", MakeNode<ast::TypeWildcard>(), "error: unsupported type"},
      {"function type", function, "error: unknown type kind"},
      {"no type", nullptr, "error: "},
  };
  for (const auto& c : cases) {
    std::string got = SortText(smtLibv2Type(*path, c.type));
    testing::ExpectTextOrError(got, c.want, c.name);
  }
  // Read after the whole table has run, since registering types is a side effect of asking for
  // their sorts.
  const auto& types = path->Types();
  EXPECT_TRUE(types.count("@Tpkg/Animal")) << "a class is registered";
  EXPECT_TRUE(types.count("@Tpkg/Color")) << "an enumeration is registered";
  EXPECT_FALSE(types.count("@Tpkg/Box")) << "a generic class is not registered";
  EXPECT_FALSE(types.count("@Tpkg/Shape")) << "an interface is not registered";
  // Both the colour row and the enumeration without enumerators could have set this, which is why
  // the next test tries the failing one on its own path.
  EXPECT_TRUE(path->hasEnum);
}

TEST_F(SMTLibv2Encoding, AnEmptyEnumerationSetsTheEnumFlagBeforeItFails) {
  // On this new path nothing else has touched an enumeration, so the flag checked next can come
  // from the failing call alone.
  EXPECT_NE(smtLibv2Type(*path, Enum("pkg/Empty", {})).err, nullptr);
  EXPECT_TRUE(path->hasEnum);
}

TEST_F(SMTLibv2Encoding, AnUnsizedFloatSortIsACrash) {
  // Unlike an unsized integer, which returns an error, this type panics, and RecoverPanics turns
  // the panic into an error value that can be inspected.
  Error err = RecoverPanics([&] { return smtLibv2Type(*path, ast::TypeFloat).err; });
  ASSERT_NE(err, nullptr);
  // Tells a recovered panic from an error that the call merely returned, since the lambda would
  // pass either on.
  EXPECT_TRUE(ContainsError(err, ErrRecoverPanic)) << err->Text();
  EXPECT_NE(err->Text().find("unsupported data type"), std::string::npos) << err->Text();
}

TEST_F(SMTLibv2Encoding, GenericInstancesRegisterAndLeaveTheScopeAsTheyFoundIt) {
  auto box = Class("pkg/Box");
  box->TypeParameters = std::vector<Ref<ast::TypeGenericParameter>>{MakeNode<ast::TypeGenericParameter>("T", nullptr)};
  path->scope.Add("pkg/Box", box);
  // Makes a new instance node per call, so the wildcard variant below can change the base type
  // without touching the others.
  auto instance = [&](const Ref<ast::Type>& argument) {
    auto i = MakeNode<ast::TypeGenericInstance>();
    i->Type = MakeNode<ast::TypeReference>("pkg/Box");
    i->TypeArguments = std::vector<Ref<ast::Type>>{argument};
    return i;
  };
  // Encoding an instance may open scope levels for its type arguments; the level is compared after
  // success and failure alike, because a level left open would change later name lookups.
  int64_t level = path->scope.CurrentScopeLevel();
  auto withSlice = smtLibv2Type(*path, instance(Array(ast::TypeInteger32, ast::TypeInteger64, 0)));
  EXPECT_TRUE(ContainsError(withSlice.err, ErrUnsupportedType));
  EXPECT_EQ(path->scope.CurrentScopeLevel(), level);
  auto withClass = instance(MakeNode<ast::TypeReference>("pkg/Animal"));
  EXPECT_EQ(SortText(smtLibv2Type(*path, withClass)), "Any");
  EXPECT_EQ(path->scope.CurrentScopeLevel(), level);
  // An instance is registered under an identifier made from the whole instance, arguments
  // included, and its argument class is registered as well.
  EXPECT_TRUE(path->Types().count(smtLibv2TypeIDString(withClass)));
  EXPECT_TRUE(path->Types().count("@Tpkg/Animal"));
  // Over a wildcard, an interface's instance is a sort without a datatype of its own
  // (its objects are of the classes below it), and is not registered; a class's
  // instance, whose fields would need the argument, stays refused.
  auto shape = Class("pkg/Shape");
  shape->Modifier = ast::ModifierInterface;
  shape->TypeParameters = std::vector<Ref<ast::TypeGenericParameter>>{MakeNode<ast::TypeGenericParameter>("T", nullptr)};
  path->scope.Add("pkg/Shape", shape);
  // Reuses the instance builder and then replaces the base, so interface and class are tried with
  // the same bounded wildcard.
  auto overWildcard = [&](const std::string& base) {
    auto i = instance(MakeNode<ast::TypeWildcard>(nullptr, Ptr(MakeNode<ast::TypeReference>("pkg/Animal"))));
    i->Type = MakeNode<ast::TypeReference>(base);
    return i;
  };
  // Earlier calls have already registered types, so the count before the call is the reference for
  // showing that the interface instance adds none.
  const std::size_t registered = path->Types().size();
  EXPECT_EQ(SortText(smtLibv2Type(*path, overWildcard("pkg/Shape"))), "Any");
  EXPECT_EQ(path->Types().size(), registered);
  EXPECT_TRUE(ContainsError(smtLibv2Type(*path, overWildcard("pkg/Box")).err, ErrUnsupportedType));
  EXPECT_EQ(path->scope.CurrentScopeLevel(), level);
}

TEST_F(SMTLibv2Encoding, TypeTestsOfPointersRequireAnObject) {
  auto o = Var("o_1", Ptr(MakeNode<ast::TypeReference>("pkg/Animal")));
  auto pointerType = Ptr(MakeNode<ast::TypeReference>("pkg/Animal"));
  // The type test looks at the object behind the pointer, which has meaning just when there is
  // one; hence has-object stands beside it. Instance-of uses the type-constraints predicate, while
  // is-type asks for the exact class with the is- tester.
  EXPECT_EQ(Encode(MakeNode<ast::ExpressionInstanceOf>(o, pointerType)),
            "(and (has-object o_1) (type-constraints-@Tpkg/Animal (* o_1)))");
  EXPECT_EQ(Encode(MakeNode<ast::ExpressionIsType>(o, pointerType)), "(and (has-object o_1) (is-@Tpkg/Animal (* o_1)))");
  // A class value has no nil state, so has-object drops out and both tests come down to the same
  // tester.
  auto a = Var("a", animal);
  auto plain = MakeNode<ast::TypeReference>("pkg/Animal");
  EXPECT_EQ(Encode(MakeNode<ast::ExpressionInstanceOf>(a, plain)), "(is-@Tpkg/Animal a)");
  EXPECT_EQ(Encode(MakeNode<ast::ExpressionIsType>(a, plain)), "(is-@Tpkg/Animal a)");
  // A literal operand still registers the tested type.
  auto fresh = Path::NewPath(testing::EngineScope());
  // The fixture's path has Animal registered by the encodings above, so the check needs a new
  // path, and that path needs the class in its scope to resolve the reference.
  fresh->scope.Add("pkg/Animal", animal);
  ASSERT_EQ(smtLibv2Expression(*fresh, MakeNode<ast::ExpressionIsType>(ast::DefaultNil(), plain)).err, nullptr);
  EXPECT_TRUE(fresh->Types().count("@Tpkg/Animal"));
}

TEST_F(SMTLibv2Encoding, EveryAddressOfTakesTheNextMemoryAddress) {
  // The operand is a name that the scope does not know, and it is still encoded. The two calls are
  // separate statements so that the order in which they take addresses is fixed.
  auto first = Text(smtLibv2Expression(*path, Un("&", MakeNode<ast::Identifier>("unknown"))));
  auto second = Text(smtLibv2Expression(*path, Un("&", MakeNode<ast::Identifier>("unknown"))));
  EXPECT_EQ(first, "(mkPointer true #x00000001 unknown)");
  // The same expression gets a different address the second time, because the counter belongs to
  // the path and not to the operand.
  EXPECT_EQ(second, "(mkPointer true #x00000002 unknown)");
}

TEST_F(SMTLibv2Encoding, LengthsOfSlices) {
  // Size 0 makes this a slice, which is encoded as a pointer and may therefore be nil, unlike a
  // fixed array.
  auto sliceType = Array(ast::TypeInteger32, ast::TypeInteger64, 0);
  std::string len = Encode(Un("len", Var("s", sliceType)));
  // Looks for the nil guard alone: the length must first ask whether the slice has an object
  // before it reads anything from one.
  EXPECT_NE(len.find("(ite (not (has-object s))"), std::string::npos) << len;
  EXPECT_EQ(Encode(Un("is_nil", Var("s", sliceType))), "(not (has-object s))");
  // Reading a slice's length needs its object's datatype, so encoding must have registered the
  // slice type under its identifier.
  EXPECT_TRUE(path->Types().count(smtLibv2TypeIDString(sliceType)));
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
