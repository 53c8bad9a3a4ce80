/*
 * Checks the conversions of characters, integers and floats, and the Unicode classes, against
 * fixed examples. Show turns a result or an error into one text, so that a table needs a single
 * column for both outcomes, and E builds the wanted text for a named error. Converters that take a
 * text, a width and a signedness share ExpectConversions; the other tests loop over their own
 * tables or compare directly. Error texts are part of what is checked, including which parser
 * reports them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mathutil/big_int.h"
#include "mathutil/characters.h"
#include "mathutil/errors.h"
#include "mathutil/floats.h"
#include "mathutil/integers.h"
#include "mathutil/unicode_class.h"

namespace kelvatrix::mathutil {
namespace {

// The "error: " prefix keeps a failure from matching a value with the same text; E must use the
// same prefix.
std::string Show(const Parsed<std::string>& r) { return r.err ? "error: " + r.err->Text() : r.value; }
std::string Show(const Error& err) { return err ? "error: " + err->Text() : "ok"; }
std::string E(const Error& err) { return "error: " + err->Text(); }

// The parse result is used unchecked, so the text must be a valid decimal number.
BigInt Big(std::string_view s) { return *BigInt::Parse(s, 10); }

// A text converted at a bit width and signedness, and the result or error text wanted.
struct WidthCase {
  std::string text;
  int width;
  bool isSigned;
  std::string want;
};

// Takes a plain function pointer, so a converter must have exactly these three parameters to use
// it.
void ExpectConversions(Parsed<std::string> (*convert)(std::string_view, int, bool),
                       const std::vector<WidthCase>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(Show(convert(c.text, c.width, c.isSigned)), c.want) << c.text << " " << c.width;
  }
}

// "0A" is a control character, so it comes out as the number 10. "123" has three digits where 8
// bits allow two. D800 is a surrogate and stays the decimal 55296, and 27 is the apostrophe
// itself, which must be escaped inside its quotes.
TEST(Characters, HexToQuotedCharacter) {
  ExpectConversions(HexToQuotedCharacter, {
      {"41", 8, false, "'A'"},
      {"0A", 8, false, "10"},
      {"FF", 8, true, "-1"},
      {"FF", 8, false, "255"},
      {"", 16, false, "0"},
      {"123", 8, false, E(ErrOverflow)},
      {"41", 24, false, E(ErrInvalidBitSize)},
      {"20AC", 16, false, "'€'"},
      {"D800", 16, false, "55296"},
      {"ZZ", 8, false, "error: strconv.ParseUint: parsing \"ZZ\": invalid syntax"},
      {"27", 8, false, "'\\''"},
  });
}

// 'é' is code point 233 and fits into 8 bits, while '€' is 0x20AC, or 8364, and needs 16. The rows
// run as signed, which matters only for the decimal ones: -1 becomes FF.
TEST(Characters, QuotedCharacterToHex) {
  struct Case {
    std::string text;
    int width;
    std::string want;
  } cases[] = {
      {"'é'", 8, "E9"},
      {"'€'", 8, E(ErrOverflow)},
      {"'€'", 16, "20AC"},
      {"'a'", 16, "0061"},
      {"'\\x41'", 32, "00000041"},
      {"65", 8, "41"},   // a decimal number goes to DecimalToHex
      {"-1", 8, "FF"},
      {"'ab'", 8, "error: invalid syntax"},
      {"'a'", 12, E(ErrInvalidBitSize)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(QuotedCharacterToHex(c.text, c.width, true)), c.want) << c.text << " " << c.width;
  }
}

TEST(Characters, BigIntConversions) {
  EXPECT_EQ(QuotedCharacterToBigInt("'\\u00e9'").value, BigInt(0xE9));
  EXPECT_EQ(QuotedCharacterToBigInt("-5").value, BigInt(-5));
  // The literal is well formed but holds one byte that is not valid UTF-8, so the failure comes
  // from decoding and not from unquoting.
  EXPECT_EQ(Show(QuotedCharacterToBigInt("'\\xff'").err), E(ErrDecode));
  EXPECT_EQ(Show(QuotedCharacterToBigInt("'ab'").err), "error: invalid syntax");
  // Plain numbers are read as signed 32-bit values, whose maximum is 2147483647.
  EXPECT_EQ(Show(QuotedCharacterToBigInt("3000000000").err),
            "error: strconv.ParseInt: parsing \"3000000000\": value out of range");

  EXPECT_EQ(Show(BigIntToQuotedCharacter(BigInt(65), 8, false)), "'A'");
  EXPECT_EQ(Show(BigIntToQuotedCharacter(BigInt(10), 8, false)), "10");
  // -1 fits a signed 8-bit value, so it passes the range check and fails only because no code
  // point is negative.
  EXPECT_EQ(Show(BigIntToQuotedCharacter(BigInt(-1), 8, true)), E(ErrDecode));
  // Likewise in range for 16 bits, but a surrogate. HexToQuotedCharacter gives the number for the
  // same value instead of an error.
  EXPECT_EQ(Show(BigIntToQuotedCharacter(BigInt(0xD800), 16, false)), E(ErrDecode));
  EXPECT_EQ(Show(BigIntToQuotedCharacter(BigInt(256), 8, false)), E(ErrOverflow));
}

TEST(Characters, VerifyCharacter) {
  EXPECT_EQ(Show(VerifyCharacter("'a'", 8, true)), "ok");
  EXPECT_EQ(Show(VerifyCharacter("'é'", 8, true)), E(ErrOverflow));  // 233 > 127
  EXPECT_EQ(Show(VerifyCharacter("'é'", 8, false)), "ok");
  EXPECT_EQ(Show(VerifyCharacter("'ab'", 8, false)), "error: invalid syntax");
  // The overflow error and not ParseInt's range error, because the number is first read as 64
  // bits.
  EXPECT_EQ(Show(VerifyCharacter("-129", 8, true)), E(ErrOverflow));
  EXPECT_EQ(Show(VerifyCharacter("65535", 16, false)), "ok");
  EXPECT_EQ(Show(VerifyCharacter("x", 16, false)), "error: strconv.ParseInt: parsing \"x\": invalid syntax");
  // The width is refused before the text is looked at.
  EXPECT_EQ(Show(VerifyCharacter("1", 64, false)), E(ErrInvalidBitSize));
}

// Signed values are two's complement: 80 at width 8 is 128 - 256 = -128, and FFF at width 12 is
// 4095 - 4096 = -1. The two "G" rows fix that a bad digit is reported differently at width 12,
// with ErrParsing, and at width 16, with the text of ParseUint.
TEST(Integers, HexToDecimal) {
  ExpectConversions(HexToDecimal, {
      {"80000000000000000000000000000000", 128, true, "-170141183460469231731687303715884105728"},
      {"80000000000000000000000000000000", 128, false, "170141183460469231731687303715884105728"},
      {"7F", 8, true, "127"},
      {"80", 8, true, "-128"},
      {"FFFFFFFFFFFFFFFF", 64, true, "-1"},
      {"FFFFFFFFFFFFFFFF", 64, false, "18446744073709551615"},
      {"", 32, false, "0"},
      {"1FF", 8, false, E(ErrOverflow)},
      {"F", 4, false, E(ErrInvalidBitSize)},
      {"FFF", 12, true, "-1"},
      {"7FF", 12, true, "2047"},
      {"G", 12, true, E(ErrParsing)},
      {"G", 16, true, "error: strconv.ParseUint: parsing \"G\": invalid syntax"},
  });
}

// The reverse direction: -128 at width 8 becomes 256 - 128 = 128, or 80. A negative number for an
// unsigned type is a sign error, not an overflow, and "-0" counts as plain zero.
TEST(Integers, DecimalToHex) {
  ExpectConversions(DecimalToHex, {
      {"-128", 8, true, "80"},     {"-129", 8, true, E(ErrOverflow)}, {"-1", 8, false, E(ErrInvalidSign)},
      {"-1", 8, true, "FF"},       {"10", 16, true, "000A"},          {"127", 8, true, "7F"},
      {"128", 8, true, E(ErrOverflow)}, {"255", 8, false, "FF"},      {"256", 8, false, E(ErrOverflow)},
      {"1", 4, false, E(ErrInvalidBitSize)}, {"x", 8, false, E(ErrParsing)}, {"--5", 8, true, E(ErrParsing)},
      {"-0", 8, true, "00"},       {"-", 8, true, E(ErrParsing)},
  });
}

TEST(Integers, VerifyInteger) {
  EXPECT_EQ(Show(VerifyInteger("128", 8, true)), "error: strconv.ParseInt: parsing \"128\": value out of range");
  EXPECT_EQ(Show(VerifyInteger("127", 8, true)), "ok");
  EXPECT_EQ(Show(VerifyInteger("-1", 8, false)), "error: strconv.ParseUint: parsing \"-1\": invalid syntax");
  EXPECT_EQ(Show(VerifyInteger("'ab'", 8, true)), "error: invalid syntax");
  // Width 0 sets no size limit, so a number of 100 digits passes; the next line shows that an
  // unsigned type still refuses a minus sign.
  EXPECT_EQ(Show(VerifyInteger(std::string(100, '7'), 0, true)), "ok");
  EXPECT_EQ(Show(VerifyInteger("-" + std::string(100, '7'), 0, false)), E(ErrInvalidSign));
  // This is 2^128, one more than the largest unsigned 128-bit value, which the next line accepts.
  EXPECT_EQ(Show(VerifyInteger("340282366920938463463374607431768211456", 128, false)), E(ErrOverflow));
  EXPECT_EQ(Show(VerifyInteger("340282366920938463463374607431768211455", 128, false)), "ok");
}

TEST(Integers, VerifyBigIntAndLimits) {
  EXPECT_EQ(Show(VerifyBigInt(BigInt(-1), 0, false)), E(ErrInvalidSign));
  EXPECT_EQ(Show(VerifyBigInt(BigInt(-128), 8, true)), "ok");
  EXPECT_EQ(Show(VerifyBigInt(BigInt(-129), 8, true)), E(ErrOverflow));
  EXPECT_EQ(Show(VerifyBigInt(BigInt(128), 8, true)), E(ErrOverflow));
  EXPECT_EQ(Show(VerifyBigInt(BigInt(255), 8, false)), "ok");
  EXPECT_EQ(Show(VerifyBigInt(BigInt(256), 8, false)), E(ErrOverflow));
  EXPECT_EQ(MaxInt(8, true), BigInt(127));
  EXPECT_EQ(MaxInt(64, false).Text(), "18446744073709551615");
  // The smallest signed 128-bit value, -2^127.
  EXPECT_EQ(MinInt(128, true).Text(), "-170141183460469231731687303715884105728");
  EXPECT_EQ(MinInt(32, false), BigInt(0));
  // The bit pattern of the smallest signed value: only the top bit is set, so 16 bits give 8000.
  EXPECT_EQ(Show(HexSignedMin(16)), "8000");
  EXPECT_EQ(Show(HexSignedMin(128)), "80000000000000000000000000000000");
  EXPECT_EQ(Show(HexSignedMin(24)), E(ErrInvalidBitSize));
  EXPECT_EQ(MaxInt64(-3, 2), 2);
  // A leading minus is accepted, but a sign without digits or a decimal point is not.
  EXPECT_TRUE(IsDigitString("-12"));
  EXPECT_FALSE(IsDigitString("+"));
  EXPECT_FALSE(IsDigitString("1.0"));
  EXPECT_EQ(ParseBigInt("ff", 16).value, BigInt(255));
  EXPECT_EQ(Show(ParseBigInt("fg", 16).err), E(ErrParsing));
}

// Values wrap modulo 2^width: 128 becomes 128 - 256 = -128 as signed 8-bit, and -129 becomes -129
// + 256 = 127. Width 0 never wraps, so 300 stays. The flag tells whether the value changed.
TEST(Integers, SimulateOverflowLeavesArgument) {
  struct Case {
    std::string v;
    int width;
    bool isSigned;
    std::string want;
    bool overflow;
  } cases[] = {
      {"256", 8, false, "0", true},   {"128", 8, true, "-128", true}, {"-1", 8, false, "255", true},
      {"-129", 8, true, "127", true}, {"127", 8, true, "127", false}, {"300", 0, false, "300", false},
      {"18446744073709551616", 64, false, "0", true},
  };
  for (const auto& c : cases) {
    BigInt v = Big(c.v);
    auto r = SimulateOverflow(v, c.width, c.isSigned);
    EXPECT_EQ(r.value.Text(), c.want) << c.v;
    EXPECT_EQ(r.overflow, c.overflow) << c.v;
    // The simulation must return a new value and leave its argument as it was.
    EXPECT_EQ(v.Text(), c.v);
  }
}

// The text is read as an unsigned bit pattern and then taken as signed: 0xFF is 255, which is -1
// at width 8 but stays 255 at width 16. This is why "-1" is a syntax error from ParseUint. A
// leading 0 selects octal, so "017" is 8 + 7 = 15, and the error for "09" quotes only the "9".
TEST(Integers, ParseInt) {
  struct Case {
    std::string text;
    int width;
    std::string want;
  } cases[] = {
      {"0xFF", 8, "-1"},
      {"0xFF", 16, "255"},
      {"017", 32, "15"},
      {"0o17", 32, "15"},
      {"1_000", 32, "1000"},
      {"0b10000000", 8, "-128"},
      {"0b1000000", 8, "64"},
      {"0xFFFFFFFFFFFFFFFF", 64, "-1"},
      {"0x8000000000000000", 64, "-9223372036854775808"},
      {"0", 8, "0"},
      {"256", 8, "error: strconv.ParseUint: parsing \"256\": value out of range"},
      {"-1", 8, "error: strconv.ParseUint: parsing \"-1\": invalid syntax"},
      {"09", 8, "error: strconv.ParseUint: parsing \"9\": invalid syntax"},
  };
  for (const auto& c : cases) EXPECT_EQ(Show(ParseInt(c.text, c.width)), c.want) << c.text;
}

// Results are written without an exponent and finite ones keep a decimal point, so "5" becomes
// "5.0". The hexadecimal form 0x1p-2 is 1 * 2^-2 = 0.25. The last three rows fix the messages for
// trailing text, empty input and doubled underscores.
TEST(Floats, ParseFloat) {
  struct Case {
    std::string text;
    std::string want;
  } cases[] = {
      {"1e21", "1" + std::string(21, '0') + ".0"},
      {"0.1", "0.1"},
      {"5", "5.0"},
      {"1e3", "1000.0"},
      {"NaN", "NaN"},
      {"Nan", "NaN"},
      {"0x1p-2", "0.25"},
      {"1_000.5", "1000.5"},
      {"Inf", "+Inf"},
      {"-0", "-0.0"},
      {"1.5x", "error: expected end of string, found 'x'"},
      {"", "error: EOF"},
      {"1__0", "error: '_' must separate successive digits"},
  };
  for (const auto& c : cases) EXPECT_EQ(Show(ParseFloat(c.text)), c.want) << c.text;
}

TEST(Floats, VerifyAndBits) {
  // The largest finite 32-bit float is about 3.4e38, so 1e39 overflows there but fits 64 bits.
  EXPECT_EQ(Show(VerifyFloat("1e39", 32)), "error: strconv.ParseFloat: parsing \"1e39\": value out of range");
  EXPECT_EQ(Show(VerifyFloat("1e39", 64)), "ok");
  EXPECT_EQ(Show(VerifyFloat("1", 128)), E(ErrUnsupported));
  EXPECT_EQ(Show(VerifyFloat("1", 16)), E(ErrInvalidBitSize));

  auto b = FormatFloatAsIEEEBinary("-0.0", 32);
  // Negative zero sets the sign bit alone; the sign must survive parsing.
  EXPECT_EQ(b.sign + "|" + b.exponent + "|" + b.mantissa, "1|00000000|" + std::string(23, '0'));
  b = FormatFloatAsIEEEBinary("1.5", 64);
  // 1.5 is binary 1.1 * 2^0: the stored exponent is the bias 1023, ten ones after a zero, and the
  // mantissa keeps only the fraction, a single leading 1.
  EXPECT_EQ(b.sign + "|" + b.exponent + "|" + b.mantissa, "0|01111111111|1" + std::string(51, '0'));
  EXPECT_EQ(Show(FormatFloatAsIEEEBinary("x", 64).err), "error: strconv.ParseFloat: parsing \"x\": invalid syntax");

  EXPECT_EQ(Show(ParseIEEEBinaryToFloat("0", "01111111", "1" + std::string(22, '0'))), "1.5");
  // The exponent 10000000 is 128, minus the bias 127 gives 1, so the value is 1.0 * 2^1 = 2.0.
  EXPECT_EQ(Show(ParseIEEEBinaryToFloat("0", "10000000", std::string(23, '0'))), "2.0");
  EXPECT_EQ(Show(ParseIEEEBinaryToFloat("1", "11111111", std::string(23, '0'))), "-Inf");
  EXPECT_EQ(Show(ParseIEEEBinaryToFloat("0", "11111111", "1" + std::string(22, '0'))), "NaN");
  // 1 + 15 + 112 digits make 128 bits, a known width without support, unlike the 3 bits in the
  // next line.
  EXPECT_EQ(Show(ParseIEEEBinaryToFloat("0", std::string(15, '0'), std::string(112, '0'))), E(ErrUnsupported));
  EXPECT_EQ(Show(ParseIEEEBinaryToFloat("0", "0", "0")), E(ErrInvalidBitSize));
  // Three digits are also a wrong width, but the check for binary digits comes first.
  EXPECT_EQ(Show(ParseIEEEBinaryToFloat("0", "2", "0")), E(ErrDecode));
}

// Fractions are cut toward zero before the range matters: -0.5 gives 0 even as unsigned, and
// -128.5 still gives -128. 18446744073709549568 is 2^64 - 2048, the largest double below 2^64, so
// the two 64-bit rows sit on either side of the limit.
TEST(Floats, ConversionsToIntegersCheckTheRange) {
  struct Case {
    double f;
    int width;
    std::string unsignedWant;
    std::string signedWant;
  } cases[] = {
      {255.9, 8, "255", E(ErrOverflow)},
      {256.0, 8, E(ErrOverflow), E(ErrOverflow)},
      {-0.5, 8, "0", "0"},
      {-1.0, 8, E(ErrOverflow), "-1"},
      {-128.0, 8, E(ErrOverflow), "-128"},
      {-128.5, 8, E(ErrOverflow), "-128"},
      {-129.0, 8, E(ErrOverflow), E(ErrOverflow)},
      {18446744073709549568.0, 64, "18446744073709549568", E(ErrOverflow)},
      {18446744073709551616.0, 64, E(ErrOverflow), E(ErrOverflow)},
      {-9223372036854775808.0, 64, E(ErrOverflow), "-9223372036854775808"},
      {std::nan(""), 32, E(ErrOverflow), E(ErrOverflow)},
      {1.0, 65, E(ErrInvalidBitSize), E(ErrInvalidBitSize)},
  };
  for (const auto& c : cases) {
    auto u = FloatToUnsigned(c.f, c.width);
    auto s = FloatToSigned(c.f, c.width);
    EXPECT_EQ(u.err ? E(u.err) : std::to_string(u.value), c.unsignedWant) << c.f << " " << c.width;
    EXPECT_EQ(s.err ? E(s.err) : std::to_string(s.value), c.signedWant) << c.f << " " << c.width;
  }
}

TEST(UnicodeClass, SpaceUpperAndToUpper) {
  EXPECT_TRUE(IsSpace(U' '));
  EXPECT_TRUE(IsSpace(U'\v'));
  EXPECT_TRUE(IsSpace(0x85));
  EXPECT_TRUE(IsSpace(0x3000));
  // The zero width space is not white space in Unicode, despite its name.
  EXPECT_FALSE(IsSpace(0x200B));
  EXPECT_TRUE(IsUpper(U'A'));
  EXPECT_TRUE(IsUpper(U'É'));
  EXPECT_FALSE(IsUpper(U'a'));
  EXPECT_FALSE(IsUpper(U'1'));
  EXPECT_EQ(ToUpper(U'a'), U'A');
  EXPECT_EQ(ToUpper(U'é'), U'É');
  EXPECT_EQ(ToUpper(U'ā'), U'Ā');
  EXPECT_EQ(ToUpper(U'Ā'), U'Ā');
  EXPECT_EQ(ToUpper(U'ß'), U'ß');
  // The upper case of U+00FF is U+0178, so the result leaves the Latin-1 range; 'ß' above has no
  // single upper-case partner here and stays.
  EXPECT_EQ(ToUpper(U'ÿ'), U'Ÿ');
  EXPECT_EQ(ToUpper(0x10FFFF), char32_t{0x10FFFF});
}

}  // namespace
}  // namespace kelvatrix::mathutil
