/*
 * Checks the implicit and explicit Java conversions by calling the transpiler's conversion methods
 * directly and comparing the printed form of the nodes they hand back. The fixture declares one
 * local per type under a key, so a table row can name an operand by its type and read the expected
 * text off the same key. A null node prints as "-", which stands for "nothing to convert" and
 * differs from an operand that is returned unchanged. Errors are checked apart from the text, so
 * "-" alone does not say that a conversion was refused.
 */
#include <gtest/gtest.h>

#include "language/java/symbol/body_test_support.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using mast::MakeNode;
using mast::Ref;

// Locals named after their types, for conversions called on their identifiers.
struct Tables : LibraryFixture {
  // Each entry becomes both a local in scope and an entry of types under the same key. Tests use
  // the key for V() and for types, so the two must stay in step.
  Tables() {
    // Case matters in the keys: "string" is the model's primitive string and "String" a pointer to
    // the class, just as "int" and "Integer" differ.
    for (const auto& [name, type] : std::vector<std::pair<std::string, Ref<mast::Type>>>{
             {"byte", mast::TypeInteger8},      {"short", mast::TypeInteger16},
             {"char", mast::TypeCharacterUnsigned16}, {"int", mast::TypeInteger32},
             {"long", mast::TypeInteger64},     {"float", mast::TypeFloat32},
             {"double", mast::TypeFloat64},     {"boolean", mast::TypeBoolean},
             {"string", mast::TypeString32WithUCS2},
             {"Integer", Pointer("java/lang/Integer")}, {"Short", Pointer("java/lang/Short")},
             {"Byte", Pointer("java/lang/Byte")},       {"Long", Pointer("java/lang/Long")},
             {"String", Pointer("java/lang/String")},   {"Boolean", Pointer("java/lang/Boolean")},
             {"Object", Pointer("java/lang/Object")},   {"Dog", Pointer("p/Dog")},
             {"Animal", Pointer("p/Animal")}}) {
      // Key "int" gives the local "vint", which is the spelling that the expected strings below
      // contain.
      AddLocal("v" + name, type);
      types[name] = type;
    }
  }
  // Makes a new identifier node per call, so two operands of one type are still two nodes. The
  // conversion finds the type through the name in scope, so the key has to be one from the
  // constructor.
  Ref<mast::Expression> V(const std::string& type) { return MakeNode<mast::Identifier>("v" + type); }
  static std::string Text(const Ref<mast::Expression>& e) { return e ? e->String() : "-"; }
  // Reading a missing key with [] would insert a null type, so tests stick to the constructor's
  // keys or ask count() first.
  std::map<std::string, Ref<mast::Type>> types;
};

// Looks at numeric promotion alone, without the unboxing and reference steps that follow it in the
// full frame. Columns x and y are the replacements for the left and right operand.
TEST(JavaConversionTables, BinaryNumericPromotionRowByRow) {
  Tables t;
  struct Row {
    std::string left, right, op, x, y;
  };
  // A primitive prints as kind, size in bits and the unsigned flag, so a long is also of kind
  // "int", with 64 bits.
  const std::string i = "primitive(int, 32, false)";
  // Arithmetic brings both sides to one type: two chars under "*" both become int, while two bytes
  // under "==" stay as they are. In the shift rows the result follows the left operand, so an int
  // shifted by a long casts the distance down to int, and a long shifted by an int casts it up to
  // long. Rows with a boolean or a string expect no cast and no error, because the frame tries
  // promotion on those operators too.
  const std::vector<Row> rows{
      {"byte", "short", "+", "cast(vbyte, " + i + ")", "cast(vshort, " + i + ")"},
      {"char", "char", "*", "cast(vchar, " + i + ")", "cast(vchar, " + i + ")"},
      {"byte", "byte", "==", "-", "-"},
      {"byte", "short", "<", "cast(vbyte, " + i + ")", "cast(vshort, " + i + ")"},
      {"short", "int", "-", "cast(vshort, " + i + ")", "-"},
      {"int", "long", "+", "cast(vint, primitive(int, 64, false))", "-"},
      {"long", "int", "<", "-", "cast(vint, primitive(int, 64, false))"},
      {"long", "float", "+", "cast(vlong, primitive(float, 32, false))", "-"},
      {"float", "long", "/", "-", "cast(vlong, primitive(float, 32, false))"},
      {"int", "double", "*", "cast(vint, primitive(float, 64, false))", "-"},
      {"double", "int", "==", "-", "cast(vint, primitive(float, 64, false))"},
      {"float", "double", "+", "cast(vfloat, primitive(float, 64, false))", "-"},
      {"int", "int", "+", "-", "-"},
      {"int", "long", "<<", "-", "cast(vlong, " + i + ")"},
      {"long", "int", ">>", "-", "cast(vint, primitive(int, 64, false))"},
      {"byte", "int", "<<", "cast(vbyte, " + i + ")", "cast(vint, " + i + ")"},
      {"short", "short", ">>>", "cast(vshort, " + i + ")", "-"},
      {"boolean", "int", "+", "-", "-"},
      {"string", "int", "+", "-", "-"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.left + " " + row.op + " " + row.right);
    auto r = t.t->insertTypeCastsBinaryNumericPromotion(MakeNode<mast::ExpressionBinary>(row.op, t.V(row.left), t.V(row.right)));
    // A failed ASSERT ends the whole test, since the texts below mean nothing after an error; a
    // wrong text lets the remaining rows run.
    ASSERT_EQ(r.Err, nullptr);
    EXPECT_EQ(Tables::Text(r.X), row.x);
    EXPECT_EQ(Tables::Text(r.Y), row.y);
  }
}

