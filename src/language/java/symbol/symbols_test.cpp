/*
 * Translates the Java fixtures from source to symbol tree and checks the outcome twice: selected
 * nodes by direct comparison, the whole tree against a golden text. A second test has javac
 * compile the same fixtures, so that the translator is measured on valid Java. The tests share
 * only the fixture path and can run in any order.
 */
#include "language/java/symbol/symbols.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "language/java/symbol/translation_test_support.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT
using mast::MakeNode;
using mast::Ref;

const std::string kFixtures = std::string(KVX_SOURCE_DIR) + "/tests/fixtures/javatranslate";
const std::string kGolden = std::string(KVX_SOURCE_DIR) + "/tests/golden/javatranslate";

// A file that cannot be opened reads as empty, so a missing golden file shows up as a mismatch in
// ExpectGolden.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Compares with a golden file; KELVATRIX_UPDATE_GOLDEN=1 rewrites it instead.
void ExpectGolden(const std::string& name, const std::string& got) {
  std::string path = kGolden + "/" + name;
  // Only the variable's presence counts, so setting it to "0" rewrites the file as well.
  if (std::getenv("KELVATRIX_UPDATE_GOLDEN")) {
    (void)osutils::MakeDirectories(kGolden, 0750);
    // The stream is a temporary and closes at the end of this statement, so the comparison below
    // already reads the new content.
    std::ofstream(path, std::ios::binary) << got;
  }
  EXPECT_EQ(ReadFile(path), got) << "golden file " << path;
}

TEST(JavaSymbols, CalcTranslatesToClassWithMethodAndImplicitConstructor) {
  // Gives the workspace a cache of its own outside the fixture directory.
  TemporaryDirectory cache;
  auto context = TranspilationContextForSymbols(ContextFor(kFixtures + "/", cache.Path()));
  auto r = Symbols(&context, true);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_NE(r.Result, nullptr);
  EXPECT_EQ(ProblemTexts(r.Result->Problems), std::vector<std::string>{});

  // The enclosing packages com, com/acme's parent and java are gone.
  std::vector<std::string> packages;
  for (const auto& [path, package] : r.Result->Packages) packages.push_back(path);
  EXPECT_EQ(packages, (std::vector<std::string>{"com/acme", "java/lang"}));

  auto calc = FindClass(r.Result->Packages, "com/acme/Calc");
  ASSERT_TRUE(calc);
  ASSERT_TRUE(calc->Inherits);
  EXPECT_EQ(calc->Inherits->size(), 1u);
  EXPECT_EQ(calc->Inherits->front()->String(), "pointer(reference(java/lang/Object))");
  auto max = FindFunction(calc, "com/acme/Calc//max");
  ASSERT_TRUE(max);
  // FindFunction gets the part before the "!", while the stored name also carries a suffix. The
  // suffix is pinned here because a change to it would rename the function.
  EXPECT_EQ(max->Name, "com/acme/Calc//max!2ac0ebcb23011db97774191b8c6fdbe3");
  auto constructor = FindFunction(calc, "com/acme/Calc//Calc");
  ASSERT_TRUE(constructor);
  EXPECT_EQ(constructor->Name, "com/acme/Calc//Calc!d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(constructor->Modifier.value, 262180u);
  // The implicit constructor comes as a pair: this second function has the same suffix as
  // Calc//Calc but a different modifier.
  auto shadow = FindFunction(calc, "com/acme/Calc//@@constructor");
  ASSERT_TRUE(shadow);
  EXPECT_EQ(shadow->Name, "com/acme/Calc//@@constructor!d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(shadow->Modifier.value, 524320u);
  ExpectGolden("calc.txt", TextForm(r.Result->Packages));

  // max is the one symbol: the implicit constructor pair is no symbol.
  ASSERT_EQ(r.Result->Files.count("com/acme/Calc.java"), 1u);
  // `at` would throw for a missing file; the assertion above stops the test first with a readable
  // message.
  const auto& symbols = r.Result->Files.at("com/acme/Calc.java")->Symbols;
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0]->Symbol->Function->Name, max->Name);
}

TEST(JavaSymbols, FixturesCompileWithJavac) {
  TemporaryDirectory out;
  // Object belongs to the java.base module, so javac accepts a source for it only as a patch of
  // that module. Standard error is merged into the output, which the expectation prints on
  // failure.
  auto javac = osutils::testing::RunShell("cd " + osutils::testing::ShellQuote(kFixtures) +
                                          " && javac -d " + osutils::testing::ShellQuote(out.Path()) +
                                          " --patch-module java.base=. java/lang/Object.java com/acme/Calc.java 2>&1");
  EXPECT_EQ(javac.Status, 0) << javac.Output;
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
