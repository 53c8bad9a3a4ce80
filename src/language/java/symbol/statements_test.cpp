/*
 * Checks how Java statements are translated, by comparing a printed form of the resulting tree
 * with an expected string. Each test declares the locals its snippets use on a fixture, then hands
 * over rows of Java source and expected text, with the expected problem as a third entry where the
 * construct is refused. The rows cover desugared assignments, loop shapes, returns and the
 * placeholder left by unsupported constructs.
 */
#include <gtest/gtest.h>

#include "language/java/symbol/body_test_support.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT

// Compound assignments are expanded with Java's promotions: for the byte b, "b += 1" widens b to
// 32 bits, adds, and narrows the sum back to 8. A shift count is masked with 31. A while condition
// fills the first slot of loop, a do-while condition the last, and for-loop declarations move to a
// block around the loop.
TEST(JavaStatements, SimpleStatements) {
  BodyFixture f;
  f.AddLocal("x", mast::TypeInteger32);
  f.AddLocal("b", mast::TypeInteger8);
  f.AddLocal("flag", mast::TypeBoolean);
  ExpectBodies(f, {
      {"x = 1;", "=(x, 1)"},
      {"x += 2;", "=(x, +(x, 2))"},
      {"b += 1;", "=(b, cast(+(cast(b, primitive(int, 32, false)), 1), primitive(int, 8, false)))"},
      {"x %= 3;", "=(x, rem(x, 3))"},
      {"x >>>= 3;", "=(x, >>>(x, &(3, 31)))"},
      {"x++;", "x++(x)"},
      {"--x;", "--x(x)"},
      {"while (flag) x = 1;", "loop(flag, =(x, 1), <nil>, <nil>)"},
      {"do { x = 1; } while (flag);", "loop(<nil>, block([=(x, 1)]), <nil>, flag)"},
      {"if (flag) x = 1; else x = 2;", "if(flag, =(x, 1), =(x, 2))"},
      {"if (flag) {}", "if(flag, block([]), <nil>)"},
      {";", "block([])"},
      {"{}", "block([])"},
      {"return;", "return([])"},
      {"for (;;) {}", "loop(<nil>, block([]), <nil>, <nil>)"},
      {"for (int i = 0, j = 1; i < j; i++, j--) {}",
       "block([declaration([i, j], [primitive(int, 32, false), primitive(int, 32, false)], [0, 1], "
       "ModifierVisibilityPublic), loop(<(i, j), block([]), block([x++(i), x--(j)]), <nil>)])"},
      {"while (flag) { break; }", "loop(flag, block([branch(break)]), <nil>, <nil>)"},
      {"while (flag) { continue; }", "loop(flag, block([branch(continue)]), <nil>, <nil>)"},
  });
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT

// The neighbours x = 1 and x = 2 must survive in each statement row, and a refused expression
// replaces just the right side of its assignment.
TEST(JavaStatements, UnsupportedConstructsCostOnlyThemselves) {
  BodyFixture f;
  f.AddLocal("x", mast::TypeInteger32);
  f.AddLocal("flag", mast::TypeBoolean);
  ExpectBodies(f, {
      {"x = 1; label: while (flag) {} x = 2;", "=(x, 1); unsupported; =(x, 2)", "unsupported AST node"},
      {"x = 1; synchronized (this) { x = 3; } x = 2;", "=(x, 1); unsupported; =(x, 2)", "unsupported AST node"},
      {"x = 1; class Local {} x = 2;", "=(x, 1); unsupported; =(x, 2)", "unsupported AST node"},
      {"x = 1; while (flag) { break outer; } x = 2;", "=(x, 1); loop(flag, block([unsupported]), <nil>, <nil>); =(x, 2)",
       "unsupported AST node"},
      {"x = T::m; x = 2;", "=(x, unsupported); =(x, 2)", "unsupported AST node"},
      {"x = switch (x) { default -> 1; }; x = 2;", "=(x, unsupported); =(x, 2)", "unsupported AST node"},
      {"x = \"\"\"\n  text\"\"\"; x = 2;", "=(x, unsupported); =(x, 2)", "unsupported AST node"},
  });
  // Each problem is the construct's own, once.
  f.Translate("x = 1; label: while (flag) {} x = 2;");
  // An exact count catches a problem that is reported again by an enclosing node.
  EXPECT_EQ(f.problems.size(), 1u);
}

// With this fixture a bare return carries this, where the default fixture gives an empty list.
TEST(JavaStatements, ConstructorsReturnTheObject) {
  BodyFixture f(false, true);
  ExpectBodies(f, {{"return;", "return([this])"}});
}

// The expansion writes the target twice, as a[i] shows, so an index such as i++ would run twice.
// Such a statement becomes a placeholder as a whole, and the following n = 1 is still translated.
TEST(JavaStatements, CompoundAssignmentsThatComputeTheirTargetAreRefused) {
  BodyFixture f;
  f.AddLocal("a", MakeArrayType());
  f.AddLocal("i", mast::TypeInteger32);
  f.AddLocal("n", mast::TypeInteger32);
  f.AddLocal("k", mast::TypeInteger32);
  ExpectBodies(f, {
      {"a[i] += 2;", "=(index(a, i), +(index(a, i), 2))"},
      {"a[i++] += 2; n = 1;", "unsupported; =(n, 1)", "unsupported AST node"},
      {"a[i = 1] -= 2;", "unsupported", "unsupported AST node"},
      // The expression form has the statement form's shape.
      {"while ((n -= k) > 0) {}", "loop(>(=(n, -(n, k)), 0), block([]), <nil>, <nil>)"},
  });
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
