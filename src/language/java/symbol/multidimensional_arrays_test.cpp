// Nested array creations with sizes as the call of an inline function that fills each
// level by a counting loop.

#include <gtest/gtest.h>

#include <regex>

#include "language/java/symbol/body_test_support.h"
#include "model/ast/predefined.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using mast::MakeNode;
using mast::Ref;

// The trailing 0 is the last field of the printed form "array(X, int, 0)", which the pattern in
// Short expects literally.
Ref<mast::Type> ArrayOf(const Ref<mast::Type>& element) { return MakeNode<mast::TypeArray>(element, mast::TypeInteger32, 0); }

// The model text with the primitives and array types written short: int, long, X[].
std::string Short(std::string text) {
  // The primitives go first: the array pattern allows no parentheses or commas in its element, so
  // it cannot match while "primitive(int, 32, false)" is spelled out.
  text = std::regex_replace(text, std::regex(R"(primitive\(int, 32, false\))"), "int");
  text = std::regex_replace(text, std::regex(R"(primitive\(int, 64, false\))"), "long");
  const std::regex array(R"(array\(([^(),]*(?:\[\])*), int, 0\))");
  // Each pass shortens the innermost arrays, since replaced text is not scanned again within a
  // pass. array(array(int, int, 0), int, 0) becomes array(int[], int, 0), then int[][], and a pass
  // without a change ends the loop.
  for (std::string before; before != text;) {
    before = text;
    text = std::regex_replace(text, array, "$1[]");
  }
  return text;
}

TEST(JavaMultidimensionalArrays, EachLevelWithASizeIsFilledByALoop) {
  BodyFixture f;
  f.AddLocal("a", ArrayOf(ArrayOf(mast::TypeInteger32)));
  f.AddLocal("l", ArrayOf(ArrayOf(ArrayOf(mast::TypeInteger64))));
  f.AddLocal("n", mast::TypeInteger32);
  f.AddLocal("m", mast::TypeInteger32);
  // The loop over a level: its allocation, counter and loop, with the next level inside.
  auto level = [](int i, const std::string& target, const std::string& type, const std::string& inner) {
    // The level number keeps the size and counter names of nested loops apart. Level 0 uses
    // @@kvx_n0 and @@kvx_i0, and the loop inside it uses @@kvx_n1 and @@kvx_i1.
    std::string n = "@@kvx_n" + std::to_string(i), c = "@@kvx_i" + std::to_string(i);
    return "=(" + target + ", make(" + type + ", " + n + ")), declaration([" + c + "], [int], [0], ModifierNone), loop(<(" +
           c + ", " + n + "), block([" + inner + "]), =(" + c + ", +(" + c + ", 1)), <nil>)";
  };
  auto call = [](const std::string& type, const std::string& parameters, const std::string& fill,
                 const std::string& arguments) {
    // The sizes are passed as arguments, so a size expression is evaluated once, before the loops
    // run, and not again on each round.
    return "call(function(<nil>, , [" + parameters + "], [variable(, " + type + ")], block([declaration([@@kvx_out], [" +
           type + "], [nil], ModifierNone), " + fill + ", return([@@kvx_out])])), [" + arguments + "])";
  };
  const std::string n0 = "variable(@@kvx_n0, int)", n1 = "variable(@@kvx_n1, int)";
  struct Case {
    std::string java;
    std::string model;
  };
  // The number of sizes, not of dimensions, sets the number of loops. Two sizes for int[2][3] give
  // two loops with 0 in the innermost elements; int[2][] gives one loop that leaves its rows nil;
  // long[n][m][] gives two loops over three dimensions, again ending in nil.
  for (const Case& c : std::vector<Case>{
           {"a = new int[2][3];",
            "=(a, " +
                call("int[][]", n0 + ", " + n1,
                     level(0, "@@kvx_out", "int[][]",
                           level(1, "index(@@kvx_out, @@kvx_i0)", "int[]", "=(index(index(@@kvx_out, @@kvx_i0), @@kvx_i1), 0)")),
                     "2, 3") +
                ")"},
           {"a = new int[2][];",
            "=(a, " + call("int[][]", n0, level(0, "@@kvx_out", "int[][]", "=(index(@@kvx_out, @@kvx_i0), nil)"), "2") + ")"},
           {"l = new long[n][m][];",
            "=(l, " +
                call("long[][][]", n0 + ", " + n1,
                     level(0, "@@kvx_out", "long[][][]",
                           level(1, "index(@@kvx_out, @@kvx_i0)", "long[][]",
                                 "=(index(index(@@kvx_out, @@kvx_i0), @@kvx_i1), nil)")),
                     "n, m") +
                ")"},
       }) {
    EXPECT_EQ(Short(f.Translate(c.java)), c.model) << c.java;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
