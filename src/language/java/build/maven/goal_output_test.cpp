/*
 * Runs the extraction over one fixed log of two modules and compares the complete returned text,
 * header lines included, so that a lost, added or reordered line fails.
 */
#include "language/java/build/maven/goal_output.h"

#include <gtest/gtest.h>

namespace kelvatrix::language::java::build::maven {
namespace {

// One Maven start of three goals over two modules, as Maven 3.9 prints it (the older
// plugin name in the second module, colours on one header).
constexpr const char* kOutput =
    "[INFO] Scanning for projects...\n"
    "[INFO] ---------------------------< com.acme:a >----------------------------\n"
    "[INFO] --- dependency:3.6.1:list (default-cli) @ a ---\n"
    "[INFO] \n"
    "[INFO] The following files have been resolved:\n"
    "[INFO]    org.slf4j:slf4j-api:jar:2.0.17:compile\n"
    "[INFO] \n"
    "[INFO] --- dependency:3.6.1:tree (default-cli) @ a ---\n"
    "[INFO] com.acme:a:jar:1.0\n"
    "[INFO] \\- org.slf4j:slf4j-api:jar:2.0.17:compile\n"
    "[INFO] --- dependency:3.6.1:sources (default-cli) @ a ---\n"
    "[INFO] The following files have been resolved:\n"
    "[INFO]    org.slf4j:slf4j-api:jar:sources:2.0.17:compile\n"
    "[INFO] ---------------------------< com.acme:b >----------------------------\n"
    "\x1b[1m[INFO] --- maven-dependency-plugin:2.8:list (default-cli) @ b ---\x1b[0m\n"
    "[INFO]    junit:junit:jar:4.13.2:test\r\n"
    "[INFO] --- maven-dependency-plugin:2.8:listing (default-cli) @ b ---\n"
    "[INFO]    not:this:jar:1:compile\n"
    "[INFO] ------------------------------------------------------------------------\n"
    "[INFO] BUILD SUCCESS\n";

TEST(GoalOutput, TheLinesOfOneGoalInEveryModule) {
  // The second module's header comes back without its colour codes and the junit line without its
  // carriage return. The "listing" header shares its first four letters with the goal yet closes
  // the section, which keeps the not:this line out.
  EXPECT_EQ(goalOutput(kOutput, "list"),
            "[INFO] --- dependency:3.6.1:list (default-cli) @ a ---\n"
            "[INFO] \n"
            "[INFO] The following files have been resolved:\n"
            "[INFO]    org.slf4j:slf4j-api:jar:2.0.17:compile\n"
            "[INFO] \n"
            "[INFO] --- maven-dependency-plugin:2.8:list (default-cli) @ b ---\n"
            "[INFO]    junit:junit:jar:4.13.2:test\n");
  // Only module a ran this goal. Its section ends at the banner of module b, whose dashes begin
  // with the same "[INFO] ---" as a plugin header.
  EXPECT_EQ(goalOutput(kOutput, "sources"),
            "[INFO] --- dependency:3.6.1:sources (default-cli) @ a ---\n"
            "[INFO] The following files have been resolved:\n"
            "[INFO]    org.slf4j:slf4j-api:jar:sources:2.0.17:compile\n");
  // A goal that is not in the log and an empty log both give an empty string.
  EXPECT_EQ(goalOutput(kOutput, "resolve"), "");
  EXPECT_EQ(goalOutput("", "list"), "");
}

}  // namespace
}  // namespace kelvatrix::language::java::build::maven
