/*
 * Checks the allowed names directly, and the cleaning in death-test children, because it rewrites
 * the environment of its process and may end it. A child answers through its exit status: 0 when
 * the expected entries remain, 3 when they differ, and 1 when setting a variable fails.
 */
#include "cmd/kelvatrix-demo/whitelist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

std::vector<std::string> Environment() {
  std::vector<std::string> out;
  // The array pointer can be null once the environment is cleared, which gives an empty list.
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) out.emplace_back(*e);
  return out;
}

// Runs in the death-test child: sets up an environment, cleans it and ends with 0
// when exactly `want` is left (in order), else prints the difference and ends with 3.
void CheckWhitelist(const std::vector<std::pair<std::string, std::string>>& env, const std::vector<std::string>& want) {
  ::clearenv();
  for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
  whitelistEnvironmentVariables();
  std::vector<std::string> got = Environment();
  if (got == want) std::_Exit(0);
  for (const std::string& g : got) fprintf(stderr, "got %s\n", g.c_str());
  std::_Exit(3);
}

TEST(WhitelistTest, TableAndOptionVariables) {
  std::set<std::string> names = WhitelistedEnvironmentVariables();
  // The fixed table, PATH and the option variables add up to 59 only while no name occurs twice,
  // since the set merges duplicates. Adding a name means raising its count here.
  EXPECT_EQ(names.size(), 46u + 1u + 12u);
  EXPECT_TRUE(names.contains("KELVATRIX_JAVA_DEPENDENCIES_OUTSIDE_PROJECT"));
  EXPECT_TRUE(names.contains("KELVATRIX_PROGRESS_INTERVAL_MS"));
  EXPECT_TRUE(names.contains("PROGRAMFILES(X86)"));
  EXPECT_TRUE(names.contains("PATH"));
  EXPECT_TRUE(names.contains("KELVATRIX_LOG_DEBUG"));
  EXPECT_FALSE(names.contains("KELVATRIX_LOG_TRACE"));
}

TEST(WhitelistDeathTest, EdgeCases) {
  // In this style the child starts the test binary anew instead of continuing from a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CheckWhitelist({{"FOO", "1"}, {"HOME", "/home/u"}}, {"HOME=/home/u"}), ::testing::ExitedWithCode(0), "");
  // Names match as a whole and without regard to case: "path" survives with its spelling, while
  // TMPDIR is dropped although TMP is allowed.
  EXPECT_EXIT(CheckWhitelist({{"path", "/bin"}, {"Go111Module", "off"}, {"GOFLAGS", "-x"}, {"TMPDIR", "/t"},
                              {"XDG_CONFIG_HOME", "/c"}, {"GOOS", "linux"}, {"MAVEN_HOME", "/m"},
                              {"KELVATRIX_LOG_TRACE", "1"}, {"KELVATRIX_LOG_DEBUG", "1"}},
                             {"path=/bin", "Go111Module=off", "KELVATRIX_LOG_DEBUG=1"}),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(CheckWhitelist({{"HOME", "/a=b"}}, {"HOME=/a=b"}), ::testing::ExitedWithCode(0), "");
}

TEST(WhitelistDeathTest, FailingSetEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // HOME is allowed, so the failing setter is reached; were its error ignored, the child would end
  // with 0 and fail the test.
  EXPECT_EXIT(
      {
        ::clearenv();
        ::setenv("HOME", "/h", 1);
        whitelistEnvironmentVariables([](const std::string&, const std::string&) { return NewError("setenv: boom"); });
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "^Cannot set environment variable: setenv: boom$");
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
