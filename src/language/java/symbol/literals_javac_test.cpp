// Every literal form translates to the value javac gives it: a class of the literals
// compiled by javac and run by java prints the values (floating-point numbers and
// characters by their bits), which the model literals must equal.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "language/java/symbol/body_test_support.h"
#include "language/java/symbol/java_values_test_support.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT

// The java text goes unchanged into both the compiled program and the class parsed here; type
// selects how java prints the value and how the model's value is converted for the comparison.
struct LiteralCase {
  std::string type;  // int, long, float, double, char
  std::string java;
};

TEST(JavaLiteralsJavac, EveryLiteralFormEqualsJavacsValue) {
  // The integer cases sit on both sides of the sign bit, with separators and extra leading zeros,
  // since that is where the two's-complement reading changes the result.
  const std::vector<LiteralCase> cases{
      {"int", "0"}, {"int", "42"}, {"int", "1_000_000"}, {"int", "2147483647"}, {"int", "-2147483648"},
      {"int", "0x7FFF_FFFF"}, {"int", "0x8000_0000"}, {"int", "0xFFFF_FFFF"}, {"int", "0x0_FFFF_FFFF"},
      {"int", "017"}, {"int", "037777777777"}, {"int", "020000000000"}, {"int", "0b1"},
      {"int", "0b1111_1111_1111_1111_1111_1111_1111_1111"}, {"int", "0b0_1000_0000_0000_0000_0000_0000_0000_0000"},
      {"int", "-5"}, {"int", "-0x10"},
      {"long", "0L"}, {"long", "9223372036854775807L"}, {"long", "-9223372036854775808L"}, {"long", "0xFFFF_FFFFL"},
      {"long", "0xFFFF_FFFF_FFFF_FFFFL"}, {"long", "0x0_FFFF_FFFF_FFFF_FFFFL"}, {"long", "0777L"},
      {"long", "0b1L"}, {"long", "1_000L"},
      {"float", "1.5f"}, {"float", "0.1f"}, {"float", "3.4028235e38f"}, {"float", "1.4e-45f"}, {"float", "1e38F"},
      {"float", "0x1p-3f"}, {"float", "16777217f"}, {"float", "-2.5f"},
      {"double", "0.1"}, {"double", "1e10"}, {"double", "1e-3"}, {"double", "10d"}, {"double", "0x1p3"},
      {"double", "4.9e-324"}, {"double", "1.7976931348623157e308"}, {"double", ".5"}, {"double", "1_000.5"},
      {"double", "0x1.8p1"}, {"double", "2.5D"}, {"double", "-0.0"},
      {"char", "'a'"}, {"char", "'\\n'"}, {"char", "'\\t'"}, {"char", "'\\\\'"}, {"char", "'\\''"}, {"char", "'\\0'"},
      {"char", "'\\177'"}, {"char", "'\\u00e9'"}, {"char", "'\\uD800'"}, {"char", "'\\uDFFF'"}, {"char", "'\\uFFFF'"},
      {"char", "'\xe4\xb8\xad'"}, {"char", "'\\u0041'"},
  };
  // The program prints each value on a line of its own.
  std::string program = "public class Literals {\n  public static void main(String[] args) {\n";
  for (const auto& c : cases) {
    // Raw bits make the comparison exact and independent of decimal formatting: 1.5f prints
    // 1069547520, and -0.0 stays distinct from 0.0.
    if (c.type == "float") {
      program += "    System.out.println(Integer.toUnsignedString(Float.floatToRawIntBits(" + c.java + ")));\n";
    } else if (c.type == "double") {
      program += "    System.out.println(Long.toUnsignedString(Double.doubleToRawLongBits(" + c.java + ")));\n";
    } else if (c.type == "char") {
      // The cast prints the code, 97 for 'a', so surrogates are not lost in the output's encoding.
      program += "    System.out.println((int) " + c.java + ");\n";
    } else {
      program += "    System.out.println(" + c.java + ");\n";
    }
  }
  program += "  }\n}\n";
  TemporaryDirectory dir;
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // javac reads it.
  std::ofstream(dir / "Literals.java") << program;
  // The encoding is named because one case holds raw UTF-8 bytes. Error output is merged in so
  // that a failed compilation shows in the assertion's message.
  auto run = osutils::testing::RunShell("cd " + osutils::testing::ShellQuote(dir.Path()) +
                                        " && javac -encoding UTF-8 Literals.java 2>&1 && java -cp . Literals 2>&1");
  ASSERT_EQ(run.Status, 0) << run.Output;
  std::istringstream lines(run.Output);

  BodyFixture f;
  // Must walk the cases in the order they were printed: each takes the next output line, and
  // nothing else ties a line to its case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.java);
    std::string expected;
    std::getline(lines, expected);
    // A field of type Object accepts every kind of literal, so one wrapper serves all cases.
    auto unit = ast::treesitter::ParseSourceAsCompilationUnit("class T { Object v = " + c.java + "; }");
    ASSERT_TRUE(unit.File && unit.File->Content);
    auto cls = jast::As<jast::ClassOrInterfaceDeclaration>((*unit.File->Content->Types)[0]);
    auto field = jast::As<jast::FieldDeclaration>((*cls->Members)[0]);
    auto translated = f.t->translateExpression(*f.ctx, (*field->Variables)[0]->Initializer);
    // The result must be a single literal even for signed cases such as -5, which Java's grammar
    // reads as a minus applied to 5.
    auto literal = mast::As<mast::Literal>(translated.Node);
    ASSERT_TRUE(literal) << (translated.Node ? translated.Node->String() : "<none>");
    // The model's text is first brought to the form the program prints, bits for floating-point
    // numbers and codes for characters; the raw text is shown on failure.
    EXPECT_EQ(JavaPrintedValue(c.type, literal->Value), expected) << literal->Value;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
