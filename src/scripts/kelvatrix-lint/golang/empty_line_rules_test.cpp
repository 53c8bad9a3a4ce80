/*
 * Lints small Go sources with the empty-line rules and the assignment line-break rule, and
 * compares the findings with an expected list whose order counts. Five tests are tables of cases
 * handed to RunCases, which parses each source as a.go and runs the one rule the case names. The
 * numbers in the comments beside the source strings count the Go lines from 1 and are the ones the
 * expectations use. The last test builds a Program by hand and calls lint directly, so that two
 * rules run together and the reported file names are compared too.
 */
#include "scripts/kelvatrix-lint/golang/rule_test_support.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

using testing::Finding;
using testing::ParsedSources;

// These texts are compared in full with what the rules report, so a new wording in a rule has to
// be repeated here, down to the full stop that only the third one has.
const std::string kRemove = "Remove this empty line";
const std::string kAdd = "Add empty line before this statement";
const std::string kNoNewLine = "There should be no new line after assignment operators.";

// Gives each listed line the same message and keeps the order and repeats of the list, so At({5,
// 8, 5, 8}, kRemove) makes four findings.
std::vector<Finding> At(std::initializer_list<Int> lines, const std::string& message) {
  std::vector<Finding> out;
  for (Int l : lines) out.push_back({l, message});
  return out;
}

// An empty want is a real expectation: the rule must stay silent on that source.
struct Case {
  std::string name, rule, source;
  std::vector<Finding> want;
};

// Each case is parsed afresh, so a.go of one case has no effect on the next.
void RunCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    ParsedSources src({{"a.go", c.source}});
    // The vectors must agree in order and in number of repeats. A mismatch prints the case name
    // and the loop goes on, so one run shows all failing cases.
    EXPECT_EQ(src.Lint("a.go", c.rule), c.want) << c.name;
  }
}

TEST(EmptyLineRules, EmptyLinesInBlocks) {
  RunCases({
      {"empty line after the opening brace", "EmptyLines",
       "package p\n"
       "\n"
       "func f() {\n"     // 3
       "\n"               // 4
       "\tprintln()\n"    // 5
       "}\n",
       At({4}, kRemove)},
      {"a comment line after the opening brace", "EmptyLines",
       "package p\n"
       "\n"
       "func f() {\n"
       "\t// Why.\n"
       "\n"
       "\tprintln()\n"
       "}\n",
       {}},
      {"empty line before the closing brace", "EmptyLines",
       "package p\n"
       "\n"
       "func f() {\n"     // 3
       "\tprintln()\n"    // 4
       "\n"               // 5
       "}\n",
       At({5}, kRemove)},
      {"a comment just above the closing brace", "EmptyLines",
       "package p\n"
       "\n"
       "func f() {\n"
       "\tprintln()\n"
       "\n"
       "\t// Done.\n"
       "}\n",
       {}},
      {"an empty block over three lines", "EmptyLines",
       "package p\n"
       "\n"
       "func f() {\n"     // 3
       "\n"               // 4
       "}\n",
       At({4}, kRemove)},
      {"blocks on one line and without empty lines", "EmptyLines",
       "package p\n"
       "\n"
       "func f() { println() }\n"
       "\n"
       "func g() {\n"
       "\tif true {\n"
       "\t\tprintln()\n"
       "\t}\n"
       "}\n",
       {}},
      {"empty line between an assignment of err and its check", "EmptyLines",
       "package p\n"
       "\n"
       "func f() (err error) {\n"     // 3
       "\terr = g()\n"                // 4
       "\n"                           // 5
       "\tif err != nil {\n"          // 6
       "\t\treturn err\n"
       "\t}\n"
       "\tx, err := h()\n"            // 9
       "\n"                           // 10
       "\tif y := 1; err == nil {\n"  // 11
       "\t\tprintln(x, y)\n"
       "\t}\n"
       "\tvar err2, err = h()\n"      // 14
       "\n"                           // 15
       "\tif err != nil {\n"          // 16
       "\t\tprintln(err2)\n"
       "\t}\n"
       "\tother := g()\n"             // 19
       "\n"
       "\tif err != nil {\n"
       "\t\tprintln(other)\n"
       "\t}\n"
       "\terr = g()\n"                // 24
       "\n"
       "\tif err != other {\n"
       "\t}\n"
       "\treturn\n"
       "}\n"
       "\n"
       "func g() error { return nil }\n"
       "\n"
       "func h() (int, error) { return 0, nil }\n",
       At({5, 10, 15}, kRemove)},
      {"the same pair in a case clause", "EmptyLines",
       "package p\n"
       "\n"
       "func f(err error, v int) {\n"
       "\tswitch v {\n"
       "\tcase 1:\n"
       "\t\terr = nil\n"
       "\n"
       "\t\tif err != nil {\n"
       "\t\t}\n"
       "\t}\n"
       "}\n",
       {}},
  });
}

TEST(EmptyLineRules, EmptyLinesInClauses) {
  RunCases({
      {"switch body: reported by the block and by the clause check", "EmptyLines",
       "package p\n"
       "\n"
       "func f(v int) {\n"    // 3
       "\tswitch v {\n"       // 4
       "\n"                   // 5
       "\tcase 1:\n"          // 6
       "\t\tprintln()\n"      // 7
       "\n"                   // 8
       "\t}\n"                // 9
       "}\n",
       At({5, 8, 5, 8}, kRemove)},  // the switch first, then its body
      {"empty lines after the colon and before the next case", "EmptyLines",
       "package p\n"
       "\n"
       "func f(v int) {\n"    // 3
       "\tswitch {\n"         // 4
       "\tcase v > 1:\n"      // 5
       "\n"                   // 6
       "\t\tprintln()\n"      // 7
       "\n"                   // 8
       "\tcase v > 2:\n"      // 9
       "\n"                   // 10
       "\tdefault:\n"         // 11
       "\t\tprintln()\n"      // 12
       "\n"                   // 13
       "\t\t// Next.\n"       // 14
       "\tcase v > 3:\n"      // 15
       "\t}\n"
       "}\n",
       At({6, 8, 10}, kRemove)},
      {"select clauses", "EmptyLines",
       "package p\n"
       "\n"
       "func f(c chan int) {\n"   // 3
       "\tselect {\n"             // 4
       "\tcase <-c:\n"            // 5
       "\n"                       // 6
       "\t\tprintln()\n"          // 7
       "\tdefault:\n"             // 8
       "\t}\n"
       "}\n",
       At({6}, kRemove)},
      {"a type switch has only its block checked", "EmptyLines",
       "package p\n"
       "\n"
       "func f(v any) {\n"        // 3
       "\tswitch v.(type) {\n"    // 4
       "\n"                       // 5
       "\tcase int:\n"            // 6
       "\n"                       // 7
       "\t\tprintln()\n"          // 8
       "\t}\n"
       "}\n",
       At({5}, kRemove)},
  });
}

// Composite literals and calls follow the same pattern as blocks: the empty line right after the
// brace or parenthesis is reported (4 and 9). A plain line break there is fine, and so is a
// comment as the first line.
TEST(EmptyLineRules, EmptyLinesAfterOpeningBraceOrParenthesis) {
  RunCases({
      {"literal and call opened by an empty line", "EmptyLines",
       "package p\n"
       "\n"
       "var x = []int{\n"         // 3
       "\n"                       // 4
       "\t1,\n"
       "}\n"
       "\n"
       "var y = f(\n"             // 8
       "\n"                       // 9
       "\t1,\n"
       ")\n"
       "\n"
       "func f(int) int { return 0 }\n",
       At({4, 9}, kRemove)},
      {"first element and argument on the next line", "EmptyLines",
       "package p\n"
       "\n"
       "var x = []int{\n"
       "\t1,\n"
       "}\n"
       "\n"
       "var y = f(\n"
       "\t1,\n"
       ")\n"
       "\n"
       "var z = f(\n"
       "\t// The one.\n"
       "\t1,\n"
       ")\n"
       "\n"
       "func f(int) int { return 0 }\n",
       {}},
  });
}

