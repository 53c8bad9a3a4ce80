// Reads the OpenJDK 17 sources that scripts/setup installs: java/util in every run,
// every file with KELVATRIX_JAVA_CORPUS set (about a minute).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "language/java/ast/treesitter/dump.h"
#include "language/java/ast/treesitter/parse.h"
#include "language/java/ast/treesitter/sexpression_test_support.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::ast::treesitter {
namespace {

constexpr const char* kSourceZip = "/usr/lib/jvm/openjdk-17/lib/src.zip";

// Unpacks the sources matching the pattern into a temporary directory, parses each and checks two
// things: no parse errors, and a typed tree whose S-expression equals the parser's own.
void ReadCorpus(const std::string& pattern) {
  ASSERT_EQ(access(kSourceZip, R_OK), 0) << kSourceZip << " is missing: run scripts/setup";
  osutils::testing::TemporaryDirectory dir;
  // The quotes keep the shell from expanding the pattern; unzip matches it itself, and its * also
  // crosses slashes, so subpackages are included.
  auto unzip = osutils::testing::RunShell("unzip -q -o " + std::string(kSourceZip) + " '" + pattern +
                                          "' -d '" + dir.Path() + "'");
  ASSERT_EQ(unzip.Status, 0) << unzip.Output;
  int files = 0;
  kelvatrix::Error err = osutils::Walk(dir.Path(), [&](const std::string& path, bool isDir,
                                                       const kelvatrix::Error& e) -> kelvatrix::Error {
    if (e) return e;
    // The length test keeps path.size() - 5 from wrapping, which would make compare throw.
    if (isDir || path.size() < 5 || path.compare(path.size() - 5, 5, ".java") != 0) return nullptr;
    ++files;
    ParseFileResult r = ParseFile(path);
    // Returning null after recording the failure lets the remaining files still be checked.
    if (r.Err) {
      ADD_FAILURE() << path << ": " << r.Err->Text();
      return nullptr;
    }
    EXPECT_TRUE(r.File->Errors.empty()) << path << ": " << r.File->Errors.size() << " errors, first "
                                        << r.File->Errors[0]->Type << " at row "
                                        << r.File->Errors[0]->Start.Row;
    EXPECT_EQ(SExpression(*r.File), ParserSExpression(r.File->Source)) << path;
    return nullptr;
  });
  EXPECT_EQ(err, nullptr);
  // A pattern that unpacks no Java file would otherwise pass without checking anything.
  EXPECT_GT(files, 0);
}

TEST(JavaGrammarCorpus, ReadsJavaUtil) { ReadCorpus("java.base/java/util/*"); }

TEST(JavaGrammarCorpus, ReadsEveryOpenJdkSource) {
  if (!std::getenv("KELVATRIX_JAVA_CORPUS")) GTEST_SKIP() << "set KELVATRIX_JAVA_CORPUS=1";
  ReadCorpus("*");
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::treesitter
