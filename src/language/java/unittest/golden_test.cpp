// The test files the writer gives for the fixture classes, byte for byte; the javac
// and JUnit runs of junit_run_test.cpp compile and run the same files.

#include <gtest/gtest.h>

#include "language/java/unittest/golden_cases.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::unittest {
namespace {

using namespace testing;

TEST(JavaTestGoldens, MatchByteForByte) {
  for (const auto& golden : GoldenFiles()) {
    SCOPED_TRACE(golden.Name);
    ASSERT_EQ(golden.Err, nullptr) << ErrText(golden.Err);
    ExpectGoldenFile(GoldenPath(golden.Name), golden.Source);
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest
