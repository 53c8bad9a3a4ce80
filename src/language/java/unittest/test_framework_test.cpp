/*
 * Checks the text that the two JUnit frameworks generate, and that unknown framework names are
 * refused. Each table case builds a framework over a fresh configuration and a fake importer, asks
 * it for the method and then for the call, and compares the printed Java and the collected imports
 * with literals. The cases cross the framework with an exception that is absent, enforced or only
 * noted.
 */
#include "language/java/unittest/test_framework.h"

#include <gtest/gtest.h>

#include "language/java/ast/generator_test_support.h"
#include "language/java/unittest/unittest_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/test_generation.h"

namespace kelvatrix::language::java::unittest {
namespace {

namespace jt = ast::testing;

std::shared_ptr<frameworkCommons> Commons(const std::string& framework, jt::FakeImporter& importer,
                                          bool disableWhitelist = false) {
  auto c = std::make_shared<frameworkCommons>();
  // Works on a clone because the settings below would otherwise change the workspace's
  // configuration and leak into other cases.
  c->configuration = model::config::CloneStore(*testing::JavaWorkspace().Project->Configuration);
  c->configuration->Set("TestGeneration.TestFramework", model::TestFrameworkType{framework});
  if (disableWhitelist) c->configuration->Set("TestGeneration.DisableProblemWhitelist", true);
  // Only the address is kept, so the caller's importer has to live as long as the framework made
  // from these commons.
  c->importer = &importer;
  return c;
}

// Joins the imports with "; " and no leading separator, so a case can state them as one string.
std::string Imports(const jt::FakeImporter& importer) {
  std::string out;
  for (const auto& i : importer.Imports) out += (out.empty() ? "" : "; ") + i;
  return out;
}

// The whitelist pair for JUnit 5 shows the coupling of the two halves: with the same exception and
// thrown list, enforcing it removes the throws clause and wraps the call, while disabling the
// whitelist keeps the clause and comments the wrapper out.
TEST(TestFramework, MethodShellsAndExpectedExceptions) {
  struct Case {
    std::string name, framework, expected;
    std::vector<std::string> thrown;
    bool disableWhitelist;
    std::string method, call, imports;
  } cases[] = {
      {"JUnit 5 without exception", "JUnit5", "", {"java.io.IOException"}, false,
       "@Test\npublic void run1() throws java.io.IOException {}\n", "c.run();\n", "org.junit.jupiter.api.*"},
      {"JUnit 5 whitelisted", "JUnit5", "java.lang.IllegalArgumentException", {"java.lang.IllegalArgumentException"}, false,
       "@Test\npublic void run1() {}\n", "assertThrows(java.lang.IllegalArgumentException.class, () -> {\n\tc.run();\n});\n",
       "org.junit.jupiter.api.*; static org.junit.jupiter.api.Assertions.*"},
      {"JUnit 5 whitelist disabled", "JUnit5", "java.lang.IllegalArgumentException", {"java.lang.IllegalArgumentException"},
       true, "@Test\npublic void run1() throws java.lang.IllegalArgumentException {}\n",
       "// assertThrows(java.lang.IllegalArgumentException.class, () -> {\nc.run();\n// });\n",
       "org.junit.jupiter.api.*; static org.junit.jupiter.api.Assertions.*"},
      {"JUnit 5 not whitelisted still imports the assertions", "JUnit5", "NullPointerException", {}, false,
       "@Test\npublic void run1() {}\n", "// assertThrows(NullPointerException.class, () -> {\nc.run();\n// });\n",
       "org.junit.jupiter.api.*; static org.junit.jupiter.api.Assertions.*"},
      {"JUnit 4 whitelisted", "JUnit4", "java.lang.IllegalArgumentException", {"java.lang.IllegalArgumentException"}, false,
       "@Test(expected = java.lang.IllegalArgumentException.class)\npublic void run1() throws java.lang.IllegalArgumentException {}\n",
       "c.run();\n", "org.junit.*"},
      {"JUnit 4 not whitelisted", "JUnit4", "NullPointerException", {}, false,
       "@Test // (expected = NullPointerException.class)\npublic void run1() {}\n", "c.run();\n", "org.junit.*"},
      {"a thrown exception listed twice", "JUnit4", "", {"java.io.IOException", "java.io.IOException"}, false,
       "@Test\npublic void run1() throws java.io.IOException {}\n", "c.run();\n", "org.junit.*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new importer for each case keeps the imports of earlier cases out of the comparison.
    jt::FakeImporter importer;
    auto made = NewTestFramework(Commons(c.framework, importer, c.disableWhitelist));
    // Stops the test here because Framework is null after an error and the next lines dereference
    // it.
    ASSERT_EQ(made.Err, nullptr);
    // Neither framework reads the project test, so a default one is enough.
    model::ProjectTest test;
    auto [method, err] = made.Framework->TestMethod(test, "run1", c.expected, c.thrown);
    ASSERT_EQ(err, nullptr);
    EXPECT_EQ(jt::Print(method), c.method);
    auto call = jt::Call(jt::Var("c"), "run");
    EXPECT_EQ(jt::PrintAll(made.Framework->MethodCallWithException(call, c.expected)), c.call);
    // Compared last, since both TestMethod and MethodCallWithException may add imports: JUnit 5
    // adds the static one only in the second call, and only when an exception is expected.
    EXPECT_EQ(Imports(importer), c.imports);
  }
}

TEST(TestFramework, UnsupportedFramework) {
  // Covers an empty name, a name that neither class handles, and "junit5", which fails because the
  // comparison is case-sensitive.
  for (std::string framework : {"", "StandardLibrary", "junit5"}) {
    jt::FakeImporter importer;
    auto made = NewTestFramework(Commons(framework, importer));
    EXPECT_TRUE(ContainsError(made.Err, ErrUnsupportedTestFramework)) << framework;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest
