// Converts the OpenJDK 17 sources of java.base that scripts/setup installs: java/util
// in every run, the whole module with KELVATRIX_JAVA_CORPUS set. Every file converts
// without problems except those listed, with the construct refused, in
// testdata/java_base_expected_failures.txt. Expression kinds whose conversion does not
// exist yet are counted apart and not held against a file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "language/java/ast/treesitter/compilation_unit.h"
#include "language/java/ast/treesitter/errors.h"
#include "language/java/ast/treesitter/transpile_test_support.h"
#include "language/java/ast/treesitter/transpiler.h"
#include "model/errors/internal_error.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "task/large_stack_thread.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

constexpr const char* kSourceZip = "/usr/lib/jvm/openjdk-17/lib/src.zip";

/// The expected failures: a path below java.base and the construct, tab-separated.
std::map<std::string, std::string> ExpectedFailures() {
  std::map<std::string, std::string> out;
  std::ifstream in(std::string(kvxSourceDir()) + "/src/language/java/ast/treesitter/testdata/java_base_expected_failures.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto tab = line.find('\t');
    out[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
  }
  return out;
}

void ConvertCorpus(const std::string& pattern) {
  ASSERT_EQ(access(kSourceZip, R_OK), 0) << kSourceZip << " is missing: run scripts/setup";
  osutils::testing::TemporaryDirectory dir;
  auto unzip = osutils::testing::RunShell("unzip -q -o " + std::string(kSourceZip) + " '" + pattern + "' -d '" +
                                          dir.Path() + "'");
  ASSERT_EQ(unzip.Status, 0) << unzip.Output;
  const std::string root = dir / "java.base";
  const auto expected = ExpectedFailures();
  int files = 0, clean = 0;
  std::set<std::string> failedAsExpected;
  kelvatrix::Error err;
  // Long string concatenations nest deeply: convert on a stack as large as analysis has.
  task::LargeStackThread worker([&] { err = osutils::Walk(root, [&](const std::string& path, bool isDir,
                                                 const kelvatrix::Error& e) -> kelvatrix::Error {
    if (e) return e;
    if (isDir || path.size() < 5 || path.compare(path.size() - 5, 5, ".java") != 0) return nullptr;
    ++files;
    const std::string rel = path.substr(root.size() + 1);
    CompilationUnitResult r = ParseFileAsCompilationUnit(path);
    if (r.Err) {
      ADD_FAILURE() << rel << ": " << r.Err->Text();
      return nullptr;
    }
    const std::vector<kelvatrix::Error>& refused = r.Problems;
    if (refused.empty()) ++clean;
    auto it = expected.find(rel);
    if (refused.empty()) return nullptr;
    if (it != expected.end()) {
      failedAsExpected.insert(rel);
      return nullptr;
    }
    ADD_FAILURE() << rel << ": " << transpiletest::ProblemTexts(refused)[0] << " (" << refused.size()
                  << " problems)";
    return nullptr;
  }); });
  worker.Join();
  EXPECT_EQ(err, nullptr);
  EXPECT_GT(files, 0);
  for (const auto& [rel, construct] : expected) {
    if (rel.rfind(pattern.substr(std::string("java.base/").size(), pattern.size() - 11), 0) != 0) continue;
    EXPECT_TRUE(failedAsExpected.count(rel)) << rel << " is listed (" << construct << ") but converts";
  }
  std::cout << files << " files, " << clean << " without any problem\n";
}

TEST(JavaTranspileCorpus, ConvertsJavaUtil) { ConvertCorpus("java.base/java/util/*"); }

TEST(JavaTranspileCorpus, ConvertsJavaBase) {
  if (!std::getenv("KELVATRIX_JAVA_CORPUS")) GTEST_SKIP() << "set KELVATRIX_JAVA_CORPUS=1";
  ConvertCorpus("java.base/*");
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