TEST(EmptyLineRules, EmptyLineBeforeSomeStatements) {
  RunCases({
      {"return directly below a statement", "EmptyLineBeforeSomeStatements",
       "package p\n"
       "\n"
       "func f() int {\n"     // 3
       "\tprintln()\n"        // 4
       "\treturn 1\n"         // 5
       "}\n",
       At({5}, kAdd)},
      {"a comment above the return: reported at the comment", "EmptyLineBeforeSomeStatements",
       "package p\n"
       "\n"
       "func f() int {\n"     // 3
       "\tprintln()\n"        // 4
       "\t// One.\n"          // 5
       "\t// Two.\n"          // 6
       "\treturn 1\n"         // 7
       "}\n",
       At({5}, kAdd)},
      {"first statement, after an empty line, after a trailing comment", "EmptyLineBeforeSomeStatements",
       "package p\n"
       "\n"
       "func f() int {\n"
       "\treturn 1\n"
       "}\n"
       "\n"
       "func g() int {\n"
       "\tprintln()\n"
       "\n"
       "\treturn 1\n"
       "}\n"
       "\n"
       "func h() int {\n"
       "\tprintln() // Why.\n"
       "\treturn 1\n"
       "}\n"
       "\n"
       "func i() int { println(); return 1 }\n",
       {}},
      {"branch statements in loops and clauses", "EmptyLineBeforeSomeStatements",
       "package p\n"
       "\n"
       "func f(v int) {\n"        // 3
       "\tfor {\n"                // 4
       "\t\tprintln()\n"          // 5
       "\t\tbreak\n"              // 6
       "\t}\n"
       "\tswitch v {\n"           // 8
       "\tcase 1:\n"              // 9
       "\t\tfallthrough\n"        // 10
       "\tcase 2:\n"              // 11
       "\t\tprintln()\n"          // 12
       "\t\tfallthrough\n"        // 13
       "\tdefault:\n"
       "\t\tgoto end\n"
       "\t}\n"
       "end:\n"
       "\tfor {\n"
       "\t\tprintln()\n"          // 19
       "\t\tcontinue\n"           // 20
       "\t}\n"
       "}\n",
       {{6, kAdd}, {13, kAdd}, {20, kAdd}}},
  });
}

TEST(EmptyLineRules, NoNewLineAfterAssignOperator) {
  RunCases({
      {"value on the next line, nested assignment not checked", "NoNewLineAfterAssignOperator",
       "package p\n"
       "\n"
       "func f() {\n"             // 3
       "\tx :=\n"                 // 4
       "\t\tfunc() int {\n"       // 5
       "\t\t\ty :=\n"             // 6
       "\t\t\t\t1\n"              // 7
       "\t\t\treturn y\n"
       "\t\t}\n"
       "\tx +=\n"                 // 10
       "\t\t2\n"                  // 11
       "\tz := func() int {\n"    // 12
       "\t\tw :=\n"               // 13
       "\t\t\t3\n"                // 14
       "\t\treturn w\n"
       "\t}()\n"
       "\tprintln(x, z)\n"
       "}\n",
       {{5, kNoNewLine}, {11, kNoNewLine}, {14, kNoNewLine}}},
  });
}

TEST(EmptyLineRules, LineDirectivesMoveTheFindings) {
  osutils::testing::TemporaryDirectory tmp;
  language::golang::ast::testing::WriteTree(tmp.Path(), {{"a.go",
                                                          "package p\n"
                                                          "\n"
                                                          "//line other.go:40\n"
                                                          "func f() {\n"     // other.go:40
                                                          "\n"               // 41
                                                          "\tprintln()\n"    // 42
                                                          "\treturn\n"       // 43
                                                          "}\n"}});
  auto parsed = language::golang::ast::testing::BuildTreeHelper()->Parse({tmp / "a.go"});
  // Stops the test on a parse error, before the parsed files go into the program.
  ASSERT_EQ(parsed.Err, nullptr);
  Program program;
  program.Packages.push_back(language::golang::ast::LoadedPackage{"p", "p", true, true, {}, parsed.Files, {}});
  program.Linted = 1;
  // Both rules share one run, so the directive is seen to apply to each of them: the first finds
  // the empty line, the second the return directly below println().
  const std::array<RuleEntry, 2> table{testing::RuleNamed("EmptyLines"), testing::RuleNamed("EmptyLineBeforeSomeStatements")};
  LintResult r = lint(program, table, {});
  ASSERT_EQ(r.Err, nullptr);
  // The directive gives a relative name, which is expected to resolve against the directory of
  // a.go. The file other.go is not written at all.
  std::string other = tmp / "other.go";
  EXPECT_EQ(r.Problems, (std::vector<problem::Problem>{{other, 41, kRemove}, {other, 43, kAdd}}));
}

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
