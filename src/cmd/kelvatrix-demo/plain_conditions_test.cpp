// A branch on a plain boolean (`else if (start)`, a variable rather than a comparison)
// is followed both ways: in a loop whose false side only a second word takes, the
// written tests take both sides, and the log's claim that every branch is covered
// holds. The sides the tests take are counted by running them, with the real go and
// javac and JUnit, against a copy of the code that records the value of the condition.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cmd/kelvatrix-demo/program_test.h"
#include "cmd/kelvatrix-demo/written_go_tests_test_support.h"
#include "osutils/files.h"

namespace kelvatrix::cmd::kelvatrix_demo {
namespace {

using namespace testing;

// Counts the words of `s`; `start` is false only after a letter, so only the second
// letter of a word takes the false side of `else if (start)`.
const std::string kGoWords =
    "package words\n\n// Count counts the words of s.\nfunc Count(s string) int {\n\tn := 0\n\tstart := true\n"
    "\tfor i := 0; i < len(s); i++ {\n\t\tif s[i] == ' ' {\n\t\t\tstart = true\n\t\t} else if CONDITION {\n"
    "\t\t\tn++\n\t\t\tstart = false\n\t\t}\n\t}\n\treturn n\n}\n";
const std::string kGoSides =
    "package words\n\nimport \"os\"\n\n// seen records each value of the condition in the file sides.\n"
    "func seen(b bool) bool {\n\tf, err := os.OpenFile(\"sides\", os.O_APPEND|os.O_CREATE|os.O_WRONLY, 0o644)\n"
    "\tif err == nil {\n\t\tif b {\n\t\t\tf.WriteString(\"T\")\n\t\t} else {\n\t\t\tf.WriteString(\"F\")\n\t\t}\n"
    "\t\tf.Close()\n\t}\n\treturn b\n}\n";
const std::string kJavaWords =
    "package com.acme;\n\npublic class Words {\n  public static int count(String s) {\n    if (s == null) {\n"
    "      return -1;\n    }\n    int n = 0;\n    boolean start = true;\n    for (int i = 0; i < s.length(); i++) {\n"
    "      char c = s.charAt(i);\n      if (c == ' ') {\n        start = true;\n      } else if (CONDITION) {\n"
    "        n++;\n        start = false;\n      }\n    }\n    return n;\n  }\n}\n";
const std::string kJavaSides =
    "package com.acme;\n\nimport java.io.FileWriter;\nimport java.io.IOException;\n\nclass Sides {\n"
    "  static boolean seen(boolean b) {\n    try (FileWriter w = new FileWriter(\"sides\", true)) {\n"
    "      w.write(b ? \"T\" : \"F\");\n    } catch (IOException e) {\n      throw new RuntimeException(e);\n    }\n"
    "    return b;\n  }\n}\n";

std::string WithCondition(std::string source, const std::string& condition) {
  source.replace(source.find("CONDITION"), 9, condition);
  return source;
}

class PlainConditions : public ProgramTest {
 protected:
  TemporaryDirectory project;
};

TEST_F(PlainConditions, TheGoTestsTakeBothSidesOfAnElseIfOnABoolean) {
  const std::string dir = project / "src/words";
  WriteFiles(project.Path(), {{"src/words/words.go", WithCondition(kGoWords, "start")}});
  ProgramRun r = Run({"--verbose"}, {"GO111MODULE=off", "GOPATH=" + project.Path()}, project.Path());
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_NE(r.Stderr.find("words/Count: every statement and branch is covered, so "), std::string::npos) << r.Stderr;
  ASSERT_TRUE(std::filesystem::exists(dir + "/words_kelvatrix_test.go")) << r.Stderr;

  WriteFiles(project.Path(),
             {{"src/words/words.go", WithCondition(kGoWords, "seen(start)")}, {"src/words/sides.go", kGoSides}});
  auto test = RunShell("cd " + dir + " && " + GoEnvironment(project.Path()) + " go test -count=1 . 2>&1");
  EXPECT_EQ(test.Status, 0) << test.Output;
  const std::string sides = osutils::ReadFile(dir + "/sides").Bytes;
  EXPECT_NE(sides.find('T'), std::string::npos) << sides;
  EXPECT_NE(sides.find('F'), std::string::npos) << sides << "\n" << osutils::ReadFile(dir + "/words_kelvatrix_test.go").Bytes;
}

TEST_F(PlainConditions, TheJUnitTestsTakeBothSidesOfAnElseIfOnABoolean) {
  const std::string sources = project / "src/main/java/com/acme";
  WriteFiles(sources, {{"Words.java", WithCondition(kJavaWords, "start")}});
  ProgramRun r = Run({"--verbose"}, {"KELVATRIX_JAVA_JAR_PATH=" + std::string(kvxJavaJarPath())}, project.Path());
  ASSERT_EQ(r.Status, 0) << r.Stderr;
  EXPECT_NE(r.Stderr.find("com/acme/Words//count: every statement and branch is covered, so "), std::string::npos)
      << r.Stderr;
  ASSERT_TRUE(std::filesystem::exists(sources + "/WordsKelvatrixTest.java")) << r.Stderr;

  WriteFiles(sources, {{"Words.java", WithCondition(kJavaWords, "Sides.seen(start)")}, {"Sides.java", kJavaSides}});
  const std::string run = CompileAndRunWithJUnit5In(project.Path());
  // The launcher ends in status 1 when a test fails or none was found.
  EXPECT_NE(run.find("tests successful"), std::string::npos) << run;
  EXPECT_NE(run.find("\nstatus 0\n"), std::string::npos) << run;
  const std::string sides = osutils::ReadFile(project / "sides").Bytes;
  EXPECT_NE(sides.find('T'), std::string::npos) << sides;
  EXPECT_NE(sides.find('F'), std::string::npos) << sides << "\n" << osutils::ReadFile(sources + "/WordsKelvatrixTest.java").Bytes;
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_demo
