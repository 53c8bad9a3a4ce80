/*
 * Lints small Go sources held in strings and compares the line and message of each finding with a
 * list. The two forbidden-package rules go through `LintAs`, which builds a one-package program by
 * hand so that a case can choose its package path; the package-name and temporary-directory rules
 * go through `ParsedSources`. The last test calls `lint` directly to see a rule's crash arrive in
 * the caller. Numbers trailing the source strings are the Go lines that the expected findings
 * name, so adding a line to a source shifts them.
 */
#include "model/errors/panic.h"
#include "scripts/kelvatrix-lint/golang/rule_test_support.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

using language::golang::ast::testing::BuildTreeHelper;
using language::golang::ast::testing::WriteTree;
using testing::Finding;
using testing::ParsedSources;

const std::string kRoot = "kelvatrix.example/proj";
const std::string kPath =
    "Use of \"path\" is forbidden, instead use \"filepath\" for OS-independent path functionality, and \"url\" for "
    "URI/URL handling";
const std::string kTesting = "Testing import used in a non-test file";
const std::string kDebug = "Do not use the \"debug\" package in production code";

// The findings of one rule on one file linted as a file of the package `pkgPath`.
std::vector<Finding> LintAs(const std::string& pkgPath, const std::string& name, const std::string& source,
                            std::string_view rule) {
  osutils::testing::TemporaryDirectory tmp;
  WriteTree(tmp.Path(), {{name, source}});
  auto parsed = BuildTreeHelper()->Parse({tmp / name});
  // EXPECT, not ASSERT: a failing ASSERT returns without a value, which does not compile in a
  // function that returns a vector.
  EXPECT_EQ(parsed.Err, nullptr);
  Program program;
  program.Packages.push_back(ast::LoadedPackage{pkgPath, "p", true, true, {}, parsed.Files, {}});
  program.Linted = 1;
  Settings settings;
  settings.ConfigurationRootPackage = kRoot;
  const RuleEntry entry = testing::RuleNamed(rule);
  // The span points at the local `entry`, which has to outlive the call. With a single rule the
  // pool is clamped to one worker.
  LintResult r = lint(program, std::span<const RuleEntry>(&entry, 1), settings);
  EXPECT_EQ(r.Err, nullptr);
  std::vector<Finding> out;
  for (const auto& p : r.Problems) out.push_back(Finding{p.Line, p.Message});
  return out;
}

TEST(ImportRules, ForbiddenPackages) {
  const std::string source =
      "package p\n"                  // 1
      "\n"                           // 2
      "import (\n"                   // 3
      "\t\"path\"\n"                 // 4
      "\t\"path/filepath\"\n"        // 5
      "\tpp \"path\"\n"              // 6
      ")\n";
  EXPECT_EQ(LintAs("p", "a.go", source, "ForbiddenPackages"), (std::vector<Finding>{{4, kPath}, {6, kPath}}));
  EXPECT_EQ(LintAs("p", "a_test.go", source, "ForbiddenPackages"), (std::vector<Finding>{{4, kPath}, {6, kPath}}));
}

TEST(ImportRules, ForbiddenTestingPackages) {
  const std::string source =
      "package p\n"                                   // 1
      "\n"                                            // 2
      "import (\n"                                    // 3
      "\t\"testing\"\n"                               // 4
      "\t\"net/http/httptest\"\n"                     // 5
      "\t\"testing/quick\"\n"                         // 6
      "\t\"kelvatrix.example/proj/kelvatrixtesting\"\n"  // 7
      "\t\"example.com/testingtools\"\n"              // 8
      "\tdbg \"kelvatrix.example/proj/debug\"\n"      // 9
      ")\n";
  const std::vector<Finding> all{{4, kTesting}, {6, kTesting}, {7, kTesting}, {9, kDebug}};
  struct Case {
    std::string pkg, file;
    std::vector<Finding> want;
  };
  const std::vector<Case> cases{
      {kRoot + "/app", "a.go", all},
      {kRoot + "/app", "a_test.go", {}},
      {kRoot + "/app", "a_testwrapper.go", {}},
      {kRoot + "/fixture", "a.go", {{9, kDebug}}},
      {kRoot + "/fixture/deep", "a.go", {{9, kDebug}}},
      {kRoot + "/fixtures", "a.go", all},
      {kRoot + "/kelvatrixtesting", "a.go", {}},
      {kRoot + "/testing/sub", "a.go", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LintAs(c.pkg, c.file, source, "ForbiddenTestingPackages"), c.want) << c.pkg << " " << c.file;
  }
}