// Runs the 49 ordered pairs of seven kinds. The set holds the 19 widening ones; the other 30,
// among them equal pairs, narrowings and byte to char, must be turned down.
TEST(JavaConversionTables, WideningPrimitiveConversionPairByPair) {
  Tables t;
  const std::vector<std::string> kinds{"byte", "short", "char", "int", "long", "float", "double"};
  // JLS 5.1.2.
  const std::set<std::pair<std::string, std::string>> widening{
      {"byte", "short"},  {"byte", "int"},     {"byte", "long"},    {"byte", "float"},  {"byte", "double"},
      {"short", "int"},   {"short", "long"},   {"short", "float"},  {"short", "double"}, {"char", "int"},
      {"char", "long"},   {"char", "float"},   {"char", "double"},  {"int", "long"},    {"int", "float"},
      {"int", "double"},  {"long", "float"},   {"long", "double"},  {"float", "double"},
  };
  // Rebuilds the primitive from its three properties, so the new node equals the old one but has
  // another address. A check that compared pointers would fail on it.
  auto copy = [](const Ref<mast::Type>& type) {
    auto p = mast::As<mast::TypePrimitive>(type);
    return MakeNode<mast::TypePrimitive>(p->Kind, p->Size, p->Unsigned);
  };
  for (const auto& from : kinds) {
    for (const auto& to : kinds) {
      SCOPED_TRACE(from + " to " + to);
      const bool wanted = widening.count({from, to}) > 0;
      EXPECT_EQ(isWideningPrimitiveConversion(mast::As<mast::TypePrimitive>(t.types[from]),
                                              mast::As<mast::TypePrimitive>(t.types[to])),
                wanted);
      // The types of a library loaded from its archive are equal copies, not ours.
      EXPECT_EQ(isWideningPrimitiveConversion(copy(t.types[from]), copy(t.types[to])), wanted);
      // The same table seen through the conversion itself. With just the widening flag set, a pair
      // outside the set yields a null node and no error: long to float gives a cast, float to long
      // gives "-".
      auto r = t.t->insertTypeCastsConversionAndPromotion(t.types[to], t.V(from),
                                                          javaConversionAndPromotionWideningPrimitiveConversion);
      ASSERT_EQ(r.Err, nullptr);
      EXPECT_EQ(Tables::Text(r.Node), wanted ? "cast(v" + from + ", " + t.types[to]->String() + ")" : "-");
    }
  }
}

