/*
 * Runs the documentation rules over small Go sources held in strings and compares the findings, in
 * the order they are reported, with the expected lines and message. Each source goes into a
 * ParsedSources, Lint runs one named rule on one file of it, and At builds the expected list from
 * line numbers. Line numbers count from 1 at the package clause, so an edit to a source shifts the
 * expectations below it. The last test differs: it runs staticcheck on a fixture and requires the
 * rule to report at least the same lines.
 */
#include "scripts/kelvatrix-lint/golang/rule_test_support.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

using testing::Finding;
using testing::ParsedSources;

// The messages are compared in full, so a change of wording in a rule has to be repeated here.
const std::string kDocumented = "This declaration should be documented";
const std::string kStartWithName = "The documentation of a declaration should start with the name of the declaration.";
const std::string kSingleSentence = "The first line in a documentation string should consist of a single sentence";
const std::string kInterface = "Methods that are exported in interfaces should be documented.";

// Keeps the given order and does not sort, so a list passed here also fixes the order in which the
// rule must report.
std::vector<Finding> At(std::initializer_list<Int> lines, const std::string& message) {
  std::vector<Finding> out;
  for (Int l : lines) out.push_back({l, message});
  return out;
}

// The source mixes exported and unexported functions, test-like names with and without a receiver,
// and a type, so that each condition of the rule decides at least one line.
TEST(DocumentationRules, DeclarationDocumentation) {
  const std::string source =
      "package p\n"                   // 1
      "\n"                            // 2
      "func Exported() {}\n"          // 3
      "\n"                            // 4
      "func unexported() {}\n"        // 5
      "\n"                            // 6
      "// Documented is.\n"           // 7
      "func Documented() {}\n"        // 8
      "\n"                            // 9
      "func TestX() {}\n"             // 10
      "\n"                            // 11
      "func BenchmarkY() {}\n"        // 12
      "\n"                            // 13
      "type T struct{}\n"             // 14
      "\n"                            // 15
      "func (T) TestZ() {}\n"         // 16
      "\n"                            // 17
      "func (T) Method() {}\n";       // 18
  // The same text is stored under two names, so any difference between the results below comes
  // from the file name alone.
  ParsedSources src({{"a.go", source}, {"a_test.go", source}});
  EXPECT_EQ(src.Lint("a.go", "DeclarationDocumentation"), At({3, 10, 12, 16, 18}, kDocumented));
  EXPECT_EQ(src.Lint("a_test.go", "DeclarationDocumentation"), At({3, 16, 18}, kDocumented));
  Settings all;
  all.EnableDeclarationDocumentationOnUnexportedFunctions = true;
  EXPECT_EQ(src.Lint("a.go", "DeclarationDocumentation", all), At({3, 5, 10, 12, 16, 18}, kDocumented));
}

