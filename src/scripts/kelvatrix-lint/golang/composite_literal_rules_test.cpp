/*
 * Checks which composite literals the formatting rule reports and on which line, mostly by linting
 * one shared Go source in two ways. Loaded as a project, the source has type facts, and the rule
 * can tell structs, maps and slices apart. Merely parsed, it has none, and literals with a written
 * type go unchecked. Both tests compare complete lists of findings, so they also pin down which
 * literals must stay unreported. The last test runs the entries of `rules()` one at a time over a
 * file whose types are partly unknown.
 */
#include "scripts/kelvatrix-lint/golang/loaded_project_test_support.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

using testing::Finding;
using testing::LoadedProject;
using testing::ParsedSources;

// The expected messages are spelled out here because the rule keeps its own copies in an unnamed
// namespace. A change of wording has to be made in both places.
const std::string kMultiLine =
    "Composite literals must be defined in multiple lines where brackets cannot share the same line as one of the "
    "member declarations. Also, each element value must be named";
// Expected only for a struct whose one field is embedded, such as `single`, and only when its
// literal spans several lines.
const std::string kSingleEmbedded =
    "Single embedded composite literals can be either defined in one line or in multiple lines where brackets "
    "cannot share the same line as one of the member declarations";
const std::string kNamed = "Composite literal elements must be named";

// The numbers at the right count the lines of the Go source, and the expected findings refer to
// them. A line added in the middle shifts the later expectations of both tests that lint this
// source, so new cases are easiest to add at the end.
const std::string kLiterals =
    "package lit\n"                              // 1
    "\n"                                         // 2
    "type pair struct {\n"                       // 3
    "\tA int\n"                                  // 4
    "\tB int\n"                                  // 5
    "}\n"                                        // 6
    "\n"                                         // 7
    "var oneLine = pair{A: 1, B: 2}\n"           // 8 keyed, one line
    "\n"                                         // 9
    "var multi = pair{\n"                        // 10
    "\tA: 1,\n"                                  // 11
    "\tB: 2,\n"                                  // 12
    "}\n"                                        // 13
    "\n"                                         // 14
    "var firstOnBrace = pair{A: 1,\n"            // 15
    "\tB: 2,\n"                                  // 16
    "}\n"                                        // 17
    "\n"                                         // 18
    "var lastOnBrace = pair{\n"                  // 19
    "\tA: 1,\n"                                  // 20
    "\tB: 2}\n"                                  // 21
    "\n"                                         // 22
    "var slice = []int{1, 2, 3}\n"               // 23
    "\n"                                         // 24
    "var array = [2]int{1, 2}\n"                 // 25
    "\n"                                         // 26
    "var pairs = []pair{{A: 1, B: 2}}\n"         // 27 the untyped element
    "\n"                                         // 28
    "var mapped = map[string]int{\"a\": 1}\n"    // 29
    "\n"                                         // 30
    "var positional = pair{\n"                   // 31
    "\t1,\n"                                     // 32
    "\t2,\n"                                     // 33
    "}\n"                                        // 34
    "\n"                                         // 35
    "var one = 1\n"                              // 36
    "\n"                                         // 37
    "func two() int { return 2 }\n"              // 38
    "\n"                                         // 39
    "var identifiers = pair{\n"                  // 40
    "\tone,\n"                                   // 41
    "\ttwo(),\n"                                 // 42
    "}\n"                                        // 43
    "\n"                                         // 44
    "type name string\n"                         // 45
    "\n"                                         // 46
    "type single struct{ name }\n"               // 47
    "\n"                                         // 48
    "type pointer struct{ *name }\n"             // 49
    "\n"                                         // 50
    "type basic struct{ int }\n"                 // 51
    "\n"                                         // 52
    "var singleLine = single{\"x\"}\n"           // 53
    "\n"                                         // 54
    "var singleLines = single{\n"                // 55
    "\t\"x\",\n"                                 // 56
    "}\n"                                        // 57
    "\n"                                         // 58
    "var singleOnBrace = single{\"x\",\n"        // 59
    "}\n"                                        // 60
    "\n"                                         // 61
    "var singleEmpty = single{\n"                // 62
    "}\n"                                        // 63
    "\n"                                         // 64
    "var others = []any{pointer{nil}, basic{1}, &pair{}}\n"  // 65
    "\n"                                         // 66
    "func take(p pair) {}\n"                     // 67
    "\n"                                         // 68
    "func calls() {\n"                           // 69
    "\ttake(pair{\n"                             // 70
    "\t\tA: 1,\n"                                // 71
    "\t})\n"                                     // 72
    "\ttake(pair{\n"                             // 73
    "\t\tA: 1,\n"                                // 74
    "\t},\n"                                     // 75
    "\t)\n"                                      // 76
    "\ttake(\n"                                  // 77
    "\t\tpair{\n"                                // 78
    "\t\t\tA: 1,\n"                              // 79
    "\t\t},\n"                                   // 80
    "\t)\n"                                      // 81
    "}\n"                                        // 82
    "\n"                                         // 83
    "var ends = pair{\n"                         // 84
    "\tA: two() +\n"                            // 85
    "\t\t1}\n";                                   // 86 a field ending on the brace line