// Goes through boxing, unboxing of a binary operator's operands and the assignment conversion, in
// that order. The last one builds on the first two ideas, as "int into Object" shows.
TEST(JavaConversionTables, BoxingUnboxingAndAssignmentConversion) {
  Tables t;
  auto literal = [](const std::string& v) { return MakeNode<mast::Literal>(mast::TypeInteger32, v); };
  // The text is left open after the constructor's name, which ends in a hash of the parameter
  // type, so that a row can append its own argument list.
  const std::string boxInt = "call(java/lang/Integer//Integer!" + mast::ManglingHash("primitive(int, 32, false)");
  auto boxing = [&](const std::string& target, const Ref<mast::Expression>& value) {
    // A target that is not a key of the table is taken as a class name.
    auto r = t.t->insertTypeBoxingConversion(t.types.count(target) ? t.types[target] : BodyFixture::Pointer(target), value);
    // EXPECT rather than ASSERT, because an ASSERT needs a function that returns void and this
    // lambda returns text.
    EXPECT_EQ(r.Err, nullptr);
    return Tables::Text(r.Node);
  };
  EXPECT_EQ(boxing("Integer", literal("5")), boxInt + ", [5])");
  // Boxing by itself does not widen first: an int value fits Integer but not Long. Unboxing is as
  // strict, so an Integer does not go into a long below.
  EXPECT_EQ(boxing("Long", literal("5")), "-");
  EXPECT_EQ(boxing("int", t.V("Integer")), "select(vInteger, value)");
  // A parameter type of a loaded library is an int of its own, not the shared node.
  auto [unboxedIntoOwnInt, ownErr] =
      t.t->insertTypeBoxingConversion(MakeNode<mast::TypePrimitive>("int", 32, false), t.V("Integer"));
  EXPECT_EQ(ownErr, nullptr);
  EXPECT_EQ(Tables::Text(unboxedIntoOwnInt), "select(vInteger, value)");
  EXPECT_EQ(boxing("long", t.V("Integer")), "-");
  EXPECT_EQ(boxing("string", t.V("String")), "-");
  // The operands are judged one by one: the Integer is replaced by its value, while Object has no
  // primitive to unbox to and stays.
  auto unboxed = t.t->insertTypeUnboxingForExpressionBinary(MakeNode<mast::ExpressionBinary>(std::string("=="), t.V("Integer"), t.V("Object")));
  ASSERT_EQ(unboxed.Err, nullptr);
  EXPECT_EQ(Tables::Text(unboxed.X), "select(vInteger, value)");
  EXPECT_EQ(Tables::Text(unboxed.Y), "-");

  auto convert = [&](const std::string& target, const Ref<mast::Expression>& value, unsigned mode) {
    auto r = t.t->insertTypeCastsConversionAndPromotion(t.types[target], value, mode);
    // Keeps the first line of the error's text. Without a line break find() gives npos, and substr
    // then takes the whole text.
    if (r.Err) return "error: " + r.Err->Text().substr(0, r.Err->Text().find('\n'));
    return Tables::Text(r.Node);
  };
  // The two modes differ by one flag. Call arguments use widening alone; assignments, declarations
  // and returns may also narrow a constant that fits.
  const unsigned widen = javaConversionAndPromotionWideningPrimitiveConversion;
  const unsigned assign = widen | javaConversionAndPromotionConstantNarrowingPrimitiveConversion;
  EXPECT_EQ(convert("long", t.V("int"), widen), "cast(vint, primitive(int, 64, false))");
  // Constant narrowing does not reach a long literal, even when its value would fit: 5 as a long
  // is left alone for an int target.
  EXPECT_EQ(convert("int", MakeNode<mast::Literal>(mast::TypeInteger64, "5"), assign), "-");
  // 100 lies within -128 to 127, so the result is the bare constant and not a cast. In widening
  // mode the same literal gives "-".
  EXPECT_EQ(convert("byte", literal("100"), assign), "100");
  EXPECT_EQ(convert("byte", literal("100"), widen), "-");
  // A char variable is no constant, and char to short is not a widening, so neither flag applies.
  EXPECT_EQ(convert("short", t.V("char"), assign), "-");
  // Two steps in one: the int constant 5 is narrowed to a byte and then boxed, hence the
  // constructor that takes an 8-bit parameter.
  EXPECT_EQ(convert("Byte", literal("5"), assign),
            "call(java/lang/Byte//Byte!" + mast::ManglingHash("primitive(int, 8, false)") + ", [5])");
  // Boxing comes first and the reference is widened afterwards, so the cast to Object wraps the
  // Integer.
  EXPECT_EQ(convert("Object", t.V("int"), assign), "cast(" + boxInt + ", [vint]), pointer(reference(java/lang/Object)))");
  EXPECT_EQ(convert("Animal", t.V("Dog"), assign), "cast(vDog, pointer(reference(p/Animal)))");
  // A downcast is not made implicitly and is no error here either. Equal types, on the next line,
  // return the operand itself, which a caller can tell from "-".
  EXPECT_EQ(convert("Dog", t.V("Animal"), assign), "-");
  EXPECT_EQ(convert("Dog", t.V("Dog"), assign), "vDog");
  // A constant out of range is an error, not a "-": 300 exceeds 127. Just the prefix is compared,
  // so the message may be reworded.
  EXPECT_EQ(convert("byte", literal("300"), assign).substr(0, 6), "error:");
  auto longArray = MakeNode<mast::TypeArray>(mast::TypeInteger64, mast::TypeInteger32, 0);
  auto ints = MakeNode<mast::LiteralComposite>(longArray, std::vector<Ref<mast::Expression>>{literal("1"), literal("2")});
  // The elements are replaced inside the literal, so the expected casts are read from ints and not
  // from the returned node.
  ASSERT_EQ(t.t->insertTypeCastsConversionAndPromotion(longArray, ints, assign).Err, nullptr);
  EXPECT_EQ(Tables::Text((*ints->Values)[0]) + " " + Tables::Text((*ints->Values)[1]),
            "cast(1, primitive(int, 64, false)) cast(2, primitive(int, 64, false))");
  auto objects = MakeNode<mast::TypeArray>(BodyFixture::Pointer("java/lang/Object"), mast::TypeInteger32, 0);
  // A value that is no array takes no array conversion, so an overload with an array
  // parameter does not apply to it.
  auto none = t.t->insertTypeCastsConversionAndPromotion(objects, t.V("int"), assign);
  EXPECT_EQ(none.Err, nullptr);
  EXPECT_EQ(none.Node, nullptr);
}

