/*
 * Takes a Java fixture through the whole path from translation to generated tests: the symbols of
 * the fixtures directory are built first, then the single symbol of Calc.java is handed to the
 * solver-backed analysis, which must give two tests and no problem in either stage.
 */
#include <gtest/gtest.h>

#include "language/java/symbol/translation_test_support.h"
#include "symbolicexecution/analysis_test_support.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT

// The translated max, explored with the real solver, takes both of its branches.
TEST(JavaAnalyze, MaxGetsTwoTests) {
  TemporaryDirectory cache;
  const std::string fixtures = std::string(KVX_SOURCE_DIR) + "/tests/fixtures/javatranslate/";
  auto analyze = ContextFor(fixtures, cache.Path());
  auto context = TranspilationContextForSymbols(analyze);
  auto r = Symbols(&context, true);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(ProblemTexts(r.Result->Problems), std::vector<std::string>{});
  const auto& symbols = r.Result->Files.at("com/acme/Calc.java")->Symbols;
  // Has to end the test on a mismatch, because the next line reads the first symbol without a
  // check of its own.
  ASSERT_EQ(symbols.size(), 1u);
  auto symbol = symbols[0];
  symbol->File->Language = symbolicexecution::testing::kTestLanguage.String();
  symbolicexecution::testing::RegisterTestAdapter();
  auto workspace = analyze->Workspace;
  symbolicexecution::testing::SetTestTimeLimits(*workspace->Project->Configuration);
  symbolicexecution::Context ctx{task::Background(), workspace, symbol, nullptr};
  auto out = symbolicexecution::testing::AnalyzeTimed(ctx);
  ASSERT_EQ(out.Err, nullptr) << out.Err->Text();
  ASSERT_TRUE(out.Result);
  EXPECT_EQ(out.Result->Tests.size(), 2u);
  for (const auto& p : out.Result->Problems) ADD_FAILURE() << p->Text();
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