// Pairs accepted and rejected comments for each kind of declaration the rule gathers: functions,
// constants, variables, types and struct fields. It also holds the forms that are passed over,
// namely a spec with two names, a variable inside a function and a group of types.
TEST(DocumentationRules, DocumentationMustStartWithName) {
  ParsedSources src({{"a.go",
                      "package p\n"                           // 1
                      "\n"                                    // 2
                      "// Foo does.\n"                        // 3
                      "func Foo() {}\n"                       // 4
                      "\n"                                    // 5
                      "// Bar.\n"                             // 6 name and period
                      "func Bar() {}\n"                       // 7
                      "\n"                                    // 8
                      "// Baz, yes.\n"                        // 9
                      "func Baz() {}\n"                       // 10
                      "\n"                                    // 11
                      "// The Thing.\n"                       // 12
                      "func Thing() {}\n"                     // 13
                      "\n"                                    // 14
                      "/* Block does */\n"                    // 15
                      "func Block() {}\n"                     // 16
                      "\n"                                    // 17
                      "/*\n   Block2 does\n*/\n"              // 18-20
                      "func Block2() {}\n"                    // 21
                      "\n"                                    // 22
                      "//go:noinline\n"                       // 23 a directive
                      "func Directive() {}\n"                 // 24
                      "\n"                                    // 25
                      "const (\n"                             // 26
                      "\t// One is one.\n"                    // 27
                      "\tOne = 1\n"                           // 28
                      "\t// two is wrong.\n"                  // 29
                      "\tTwo = 2\n"                           // 30
                      "\t// Pair is not checked.\n"           // 31
                      "\tA, B = 1, 2\n"                       // 32
                      ")\n"                                   // 33
                      "\n"                                    // 34
                      "// Single is alone.\n"                 // 35
                      "var Single = 1\n"                      // 36
                      "\n"                                    // 37
                      "// wrong var\n"                        // 38
                      "var Other = 2\n"                       // 39
                      "\n"                                    // 40
                      "// S is a struct.\n"                   // 41
                      "type S struct {\n"                     // 42
                      "\t// field of S\n"                     // 43
                      "\tField int\n"                         // 44
                      "\t// Right is right.\n"                // 45
                      "\tRight int\n"                         // 46
                      "}\n"                                   // 47
                      "\n"                                    // 48
                      "func f() {\n"                          // 49
                      "\t// not checked\n"                    // 50
                      "\tvar inner = 1\n"                     // 51
                      "\t_ = inner\n"                         // 52
                      "\t// checked\n"                        // 53
                      "\ttype Local int\n"                    // 54
                      "}\n"                                   // 55
                      "\n"                                    // 56
                      "// Grouped types are not checked.\n"   // 57
                      "type (\n"                              // 58
                      "\tU int\n"                             // 59
                      "\tV int\n"                             // 60
                      ")\n"}});                               // 61
  // The file's constants and variables are checked at its root, before the walk goes down.
  EXPECT_EQ(src.Lint("a.go", "DocumentationMustStartWithName"), At({29, 38, 6, 9, 12, 43, 53}, kStartWithName));
}

// Each function here isolates one reason for a finding or for silence: an abbreviation, a second
// sentence, a second comment line, a wrong first word, an invalid byte, or a lower-case start.
TEST(DocumentationRules, DocumentationNewLines) {
  // Delta loses "i.e.", "etc." and "resp." before matching, which leaves only its final period.
  // Gamma passes because its second sentence is in the second comment of the group, and only the
  // first is read. The byte in Zeta's comment is not valid UTF-8; the text still starts with the
  // name, and the period after that byte must still be seen as the end of a sentence.
  ParsedSources src({{"a.go",
                      "package p\n"                                         // 1
                      "\n"                                                  // 2
                      "// Alpha does this, e.g. That is fine.\n"            // 3
                      "func Alpha() {}\n"                                   // 4
                      "\n"                                                  // 5
                      "// Beta does this. Then that.\n"                     // 6
                      "func Beta() {}\n"                                    // 7
                      "\n"                                                  // 8
                      "// Gamma does this.\n"                               // 9
                      "// Then that on the next line.\n"                    // 10
                      "func Gamma() {}\n"                                   // 11
                      "\n"                                                  // 12
                      "// Delta does i.e. Nothing, etc. Or resp. More.\n"   // 13
                      "func Delta() {}\n"                                   // 14
                      "\n"                                                  // 15
                      "// The Eps does this. Then that.\n"                  // 16 not starting with the name
                      "func Eps() {}\n"                                     // 17
                      "\n"                                                  // 18
                      "// Zeta\xe9. Bar is read as Go reads it.\n"          // 19
                      "func Zeta() {}\n"                                    // 20
                      "\n"                                                  // 21
                      "// Eta does this. then that.\n"                      // 22
                      "func Eta() {}\n"}});                                 // 23
  EXPECT_EQ(src.Lint("a.go", "DocumentationNewLines"), At({6, 19}, kSingleSentence));
}