TEST(CompositeLiteralRules, FormattingOfCompositeLiterals) {
  LoadedProject project({{"lit/lit.go", kLiterals}}, "lit");
  std::vector<Finding> want{
      {8, kMultiLine},        // a keyed literal on one line, at its brace
      {15, kMultiLine},       // the first field on the brace line
      {21, kMultiLine},       // the last field on the brace line
      {27, kMultiLine},       // an untyped element on one line inside a typed slice
      {29, kMultiLine},       // a map on one line
      {32, kNamed},           // positional values of a struct
      {33, kNamed},
      {59, kSingleEmbedded},  // the single embedded element on the brace line
      {75, kMultiLine},       // a literal argument closing apart from the call
      {86, kMultiLine},       // reported at the field's end
  };
  // Order and number are compared too, so an additional finding on one of the passing lines fails
  // the test.
  EXPECT_EQ(project.Lint("lit/lit.go", "FormattingOfCompositeLiterals"), want);
}

TEST(CompositeLiteralRules, TypedLiteralsWithoutTypeFactsAreSkipped) {
  // A parsed file has no type facts: only the literal without a written type is checked.
  ParsedSources src({{"a.go", kLiterals}});
  EXPECT_EQ(src.Lint("a.go", "FormattingOfCompositeLiterals"),
            (std::vector<Finding>{{27, kMultiLine}, {75, kMultiLine}}));
}

// Files that type checking knows little of: a file importing "C" (faked, so C
// types are invalid), an empty import declaration and a function without a body.
TEST(LayoutRules, FilesWithoutTypesGetNoTypedFindingAndNoCrash) {
  // `C.struct_pt{x: 1, y: 2}` has the keyed one-line shape that is reported for an ordinary
  // struct. With an invalid type the rule finds no underlying type and returns before it looks at
  // the layout.
  LoadedProject project({{"cg/c.go",
                          "// Package cg uses C.\n"                      // 1
                          "package cg\n"                                 // 2
                          "\n"                                           // 3
                          "// struct pt { int x; int y; };\n"            // 4
                          "import \"C\"\n"                               // 5
                          "\n"                                           // 6
                          "import ()\n"                                  // 7
                          "\n"                                           // 8
                          "var P = C.struct_pt{x: 1, y: 2}\n"            // 9
                          "\n"                                           // 10
                          "// NoBody is implemented elsewhere.\n"        // 11
                          "func NoBody(a, b int) int\n"}},               // 12
                        "cg");
  Settings settings;
  settings.ConfigurationRootPackage = "cg";
  // Each rule gets a run of its own through a span of one entry, so a failure can be tied to a
  // rule by name.
  for (const auto& entry : rules()) {
    LintResult r;
    // An exception ends the test here, since `r` would hold no result to look at; the softer
    // checks below let the loop go on to the next rule.
    ASSERT_NO_THROW(r = lint(project.Prog(), std::span<const RuleEntry>(&entry, 1), settings)) << entry.Name;
    EXPECT_EQ(r.Err, nullptr) << entry.Name;
    if (entry.Name == "FormattingOfCompositeLiterals" || entry.Name == "ThreeImportGroups") {
      // The message is built only when the check fails, which means that there is a first problem
      // to read.
      EXPECT_TRUE(r.Problems.empty()) << entry.Name << ": " << r.Problems.front().Message;
    }
  }
}

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
