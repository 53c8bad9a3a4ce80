/*
 * Tests the report parser on literal JSON and on a fixture, then the whole coverage run with a
 * shell script in place of bundler. The fixture class builds a small project in a temporary
 * directory and puts the script first on PATH. Run stores the exit code the script has to return
 * and starts the run, so one project can play both a tolerated and a fatal test failure.
 */
#include "language/ruby/execute/simplecov.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace kelvatrix::language::ruby::execute {
namespace {

namespace fs = std::filesystem;
using symbolicexecution::coverage::NodeCoverageTrue;
const std::string kFixtures = std::string(KVX_SOURCE_DIR) + "/tests/fixtures/simplecov/";

TEST(RubySimpleCov, Lines) {
  auto r = ParseSimpleCovFromJSON("/p/", R"({"coverage":{"/p/lib/a.rb":{"lines":[null,1,0]},"/q/b.rb":{"lines":[2]}}})");
  ASSERT_EQ(r.Err, nullptr);
  const auto& b = r.Data.Blocks();
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b.at("lib/a.rb:2:1-lib/a.rb:2:99999").Coverages.at(NodeCoverageTrue), 1u);
  EXPECT_EQ(b.at("lib/a.rb:3:1-lib/a.rb:3:99999").Coverages.at(NodeCoverageTrue), 0u);
  EXPECT_EQ(b.count("/q/b.rb:1:1-/q/b.rb:1:99999"), 1u);
  EXPECT_NE(ParseSimpleCovFromJSON("/p/", "{").Err, nullptr);
  EXPECT_NE(ParseSimpleCovFromJSON("/p/", R"({"coverage":[]})").Err, nullptr);
  EXPECT_NE(ParseSimpleCovFromJSONFile("/p/", kFixtures + "missing.json").Err, nullptr);
  auto f = ParseSimpleCovFromJSONFile("/tmp/rdfx/rb/", kFixtures + "coverage.json");
  ASSERT_EQ(f.Err, nullptr);
  EXPECT_EQ(f.Data.CoveredLines("lib/a.rb"),
            (std::map<int64_t, bool>{{1, true}, {2, true}, {3, false}, {5, true}}));
}

// A stand-in bundler on PATH (no gems can be installed here) that logs its
// arguments and runs the project's test with the real Ruby and SimpleCov.
class RubyCoverageRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kvx-ruby-" + std::to_string(getpid()));
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "p/lib");
    fs::create_directories(dir_ / "p/test");
    fs::copy_file(kFixtures + "a.rb", dir_ / "p/lib/a.rb");
    fs::copy_file(kFixtures + "a_test.rb", dir_ / "p/test/a_test.rb");
    // The script works with paths relative to the project directory, where calls.log and exit_code
    // live. Calls other than exec only log and succeed; exec runs the test file and then exits
    // with the stored code, whatever Ruby itself returned.
    std::ofstream(dir_ / "bin/bundle") << "#!/bin/sh\necho \"bundle $*\" >> calls.log\n"
                                          "if [ \"$1\" = exec ]; then ruby test/a_test.rb; exit $(cat exit_code); fi\n";
    // A file made by ofstream has no execute permission, and without it the script could not be
    // started as a command.
    fs::permissions(dir_ / "bin/bundle", fs::perms::owner_all);
    oldPath_ = getenv("PATH");
    // Putting the directory in front makes this bundle win over an installed one, while ruby is
    // still found through the old entries.
    setenv("PATH", ((dir_ / "bin").string() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    fs::remove_all(dir_);
  }
  SimpleCovResult Run(int exitCode) {
    std::ofstream(dir_ / "p/exit_code") << exitCode;
    return CoverageSimpleCov((dir_ / "p").string() + "/");
  }
  fs::path dir_;
  std::string oldPath_;
};

TEST_F(RubyCoverageRun, CommandsAndCoverage) {
  auto r = Run(1);  // failing tests after the report was written still give data
  // The streamed message is evaluated only when the assertion fails, so the null Err is not
  // dereferenced on success.
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text() << r.LogOutput;
  // Read before the second run, which appends its own calls to the same log.
  std::ifstream calls(dir_ / "p/calls.log");
  std::string log((std::istreambuf_iterator<char>(calls)), {});
  EXPECT_EQ(log, "bundle config set path vendor/bundle\nbundle install\nbundle exec rake test\n");
  EXPECT_NE(r.LogOutput.find("Coverage report generated"), std::string::npos);
  EXPECT_EQ(r.Data.CoveredLines("lib/a.rb"),
            (std::map<int64_t, bool>{{1, true}, {2, true}, {3, false}, {5, true}}));

  // The report is generated here as well, so the error shows that status 2 is not excused by a
  // report.
  auto bad = Run(2);
  ASSERT_NE(bad.Err, nullptr);
  EXPECT_NE(bad.Err->Text().find("exit status 2"), std::string::npos);
  EXPECT_NE(bad.LogOutput.find("Coverage report generated"), std::string::npos);
}

}  // namespace
}  // namespace kelvatrix::language::ruby::execute
