// The Spring Boot goldens against the real thing: javac compiles them with the shop
// project and the pinned "spring-boot" jars, and the JUnit 5 and JUnit 4 launchers
// start the WebMvcTest, DataJpaTest (on H2) and SpringBootTest contexts.

#include <gtest/gtest.h>

#include <filesystem>

#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::unittest {
namespace {

namespace fs = std::filesystem;
using osutils::testing::RunShell;

std::string ClassPath() {
  std::string out;
  // Spring's jars first: its hamcrest 2.2 stands before JUnit 4's hamcrest-core.
  for (const char* group : {"spring-boot", "common", "junit5", "junit4"}) {
    for (const auto& jar : fs::directory_iterator(fs::path(kvxJavaJarPath()) / group)) {
      std::string name = jar.path().filename().string();
      if (name.starts_with("junit-platform-console") || name.starts_with("hamcrest-core")) continue;
      out += ":" + jar.path().string();
    }
  }
  return out;
}

/// Compiles the shop and the goldens of one framework into `dir`/classes.
void Compile(const osutils::testing::TemporaryDirectory& dir, const std::string& framework) {
  const std::string testdata = std::string(KVX_SOURCE_DIR) + "/src/language/java/unittest/testdata";
  std::string sources;
  for (const auto& f : fs::recursive_directory_iterator(testdata + "/spring-shop/src/main/java")) {
    if (f.path().extension() == ".java") sources += " " + f.path().string();
  }
  for (const auto& f : fs::directory_iterator(testdata + "/goldens/spring")) {
    if (f.path().filename().string().ends_with(framework + "Test.java")) sources += " " + f.path().string();
  }
  // Spring reads handler parameter names from the class files, as its Maven plugin compiles them.
  auto compiled = RunShell("javac -nowarn -parameters -d " + (dir / "classes") + " -cp " + ClassPath().substr(1) + sources + " 2>&1");
  ASSERT_EQ(compiled.Status, 0) << compiled.Output;
}

const char* kClasses[] = {"com.shop.web.OrderController", "com.shop.service.OrderService", "com.shop.service.FooService",
                          "com.shop.data.FooRepository"};

// The tests pass, values the path does not know unexpected, but for the TRACE test,
// since a servlet answers TRACE itself with "message/http".
TEST(SpringRuns, JUnit5Contexts) {
  osutils::testing::TemporaryDirectory dir;
  Compile(dir, "JUnit5");
  std::string launcher;
  for (const auto& jar : fs::directory_iterator(fs::path(kvxJavaJarPath()) / "junit5")) {
    if (jar.path().filename().string().starts_with("junit-platform-console-standalone")) launcher = jar.path().string();
  }
  std::string select;
  for (const char* c : kClasses) select += std::string(" --select-class ") + c + "JUnit5Test";
  auto run = RunShell("java -jar " + launcher + " execute --disable-banner --details=tree --disable-ansi-colors -cp " +
                      (dir / "classes") + ClassPath() + select + " 2>&1");
  EXPECT_NE(run.Output.find("[        13 tests successful      ]"), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("[         1 tests failed          ]"), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("trace1() ✘ Content type expected:<application/json> but was:<message/http>"), std::string::npos)
      << run.Output;
}

TEST(SpringRuns, JUnit4Contexts) {
  osutils::testing::TemporaryDirectory dir;
  Compile(dir, "JUnit4");
  std::string classes;
  for (const char* c : kClasses) classes += std::string(" ") + c + "JUnit4Test";
  auto run = RunShell("java -cp " + (dir / "classes") + ClassPath() + " org.junit.runner.JUnitCore" + classes + " 2>&1");
  EXPECT_NE(run.Output.find("Tests run: 14,  Failures: 1"), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find(") trace1("), std::string::npos) << run.Output;
}

}  // namespace
}  // namespace kelvatrix::language::java::unittest
