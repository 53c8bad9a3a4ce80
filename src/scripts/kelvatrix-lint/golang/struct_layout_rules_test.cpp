/*
 * Runs the two struct layout rules over small Go sources and compares their findings, each a line
 * and a message, with a full expected list. Structs that must pass stand beside those that must
 * fail, so an extra finding breaks a test as much as a lacking one. The number after each source
 * line is its line in the Go file; inserting a line shifts the expectations of everything below
 * it.
 */
#include "scripts/kelvatrix-lint/golang/rule_test_support.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

using testing::Finding;
using testing::ParsedSources;

// Spelled out again because the rule's own constant is local to its source file; a change of the
// wording has to be made in both places.
const std::string kEmbedded = "Embedded structs should be placed in the first group without any other normal fields.";

// Covers both ways to break the rule, a missing empty line after the embedded group and an
// embedded field below a named one, along with the effect of a finding on nested structs.
TEST(StructLayoutRules, EmbeddedStructsShouldBeFirstGroup) {
  ParsedSources src({{"a.go",
                      "package p\n"                       // 1
                      "\n"                                // 2
                      "type Good struct {\n"              // 3
                      "\tA\n"                             // 4
                      "\t*B\n"                            // 5
                      "\n"                                // 6
                      "\tC int\n"                         // 7
                      "}\n"                               // 8
                      "\n"                                // 9
                      "type NoEmptyLine struct {\n"       // 10
                      "\tA\n"                             // 11
                      "\tD int\n"                         // 12
                      "}\n"                               // 13
                      "\n"                                // 14
                      "type Documented struct {\n"        // 15
                      "\tA\n"                             // 16
                      "\t// E is documented.\n"           // 17
                      "\tE int\n"                         // 18
                      "}\n"                               // 19
                      "\n"                                // 20
                      "type DocumentedApart struct {\n"   // 21
                      "\tA\n"                             // 22
                      "\n"                                // 23
                      "\t// F is documented.\n"           // 24
                      "\tF int\n"                         // 25
                      "}\n"                               // 26
                      "\n"                                // 27
                      "type Below struct {\n"             // 28
                      "\tG int\n"                         // 29
                      "\tA\n"                             // 30
                      "}\n"                               // 31
                      "\n"                                // 32
                      "type Plain struct {\n"             // 33
                      "\tH int\n"                         // 34
                      "}\n"                               // 35
                      "\n"                                // 36
                      "type OnlyEmbedded struct {\n"      // 37
                      "\tA\n"                             // 38
                      "\t*B\n"                            // 39
                      "}\n"                               // 40
                      "\n"                                // 41
                      "type Outer struct {\n"             // 42
                      "\tI int\n"                         // 43
                      "\tA\n"                             // 44
                      "\tJ struct {\n"                    // 45
                      "\t\tK int\n"                       // 46
                      "\t\tA\n"                           // 47 not visited below a finding
                      "\t}\n"                             // 48
                      "}\n"                               // 49
                      "\n"                                // 50
                      "type Nested struct {\n"            // 51
                      "\tL struct {\n"                    // 52
                      "\t\tM int\n"                       // 53
                      "\t\tA\n"                           // 54
                      "\t}\n"                             // 55
                      "}\n"                               // 56
                      "\n"                                // 57
                      "type Empty struct{}\n"             // 58
                      "\n"                                // 59
                      "type A struct{}\n"                 // 60
                      "\n"                                // 61
                      "type B struct{}\n"}});             // 62
  std::vector<Finding> want{{11, kEmbedded}, {16, kEmbedded}, {30, kEmbedded}, {44, kEmbedded}, {54, kEmbedded}};
  EXPECT_EQ(src.Lint("a.go", "EmbeddedStructsShouldBeFirstGroup"), want);
}

TEST(StructLayoutRules, AttributeQuotes) {
  ParsedSources src({{"a.go",
                      "package p\n"                            // 1
                      "\n"                                     // 2
                      "type Tags struct {\n"                   // 3
                      "\tA int `json:\"a\"`\n"                 // 4
                      "\tB int \"json:\\\"b\\\"\"\n"           // 5
                      "\tC int\n"                              // 6
                      "\tD, E struct {\n"                      // 7
                      "\t\tF int \"inner\"\n"                  // 8
                      "\t} `json:\"d\"`\n"                     // 9
                      "}\n"}});
  const std::string message = "Use \"`\" quotes for defining field attributes, e.g. `json:\"nodeName\"`.";
  EXPECT_EQ(src.Lint("a.go", "AttributeQuotes"), (std::vector<Finding>{{5, message}, {8, message}}));
}

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