// The three parts of a conditional are converted together, because the type of each branch depends
// on the other. The text lists condition, then and else, with "-" for a part that stays.
TEST(JavaConversionTables, ConditionalTyping) {
  Tables t;
  auto conditional = [&](const std::string& condition, const Ref<mast::Expression>& a, const Ref<mast::Expression>& b) {
    auto parts = t.t->insertTypeCastsConditionalConversion(MakeNode<mast::ExpressionConditional>(t.V(condition), a, b));
    EXPECT_EQ(parts.Err, nullptr);
    return Tables::Text(parts.Condition) + " | " + Tables::Text(parts.Then) + " | " + Tables::Text(parts.Else);
  };
  const std::string boxInt = "call(java/lang/Integer//Integer!" + mast::ManglingHash("primitive(int, 32, false)");
  auto nil = MakeNode<mast::Nil>();
  EXPECT_EQ(conditional("Boolean", t.V("int"), t.V("int")), "select(vBoolean, value) | - | -");
  // A primitive beside null is boxed, since the result has to be able to hold null. The next line
  // checks the same with the branches swapped.
  EXPECT_EQ(conditional("boolean", t.V("int"), nil), "- | " + boxInt + ", [vint]) | -");
  EXPECT_EQ(conditional("boolean", nil, t.V("int")), "- | - | " + boxInt + ", [vint])");
  // A primitive beside its own wrapper: the wrapper is unboxed (JLS 15.25).
  EXPECT_EQ(conditional("boolean", t.V("int"), t.V("Integer")), "- | - | select(vInteger, value)");
  EXPECT_EQ(conditional("boolean", t.V("Integer"), t.V("int")), "- | select(vInteger, value) | -");
  // A numeric wrapper beside another numeric type: unboxed and promoted (long here).
  EXPECT_EQ(conditional("boolean", t.V("int"), t.V("Long")), "- | cast(vint, primitive(int, 64, false)) | select(vLong, value)");
  // Two different numeric wrappers are both unboxed, and the narrower value is then cast: Integer
  // to int to long.
  EXPECT_EQ(conditional("boolean", t.V("Integer"), t.V("Long")),
            "- | cast(select(vInteger, value), primitive(int, 64, false)) | select(vLong, value)");
  // Unlike binary promotion, which takes byte and short both to int, a conditional settles on
  // short, so one branch alone gets a 16-bit cast.
  EXPECT_EQ(conditional("boolean", t.V("byte"), t.V("short")), "- | cast(vbyte, primitive(int, 16, false)) | -");
  EXPECT_EQ(conditional("boolean", t.V("Byte"), t.V("short")), "- | cast(select(vByte, value), primitive(int, 16, false)) | -");
  EXPECT_EQ(conditional("boolean", t.V("byte"), t.V("int")), "- | cast(vbyte, primitive(int, 32, false)) | -");
  EXPECT_EQ(conditional("boolean", t.V("char"), t.V("int")), "- | cast(vchar, primitive(int, 32, false)) | -");
  EXPECT_EQ(conditional("boolean", t.V("int"), t.V("double")), "- | cast(vint, primitive(float, 64, false)) | -");
}

