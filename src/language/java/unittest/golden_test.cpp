// The test files the writer gives for the fixture classes, byte for byte; the javac
// and JUnit runs of junit_run_test.cpp compile and run the same files.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "language/java/unittest/golden_cases.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::unittest {
namespace {

using namespace testing;

TEST(JavaTestGoldens, MatchByteForByte) {
  for (const auto& golden : GoldenFiles()) {
    SCOPED_TRACE(golden.Name);
    ASSERT_EQ(golden.Err, nullptr) << ErrText(golden.Err);
    const std::string file = GoldenPath(golden.Name);
    if (std::getenv("KELVATRIX_UPDATE_GOLDEN")) {
      std::ofstream(file, std::ios::binary) << golden.Source;
      continue;
    }
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in.good()) << file;
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(golden.Source, want.str()) << file;
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest
