// The comparison rules on parsed sources: positions across lines and the
// shapes that only differ by parentheses.

#include "scripts/kelvatrix-lint/golang/rule_test_support.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

using testing::Finding;
using testing::ParsedSources;

// The expressions are broken after their operators, so left and right operands stand on different
// lines. A finding placed at the right operand would be one line too low.
TEST(ComparisonRules, ReportAtTheLeftOperand) {
  ParsedSources src({{"a.go",
                      "package p\n"                  // 1
                      "\n"                           // 2
                      "var b = []bool{\n"            // 3
                      "\tlen(s) <\n"                 // 4
                      "\t\t1,\n"                     // 5
                      "\t3 ==\n"                     // 6
                      "\t\tn,\n"                     // 7
                      "\tn >\n"                      // 8
                      "\t\t-1,\n"                    // 9
                      "\tlen(s) == 0 &&\n"           // 10
                      "\t\ts != nil,\n"              // 11
                      "}\n"}});
  EXPECT_EQ(src.Lint("a.go", "LenCapComparison"),
            (std::vector<Finding>{{4, "Use an equal-zero rather than a smaller-one for `len` call comparisons"}}));
  EXPECT_EQ(src.Lint("a.go", "PreventYodaConditions"),
            (std::vector<Finding>{
                {6, "Constant portion of the expression should be on the right side of the conditional statement"}}));
  EXPECT_EQ(src.Lint("a.go", "ReverseLoopCondition"),
            (std::vector<Finding>{{8, "Use >= 0 instead of > -1 since it is more readable"}}));
  EXPECT_EQ(src.Lint("a.go", "NilCheckBeforeLengthCheck").size(), 1u);
  EXPECT_EQ(src.Lint("a.go", "NilCheckBeforeLengthCheck")[0].Line, 10);
}

// A parenthesised expression is a node of its own kind, and the rules test the kind of the direct
// operand. So `(3)` is no literal, `(-1)` is no negation and `(s)` is not the same value as `s`.
TEST(ComparisonRules, ParenthesesAreNotSeenThrough) {
  ParsedSources src({{"a.go",
                      "package p\n"
                      "\n"
                      "var b = []bool{\n"
                      "\t(len(s)) < 1,\n"
                      "\tlen(s) < (1),\n"
                      "\t(3) == n,\n"
                      "\tn > -(1),\n"
                      "\tn > (-1),\n"
                      "\t(len(s) == 0) && s != nil,\n"
                      "\tlen(s) == 0 && (s != nil),\n"
                      "\tlen(s) == 0 && (s) != nil,\n"
                      "}\n"}});
  // All four rules run over the whole source, so a line written with one rule in mind must stay
  // silent under the other three too.
  for (auto rule : {"LenCapComparison", "PreventYodaConditions", "ReverseLoopCondition", "NilCheckBeforeLengthCheck"}) {
    EXPECT_TRUE(src.Lint("a.go", rule).empty()) << rule;
  }
}

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
