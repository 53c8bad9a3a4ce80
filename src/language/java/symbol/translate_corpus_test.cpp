// Translates the OpenJDK 17 sources of java.base that scripts/setup installs, as a
// project of its own without dependencies and in stubbing mode: the package java/util
// in every run, the whole module with KELVATRIX_JAVA_CORPUS set; signatures only and
// with bodies. No run may crash or leak a scope level, and every problem belongs to
// its file; the problems are counted by their error and logged.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>

#include "language/java/symbol/declaration_test_support.h"
#include "model/analysis.h"
#include "task/large_stack_thread.h"

namespace kelvatrix::language::java::symbol {
namespace {

using namespace testing;  // NOLINT

constexpr const char* kSourceZip = "/usr/lib/jvm/openjdk-17/lib/src.zip";

// The error a problem is about: the first line of its text without severity and the
// "Internal error: " wrappers, up to the data.
std::string ErrorValue(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (line.starts_with("(")) line = line.substr(line.find(") ") + 2);
  for (const std::string wrapper = "Internal error: "; line.starts_with(wrapper);) line = line.substr(wrapper.size());
  return line.substr(0, line.find(':'));
}

// `patterns` are the zip entries to translate, `exclude` those to leave out.
void TranslateCorpus(const std::string& patterns, const std::string& exclude) {
  ASSERT_EQ(access(kSourceZip, R_OK), 0) << kSourceZip << " is missing: run scripts/setup";
  TemporaryDirectory dir;
  auto unzip = osutils::testing::RunShell("unzip -q -o " + std::string(kSourceZip) + " " + patterns + " " +
                                          (exclude.empty() ? "" : "-x '" + exclude + "' ") + "-d '" + dir.Path() + "'");
  const std::string& pattern = patterns;
  ASSERT_EQ(unzip.Status, 0) << unzip.Output;
  for (bool bodies : {false, true}) {
    SCOPED_TRACE(bodies ? "with bodies" : "signatures only");
    TemporaryDirectory cache;
    auto analyze = ContextFor(dir.Path() + "/java.base/", cache.Path());
    auto context = bodies ? TranspilationContextForSymbols(analyze) : TranspilationContextForSignatures(analyze);
    SymbolsWithDependenciesResult r;
    auto start = std::chrono::steady_clock::now();
    // Long string concatenations nest deeply: translate on a stack as large as analysis has.
    task::LargeStackThread worker(
        [&] { r = symbolsWithDependencies(context, {}, false, TranspilerModeStubbing, nullptr); });
    worker.Join();
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
    std::map<std::string, int> counts;
    for (const auto& problem : r.Problems) {
      const std::string text = problem->Text();
      EXPECT_EQ(text.find("recovered panic"), std::string::npos) << text.substr(0, 2000);
      EXPECT_EQ(text.find("scope leak"), std::string::npos) << text.substr(0, 2000);
      auto analysis = std::dynamic_pointer_cast<const model::AnalyzeProblem>(problem);
      EXPECT_TRUE(analysis && analysis->Origin.File) << "no file: " << text.substr(0, 2000);
      ++counts[ErrorValue(text)];
    }
    std::cout << pattern << (bodies ? " with bodies" : " signatures only") << ": " << r.Files.size() << " files, "
              << r.Problems.size() << " problems in " << seconds << " s\n";
    for (const auto& [error, count] : counts) std::cout << "  " << count << "\t" << error << "\n";
  }
}

// java/util with the classes every class and every enum extend.
TEST(JavaTranslateCorpus, TranslatesJavaUtil) {
  TranslateCorpus("'java.base/java/util/*' java.base/java/lang/Object.java java.base/java/lang/Enum.java",
                  "java.base/java/util/*/*");
}

TEST(JavaTranslateCorpus, TranslatesJavaBase) {
  if (!std::getenv("KELVATRIX_JAVA_CORPUS")) GTEST_SKIP() << "set KELVATRIX_JAVA_CORPUS=1";
  TranslateCorpus("'java.base/*'", "");
}

}  // namespace
}  // namespace kelvatrix::language::java::symbol
