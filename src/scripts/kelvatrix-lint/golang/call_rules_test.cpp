// The call rules on parsed sources without type facts, where the fixtures of
// rule_fixtures_test.cpp cannot show it: positions across lines, and the rule
// that needs types.

#include "scripts/kelvatrix-lint/golang/rule_test_support.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

using testing::Finding;
using testing::ParsedSources;

TEST(CallRules, ReportAtTheirNamedPositions) {
  ParsedSources src({{"a.go",
                      "package p\n"                    // 1
                      "\n"                             // 2
                      "func f(s string) {\n"           // 3
                      "\t_ = fmt.\n"                   // 4 the call's position: its qualifier
                      "\t\tErrorf(\"x\")\n"            // 5
                      "\t_ = regexp.MustCompile(\n"    // 6
                      "\t\t\"x\")\n"                   // 7 the literal
                      "\tg(s,\n"                       // 8
                      "\t\t(s))\n"                     // 9 the argument
                      "\t(println)(\"x\")\n"           // 10 not the identifier itself
                      "\tprintln(\n"                   // 11 the function
                      "\t\t\"x\")\n"                   // 12
                      "}\n"}});
  EXPECT_EQ(src.Lint("a.go", "ErrorsCreation"),
            (std::vector<Finding>{
                {4, "`fmt.Errorf` should be replaced with `errors.New` if only 1 argument is given."}}));
  EXPECT_EQ(src.Lint("a.go", "RegexShouldUseARawStringLiteral"),
            (std::vector<Finding>{{7, "Use a raw string literal for regular expression patterns"}}));
  EXPECT_EQ(src.Lint("a.go", "UnnecessaryParenthesis"), (std::vector<Finding>{{9, "Parenthesis is unnecessary`"}}));
  EXPECT_EQ(src.Lint("a.go", "PrintAndPrintlnAreForDebuggingOnly"),
            (std::vector<Finding>{{11, "Do not use `print` or `println` calls as they are debugging functions"}}));
}

TEST(CallRules, CallsInsideCallsAreLeftAloneByTheRulesThatStopThere) {
  ParsedSources src({{"a.go",
                      "package p\n"                                       // 1
                      "\n"                                                // 2
                      "func f() {\n"                                      // 3
                      "\tgo func() { fmt.Printf(\"x\"); println() }()\n"  // 4 in a literal that is called
                      "\tdefer g(func() { _ = make(map[int]int) })\n"     // 5 in a literal passed to a call
                      "\t_ = T{F: func() { fmt.Sprintf(\"y\") }}\n"       // 6 in a literal outside calls
                      "\t_ = make([]int)\n"                               // 7 no length: still one argument
                      "}\n"}});
  EXPECT_EQ(src.Lint("a.go", "MarkUnnecessaryPrintfs").size(), 1u);
  EXPECT_EQ(src.Lint("a.go", "MarkUnnecessaryPrintfs")[0].Line, 6);
  EXPECT_TRUE(src.Lint("a.go", "PrintAndPrintlnAreForDebuggingOnly").empty());
  const std::string make = "Unnecessary use of `make(T)` since the object can be initialized using a composite literal";
  EXPECT_EQ(src.Lint("a.go", "UnnecessaryMakes"), (std::vector<Finding>{{7, make}}));
}

// A re-parsed file (a cgo source) has no type facts: the error type cannot be
// seen, so nothing is reported.
TEST(CallRules, NoAssertNilForErrorsNeedsTypeFacts) {
  ParsedSources src({{"a.go",
                      "package p\n"
                      "\n"
                      "func f(t T, err error) {\n"
                      "\tassert.Nil(t, err)\n"
                      "\tassert.Nilf(t, err, \"x\")\n"
                      "}\n"}});
  EXPECT_TRUE(src.Lint("a.go", "NoAssertNilForErrors").empty());
}

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
