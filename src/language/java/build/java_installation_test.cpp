/*
 * Checks the version lookup on made-up installation directories and the environment on real JDKs.
 * The lookup goes by directory names alone, so empty directories are enough for the first test.
 * The second links two JDKs of the machine into the same layout, compares the variables and then
 * runs the tools with them.
 */
#include "language/java/build/java_installation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "executil/run.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::build {
namespace {

namespace fs = std::filesystem;

TEST(JavaInstallation, FindsTheExactOrTheHighestMatchingVersion) {
  osutils::testing::TemporaryDirectory dir;
  for (const char* v : {"java@17.0.2", "java@17.0.9", "java@8", "java@11.0.1", "java@21.0.1.5"})
    fs::create_directories(dir / v);
  std::ofstream(dir / "java@18") << "";  // a file, not an installation
  struct Case {
    const char* version;
    const char* found;
  } cases[] = {
      {"17", "java@17.0.9"}, {"17.0", "java@17.0.9"}, {"17.0.2", "java@17.0.2"}, {"1.8", "java@8"},
      {"8", "java@8"},       {"11", "java@11.0.1"},   {"21.0.1", "java@21.0.1.5"},
  };
  // "17.0.2", "8" and "1.8" (cut to "8") hit a directory by name; the other requests go through
  // the scan.
  for (const auto& c : cases) {
    InstalledJavaResult r = findInstalledJavaVersionOnInstallPath(dir.Path(), c.version);
    // The message is evaluated only when the assertion fails, so Err is not null where its text is
    // read.
    ASSERT_EQ(r.Err, nullptr) << c.version << ": " << r.Err->Text();
    EXPECT_EQ(r.Path, dir / c.found) << c.version;
  }
  // "18" exists only as a file, "17.1" does not match 17.0.x, and "9" has no entry.
  for (const char* missing : {"18", "17.1", "9"}) {
    InstalledJavaResult r = findInstalledJavaVersionOnInstallPath(dir.Path(), missing);
    ASSERT_NE(r.Err, nullptr) << missing;
    EXPECT_TRUE(ContainsError(r.Err, ErrJavaInstallationForVersionNotFound)) << r.Err->Text();
  }
  // No directory has this name, so the request itself gets parsed and fails there.
  EXPECT_TRUE(ContainsError(findInstalledJavaVersionOnInstallPath(dir.Path(), "seventeen").Err, ErrMalformedData));
  EXPECT_NE(findInstalledJavaVersionOnInstallPath(dir / "none", "17").Err, nullptr);
  // A "java@" name that is no version fails the lookup (an exact hit still works).
  fs::create_directories(dir / "java@latest");
  // "17" has no directory of its own, so the scan runs and meets "java@latest", although 17.0.9
  // would match.
  EXPECT_TRUE(ContainsError(findInstalledJavaVersionOnInstallPath(dir.Path(), "17").Err, ErrMalformedData));
  EXPECT_EQ(findInstalledJavaVersionOnInstallPath(dir.Path(), "17.0.9").Err, nullptr);
}

// Finds java through PATH and javac through JAVA_HOME, so one run covers both variables. The
// output is combined because "java -version" prints to standard error. EXPECT is used since
// gtest's ASSERT macros cannot stand in a function that returns a value.
std::string JavaVersionUnder(const std::map<std::string, std::string>& env) {
  executil::Command cmd;
  cmd.Cmd = {"sh", "-c", "java -version && \"$JAVA_HOME/bin/javac\" -version"};
  cmd.Env = env;
  cmd.CombineOutput = true;
  executil::RunResult r = executil::Run(cmd);
  EXPECT_EQ(r.Err, nullptr) << (r.Result ? r.Result->StdOut : "");
  return r.Result ? r.Result->StdOut : "";
}

// The machine's JDK 17 and a second JDK, laid out as an installation directory.
TEST(JavaInstallation, TheEnvironmentRunsTheChosenJDK) {
  const std::string jdk17 = "/usr/lib/jvm/java-17-openjdk-amd64";
  const std::string jdk25 = "/usr/lib/jvm/temurin-25-jdk-amd64";
  if (!fs::exists(jdk25 + "/bin/java") || !fs::exists(jdk17 + "/bin/javac")) GTEST_SKIP() << "needs two JDKs";
  osutils::testing::TemporaryDirectory dir;
  // The lookup sees these names only; the linked JDK's own patch level may differ.
  fs::create_directories(dir / "java@17.0.21");
  fs::create_directories(dir / "java@25.0.3");
  fs::create_directory_symlink(jdk17, dir / "java@17.0.21/java");
  fs::create_directory_symlink(jdk25, dir / "java@25.0.3/java");

  JavaEnvironmentResult r = JavaEnvironmentForVersion(dir.Path(), "25");
  ASSERT_EQ(r.Err, nullptr);
  std::string home = dir / "java@25.0.3/java";
  EXPECT_EQ(r.Environment, (std::map<std::string, std::string>{
                               {"PATH", home + "/bin:" + std::getenv("PATH")},
                               {"JAVA_BINDIR", home + "/bin"},
                               {"JAVA_HOME", home},
                               {"JAVA_ROOT", home},
                               {"JDK_HOME", home},
                               {"JRE_HOME", home},
                           }));
  std::string out = JavaVersionUnder(r.Environment);
  EXPECT_NE(out.find("version \"25"), std::string::npos) << out;
  EXPECT_NE(out.find("javac 25"), std::string::npos) << out;

  // The same request path with the other major version shows that the output follows the chosen
  // directory and not the machine's default java.
  r = JavaEnvironmentForVersion(dir.Path(), "17");
  ASSERT_EQ(r.Err, nullptr);
  out = JavaVersionUnder(r.Environment);
  EXPECT_NE(out.find("version \"17"), std::string::npos) << out;
  EXPECT_NE(out.find("javac 17"), std::string::npos) << out;

  // Neither 17.0.21 nor 25.0.3 matches.
  EXPECT_TRUE(ContainsError(JavaEnvironmentForVersion(dir.Path(), "21").Err, ErrJavaInstallationForVersionNotFound));
}

}  // namespace
}  // namespace kelvatrix::language::java::build