TEST(ImportRules, PackageName) {
  ParsedSources src({{"a.go",
                      "package p\n"                  // 1
                      "\n"                           // 2
                      "import (\n"                   // 3
                      "\tUpper_case \"fmt\"\n"       // 4
                      "\tsnake_case \"os\"\n"        // 5
                      "\tÜber \"io\"\n"              // 6
                      "\tlower \"bufio\"\n"          // 7
                      "\t_ \"embed\"\n"              // 8
                      "\t. \"strings\"\n"            // 9
                      "\t\"bytes\"\n"                // 10
                      ")\n"}});
  const std::string upper = "A package name should contain only lower-case letters";
  const std::string underscore = "A package name should not contain underscores";
  EXPECT_EQ(src.Lint("a.go", "PackageName"),
            (std::vector<Finding>{{4, upper}, {4, underscore}, {5, underscore}, {6, upper}}));
}

TEST(ImportRules, TemporaryDirectoryInTestFile) {
  const std::string source =
      "package p\n"                              // 1
      "\n"                                       // 2
      "func f(t interface{ TempDir() string }) {\n"  // 3
      "\tos.MkdirTemp(\"\", \"x\")\n"            // 4
      "\tt.TempDir()\n"                          // 5
      "\tioutil.TempDir(\"\", \"x\")\n"          // 6
      "\tos.TempDir()\n"                         // 7
      "\tb.T().TempDir()\n"                      // 8
      "\tos.Mkdir(\"x\", 0)\n"                   // 9
      "}\n";
  // Both names hold the same source, so only the file name can account for the different results.
  ParsedSources src({{"a_test.go", source}, {"a.go", source}});
  const std::string message =
      "Use `kelvatrixtesting.TemporaryDirectory` to create temporary directories inside test files.";
  EXPECT_EQ(src.Lint("a_test.go", "TemporaryDirectoryInTestFile"),
            (std::vector<Finding>{{4, message}, {5, message}, {6, message}}));
  EXPECT_TRUE(src.Lint("a.go", "TemporaryDirectoryInTestFile").empty());
}

TEST(ImportRules, FileLevelRulesCrashBelowTheRoot) {
  ParsedSources src({{"a.go", "package p\n\nimport \"path\"\n"}});
  auto parsed = BuildTreeHelper()->Parse({src.Dir() + "/a.go"});
  ASSERT_EQ(parsed.Err, nullptr);
  Program program;
  program.Packages.push_back(ast::LoadedPackage{"p", "p", true, true, {}, parsed.Files, {}});
  program.Linted = 1;
  const std::array<RuleEntry, 2> below{
      RuleEntry{"ForbiddenPackages",
                [](const Pass& pass, const ast::Node& node) {
                  // True for the file node lets the walk go on without showing that node to the
                  // rule, which then meets a lower node first.
                  return node.Is(ast::NodeKind::File) || ForbiddenPackages(pass, node);
                }},
      RuleEntry{"ForbiddenTestingPackages", [](const Pass& pass, const ast::Node& node) {
                  return node.Is(ast::NodeKind::File) || ForbiddenTestingPackages(pass, node);
                }}};
  // One run per rule: `lint` rethrows only the first crash it finds, so in a joint run a second
  // rule that did not crash would go unnoticed.
  for (const auto& entry : below) {
    EXPECT_THROW(lint(program, std::span<const RuleEntry>(&entry, 1), {}), Panic) << entry.Name;
  }
}

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