// Explicit casts may combine steps that the implicit boxing above keeps apart, and they may narrow
// or go down the class hierarchy.
TEST(JavaConversionTables, CastsBetweenPrimitivesAndWrappersBoxAndUnbox) {
  Tables t;
  auto cast = [&](const Ref<mast::Expression>& value, const std::string& target) {
    auto r = t.t->javaCast(value, t.types[target]);
    EXPECT_EQ(r.Err, nullptr);
    return Tables::Text(r.Node);
  };
  const std::string boxLong = "call(java/lang/Long//Long!" + mast::ManglingHash("primitive(int, 64, false)");
  EXPECT_EQ(cast(t.V("long"), "Long"), boxLong + ", [vlong])");
  // The value is widened before it is boxed, so that the Long constructor receives a 64-bit
  // argument.
  EXPECT_EQ(cast(t.V("int"), "Long"), boxLong + ", [cast(vint, primitive(int, 64, false))])");
  EXPECT_EQ(cast(t.V("Integer"), "int"), "select(vInteger, value)");
  EXPECT_EQ(cast(t.V("Integer"), "long"), "cast(select(vInteger, value), primitive(int, 64, false))");
  EXPECT_EQ(cast(t.V("int"), "byte"), "cast(vint, primitive(int, 8, false))");
  EXPECT_EQ(cast(t.V("Animal"), "Dog"), "cast(vAnimal, pointer(reference(p/Dog)))");
  // A cast to the operand's own type adds no node and returns the operand.
  EXPECT_EQ(cast(t.V("int"), "int"), "vint");
  EXPECT_EQ(cast(t.V("boolean"), "boolean"), "vboolean");
  // A float into an integral type as Java narrows it: NaN is 0, a value beyond the
  // int (long) range its bound, and a char is taken from the int.
  const std::string kInt = "primitive(int, 32, false)";
  // The order of the tests matters. NaN is the one value unequal to itself and fails both range
  // checks, so it is caught first. 3000000000.0 is at or above 2147483648.0 and yields 2147483647;
  // a value that passes the three tests reaches the plain cast.
  EXPECT_EQ(cast(t.V("float"), "int"),
            "conditional(!=(vfloat, vfloat), [0, conditional(>=(vfloat, 2147483648.0), [2147483647, "
            "conditional(<=(vfloat, -2147483648.0), [-2147483648, cast(vfloat, " + kInt + ")])])])");
  // The clamping is done for int, and the outer cast then keeps the low 16 bits: 65537.0 becomes
  // the int 65537 and then the char 1.
  EXPECT_EQ(cast(t.V("double"), "char"),
            "cast(conditional(!=(vdouble, vdouble), [0, conditional(>=(vdouble, 2147483648.0), [2147483647, "
            "conditional(<=(vdouble, -2147483648.0), [-2147483648, cast(vdouble, " + kInt + ")])])]), "
            "primitive(char, 16, true))");
  // Compares just the start of the text: the NaN test and the upper bound of the long range.
  EXPECT_TRUE(cast(t.V("double"), "long")
                  .starts_with("conditional(!=(vdouble, vdouble), [0, conditional(>=(vdouble, 9223372036854775808.0), "
                               "[9223372036854775807, "));
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
