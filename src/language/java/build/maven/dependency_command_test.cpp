/*
 * Drives the Maven runner with a small shell script in place of mvn. The script keeps its run
 * count on disk, which lets the tests choose the attempt that succeeds and check how many were
 * made. Covered are the retry and its waits, a failure that is not retried, and the three ways to
 * pass an environment.
 */
#include "language/java/build/maven/dependency_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::build::maven {
namespace {

// A stand-in for mvn that counts its runs in a file beside it and fails with
// `failure` (printed in Maven 3.8's colours) until run `succeedOn`.
std::string StandIn(const osutils::testing::TemporaryDirectory& dir, const std::string& failure, int succeedOn) {
  std::string script = dir / "mvn";
  // Each run is a new process, so the count has to live in a file; "$0" puts it beside the script.
  // The failure text is printf's format, which turns "\033" into a real escape character. With
  // succeedOn 3, runs 1 and 2 fail and run 3 reports its directory and variable.
  std::ofstream(script) << "#!/bin/sh\n"
                        << "n=$(cat \"$0.count\" 2>/dev/null || echo 0); n=$((n+1)); echo $n > \"$0.count\"\n"
                        << "if [ $n -lt " << succeedOn << " ]; then printf '" << failure << "\\n'; exit 1; fi\n"
                        << "echo \"[INFO] run $n in $(pwd) with '$KVX_PROBE'\"\n";
  ::chmod(script.c_str(), 0755);
  return script;
}

// The text keeps the newline that echo wrote, hence "1\n" for one run.
std::string Runs(const std::string& script) { return osutils::ReadFile(script + ".count").Bytes; }

TEST(MavenDependencyCommand, RetriesTrackingFileFailuresAfterTwoAndFourSeconds) {
  osutils::testing::TemporaryDirectory dir;
  std::string mvn = StandIn(dir, "[\\033[1;33mWARNING\\033[m] Failed to write tracking file /r/x.lastUpdated", 3);
  std::vector<std::chrono::milliseconds> waits;
  // The sleeper only records the waits, so the test does not spend six seconds sleeping.
  MavenCommandResult r = MavenDependencyCommand(dir.Path(), std::nullopt, {mvn, "dependency:tree"},
                                                [&](std::chrono::milliseconds wait) { waits.push_back(wait); });
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  // Only the third run's output is left; that of the two failures was overwritten.
  EXPECT_EQ(r.Output, "[INFO] run 3 in " + dir.Path() + " with ''\n");
  ASSERT_EQ(waits.size(), 2u);
  // The base delay doubles from 2 to 4 seconds, and the random extra stays below 100 ms each time.
  EXPECT_GE(waits[0], std::chrono::seconds(2));
  EXPECT_LT(waits[0], std::chrono::milliseconds(2100));
  EXPECT_GE(waits[1], std::chrono::seconds(4));
  EXPECT_LT(waits[1], std::chrono::milliseconds(4100));
}

TEST(MavenDependencyCommand, OtherFailuresRunOnceAndListEveryAttempt) {
  osutils::testing::TemporaryDirectory dir;
  std::string mvn = StandIn(dir, "[ERROR] Failed to execute goal", 9);
  // Success on run 9 is out of reach, but without the tracking file warning the first failure is
  // final.
  MavenCommandResult r = MavenDependencyCommand(dir.Path(), std::nullopt, {mvn});
  ASSERT_NE(r.Err, nullptr);
  EXPECT_EQ(Runs(mvn), "1\n");
  EXPECT_EQ(r.Output, "[ERROR] Failed to execute goal\n");
  EXPECT_TRUE(r.Err->Text().starts_with("All attempts fail:\n#1: Internal error: exit status 1")) << r.Err->Text();
  EXPECT_NE(r.Err->Text().find(dir.Path()), std::string::npos);
  EXPECT_NE(r.Err->Text().find("Failed to execute goal"), std::string::npos);
  EXPECT_EQ(r.Err->Text().find("#2"), std::string::npos);

}

TEST(MavenDependencyCommand, AnEnvironmentMapReplacesTheProcesssOwn) {
  osutils::testing::TemporaryDirectory dir;
  // The count starts at 1, so with 0 the script never fails.
  std::string mvn = StandIn(dir, "", 0);
  ::setenv("KVX_PROBE", "inherited", 1);
  EXPECT_NE(MavenDependencyCommand(dir.Path(), std::nullopt, {mvn}).Output.find("'inherited'"), std::string::npos);
  EXPECT_NE(MavenDependencyCommand(dir.Path(), std::map<std::string, std::string>{{"KVX_PROBE", "given"}}, {mvn})
                .Output.find("'given'"),
            std::string::npos);
  // The empty map hides the variable that is still set in this process.
  EXPECT_NE(MavenDependencyCommand(dir.Path(), std::map<std::string, std::string>{}, {mvn}).Output.find("''"),
            std::string::npos);
  ::unsetenv("KVX_PROBE");
}

}  // namespace
}  // namespace kelvatrix::language::java::build::maven