// Mainly pins the early stop: what a method reports depends on the entries above it in the same
// interface.
TEST(DocumentationRules, InterfaceMethods) {
  // In I, A is documented, B is reported, and c ends the walk before D. In J the embedded
  // fmt.Stringer has no name and ends it before E; in K the lower-case f does so before G. The
  // interface in h's parameter list shows that the rule is not tied to type declarations.
  ParsedSources src({{"a.go",
                      "package p\n"                     // 1
                      "\n"                              // 2
                      "import \"fmt\"\n"                // 3
                      "\n"                              // 4
                      "// I has methods.\n"             // 5
                      "type I interface {\n"            // 6
                      "\t// A is documented.\n"         // 7
                      "\tA()\n"                         // 8
                      "\tB()\n"                         // 9
                      "\tc()\n"                         // 10 the stop
                      "\tD()\n"                         // 11
                      "}\n"                             // 12
                      "\n"                              // 13
                      "// J embeds first.\n"            // 14
                      "type J interface {\n"            // 15
                      "\tfmt.Stringer\n"                // 16
                      "\tE()\n"                         // 17
                      "}\n"                             // 18
                      "\n"                              // 19
                      "// K starts unexported.\n"       // 20
                      "type K interface {\n"            // 21
                      "\tf()\n"                         // 22
                      "\tG()\n"                         // 23
                      "}\n"                             // 24
                      "\n"                              // 25
                      "func h(x interface {\n"          // 26
                      "\tH()\n"                         // 27
                      "}) {}\n"}});                     // 28
  EXPECT_EQ(src.Lint("a.go", "InterfaceMethods"), At({9, 27}, kInterface));
}

// staticcheck's checks of documentation that starts with the name: each of
// its findings is one of the rule's.
TEST(DocumentationRules, DocumentationMustStartWithNameCoversStaticcheck) {
  using osutils::testing::RunShell;
  using osutils::testing::ShellQuote;
  // The fixture directory serves as a GOPATH, with the package in src/docs below it.
  const std::string gopath = std::string(KVX_SOURCE_DIR) + "/tests/fixtures/golang-lint/docs";
  // Module mode is off and inherited GOFLAGS are cleared, so the package is resolved through this
  // GOPATH whatever the caller's environment holds. Error output is merged into the result so that
  // a failed run shows up among the lines parsed below.
  auto out = RunShell("cd " + ShellQuote(gopath + "/src/docs") + " && GO111MODULE=off GOFLAGS= GOPATH=" +
                      ShellQuote(gopath) + " GOCACHE=" + ShellQuote(kvxGoBuildCache()) +
                      " " + ShellQuote(std::string(kvxGoToolsBin()) + "/staticcheck") + " -checks ST1020,ST1021,ST1022 . 2>&1");
  std::set<Int> theirs;
  // Captures the line number; the column is matched but dropped. The pattern accepts only docs.go
  // and the three requested checks.
  const std::regex finding(R"(^docs\.go:(\d+):\d+: .*\((ST102[012])\)$)");
  std::istringstream lines(out.Output);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    // A line of any other form, such as a shell or build error, stops the test here and is
    // printed, instead of being taken for an absence of findings.
    ASSERT_TRUE(std::regex_match(line, m, finding)) << line;
    theirs.insert(std::stoll(m[1]));
  }
  // With an empty set the comparison at the end would pass without testing anything, so a minimum
  // number of distinct lines is required.
  ASSERT_GE(theirs.size(), 5u) << out.Output;

  // Binary mode keeps the bytes as they are on disk, so both tools see the same text and the same
  // line numbers.
  std::ifstream in(gopath + "/src/docs/docs.go", std::ios::binary);
  std::stringstream source;
  source << in.rdbuf();
  ParsedSources src({{"docs.go", source.str()}});
  // Sets of lines are enough, since only coverage matters and the messages of the two tools
  // differ.
  std::set<Int> ours;
  for (const auto& f : src.Lint("docs.go", "DocumentationMustStartWithName")) ours.insert(f.Line);
  // The check goes one way: the rule may report lines that staticcheck accepts, but not the
  // reverse.
  for (Int line : theirs) EXPECT_TRUE(ours.count(line)) << "staticcheck reports line " << line;
}

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
