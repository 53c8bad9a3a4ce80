#include "language/java/build/format_check.h"

#include <gtest/gtest.h>

#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::build {
namespace {

constexpr const char* kPlugin =
    "<plugin><groupId>io.spring.javaformat</groupId><artifactId>spring-javaformat-maven-plugin</artifactId>";

// Only a build that runs the check is named, with the command that formats for it.
TEST(FormatCheckNote, NamesTheCheckTheBuildDeclares) {
  struct Case {
    const char* file;
    std::string text;
    std::string wanted;  // a part of the note; empty for none
  } cases[] = {
      {"pom.xml", std::string(kPlugin) + "<executions><execution><goals><goal>validate</goal></goals></execution>"
                  "</executions></plugin>", "\"mvn spring-javaformat:apply\""},
      // Declared for formatting by hand only: nothing checks.
      {"pom.xml", std::string(kPlugin) + "</plugin><plugin><goals><goal>validate</goal></goals></plugin>", ""},
      {"pom.xml", "<project><build><plugins></plugins></build></project>", ""},
      {"build.gradle", "plugins { id 'io.spring.javaformat' version '0.0.43' }", "\"gradle format\""},
      {"build.gradle.kts", "plugins { java }", ""},
  };
  for (const auto& c : cases) {
    osutils::testing::TemporaryDirectory dir;
    ASSERT_EQ(osutils::WriteFileAtomically(dir / c.file, c.text, 0644), nullptr);
    std::string note = FormatCheckNote(dir.Path());
    if (c.wanted.empty()) {
      EXPECT_EQ(note, "") << c.text;
    } else {
      EXPECT_NE(note.find(c.wanted), std::string::npos) << note;
    }
  }
  osutils::testing::TemporaryDirectory empty;
  EXPECT_EQ(FormatCheckNote(empty.Path()), "");
}

}  // namespace
}  // namespace kelvatrix::language::java::build
