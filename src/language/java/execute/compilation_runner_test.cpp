// A generated test file compiled with the real javac in a copy of a plain project: a
// problem per error line, the whole output when javac names no line, the time-out, a
// missing project, the exact command line, a test file outside the project, and the
// Java of the project's source version below ROOT_DIR.

#include "language/java/execute/compilation_runner.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>

#include "executil/run.h"
#include "language/java/execute/execute_test_support.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "osutils/files.h"

namespace kelvatrix::language::java::execute {
namespace {

using testing::Project;
using testing::ScopedVariable;

const char* kPassing =
    "package com.acme;\n"
    "\n"
    "public class FooKelvatrixTest {\n"
    "\tpublic void testBar() {\n"
    "\t\tint y = Foo.bar(1);\n"
    "\t}\n"
    "}\n";

const char* kBroken =
    "package com.acme;\n"
    "\n"
    "public class FooKelvatrixTest {\n"
    "\tpublic void testBar() {\n"
    "\t\tString y = Foo.bar(1);\n"
    "\t\tFoo.missing();\n"
    "\t}\n"
    "}\n";

struct Compiled {
  std::shared_ptr<model::UnitTestFile> file;
  CompileTestFileResult result;
};

Compiled Compile(Project& project, const std::string& source) {
  auto symbol = project.Symbol("src/main/java/com/acme/Foo.java", "com/acme", "com/acme/Foo//bar", 4, 9);
  auto file = Project::TestFile(project.data + "/test/com/acme/FooKelvatrixTest.java", source);
  return {file, CompileTestFile(*project.context, symbol, file, project.options)};
}

TEST(CompilationRunner, PlainProject) {
  Project project;
  Compiled ok = Compile(project, kPassing);
  ASSERT_EQ(ok.result.Err, nullptr) << ok.result.Err->Text();
  EXPECT_TRUE(ok.result.TestResult->Problems.empty());
  EXPECT_EQ(ok.result.TestResult->Result, nullptr);
  // The test went into the copy, and the copy went with its runner.
  EXPECT_TRUE(ok.file->Path.starts_with(project.BuildPath() + "/kelvatrix-java-test")) << ok.file->Path;
  EXPECT_TRUE(osutils::ReadDirectory(project.BuildPath()).Entries.empty());
  EXPECT_FALSE(osutils::ReadFile(project.data + "/test/com/acme/FooKelvatrixTest.java").Err == nullptr);

  Compiled broken = Compile(project, kBroken);
  ASSERT_EQ(broken.result.Err, nullptr) << broken.result.Err->Text();
  const auto& problems = broken.result.TestResult->Problems;
  ASSERT_EQ(problems.size(), 2u);
  for (const auto& p : problems) EXPECT_TRUE(ContainsError(p, ErrInternalUnitTestCompilationFailure)) << p->Text();
  EXPECT_NE(problems[0]->Text().find("FooKelvatrixTest.java:5"), std::string::npos) << problems[0]->Text();
  EXPECT_NE(problems[1]->Text().find("FooKelvatrixTest.java:6"), std::string::npos) << problems[1]->Text();
}

TEST(CompilationRunner, OutputWithoutErrorLine) {
  Project project;
  project.Configuration().Set("Code.SourceCharsetArgument", std::string("NO-SUCH-CHARSET"));
  Compiled c = Compile(project, kPassing);
  ASSERT_EQ(c.result.Err, nullptr) << c.result.Err->Text();
  ASSERT_EQ(c.result.TestResult->Problems.size(), 1u);
  const Error& problem = c.result.TestResult->Problems[0];
  EXPECT_TRUE(ContainsError(problem, ErrInternalUnitTestCompilationFailure));
  EXPECT_NE(problem->Text().find("NO-SUCH-CHARSET"), std::string::npos) << problem->Text();
}

TEST(CompilationRunner, TimeOut) {
  Project project;
  auto previous = executil::SetDefaultExecTimeout(std::chrono::milliseconds(50));
  Compiled c = Compile(project, kPassing);
  executil::SetDefaultExecTimeout(previous);
  ASSERT_NE(c.result.Err, nullptr);
  EXPECT_TRUE(ContainsError(c.result.Err, ErrUnitTestTimedOut)) << c.result.Err->Text();
}

TEST(CompilationRunner, MissingProject) {
  Project project;
  project.context->Workspace->Project->DataPath = project.root / "gone/";
  Compiled c = Compile(project, kPassing);
  auto* problem = dynamic_cast<const model::AnalyzeProblem*>(c.result.Err.get());
  ASSERT_NE(problem, nullptr) << (c.result.Err ? c.result.Err->Text() : "no error");
  EXPECT_EQ(problem->Err, ErrRepositoryCannotBeFound);
  EXPECT_EQ(problem->Severity, ProblemSeverityInternal);
  EXPECT_FALSE(problem->HasLocation());
  EXPECT_TRUE(osutils::ReadDirectory(project.BuildPath()).Entries.empty());
}

TEST(CompilationRunner, TestFileOutsideTheProject) {
  Project project;
  auto symbol = project.Symbol("src/main/java/com/acme/Foo.java", "com/acme", "com/acme/Foo//bar", 4, 9);
  auto file = Project::TestFile(project.root / "elsewhere/FooKelvatrixTest.java", kPassing);
  CompileTestFileResult r = CompileTestFile(*project.context, symbol, file, project.options);
  ASSERT_NE(r.Err, nullptr);
  EXPECT_NE(r.Err->Text().find("not below the project directory"), std::string::npos) << r.Err->Text();
  EXPECT_FALSE(osutils::ReadFile(project.root / "elsewhere/FooKelvatrixTest.java").Err == nullptr);
}

TEST(CompilationRunner, CommandLine) {
  Project project;
  testing::StandIn javac(project, "javac", "");
  Compiled c = Compile(project, kPassing);
  ASSERT_EQ(c.result.Err, nullptr) << c.result.Err->Text();
  std::string copy = osutils::ParentDirectory(osutils::ParentDirectory(osutils::ParentDirectory(
      osutils::ParentDirectory(c.file->Path))));
  EXPECT_EQ(javac.Arguments(), "-cp\n\n-g:source,lines,vars\n-encoding\nUTF-8\n" + c.file->Path + "\n" + copy +
                                   "/src/main/java/com/acme/Foo.java\n\n");
}

// A JDK 21 method compiles with the project's Java 25 below ROOT_DIR, not with the
// Java 17 on PATH.
TEST(CompilationRunner, SourceVersionBelowRootDirectory) {
  const std::string temurin = "/usr/lib/jvm/temurin-25-jdk-amd64";
  struct stat st {};
  if (::stat((temurin + "/bin/javac").c_str(), &st) != 0) GTEST_SKIP() << "no JDK 25 at " << temurin;
  const char* reversed =
      "package com.acme;\n"
      "\n"
      "public class FooKelvatrixTest {\n"
      "\tpublic void testBar() {\n"
      "\t\tjava.util.List<Integer> y = java.util.List.of(Foo.bar(1)).reversed();\n"
      "\t}\n"
      "}\n";
  Project project;
  project.Configuration().Set("Code.SourceVersion", std::string("25"));
  std::string root = project.root / "root";
  ASSERT_EQ(osutils::MakeDirectories(root + "/.devenv/java@25.0.1", 0700), nullptr);
  ASSERT_EQ(::symlink(temurin.c_str(), (root + "/.devenv/java@25.0.1/java").c_str()), 0);

  {
    ::unsetenv("ROOT_DIR");
    Compiled onPath = Compile(project, reversed);
    ASSERT_EQ(onPath.result.Err, nullptr) << onPath.result.Err->Text();
    EXPECT_EQ(onPath.result.TestResult->Problems.size(), 1u);
  }
  {
    ScopedVariable rootDir("ROOT_DIR", root);
    Compiled installed = Compile(project, reversed);
    ASSERT_EQ(installed.result.Err, nullptr) << installed.result.Err->Text();
    EXPECT_TRUE(installed.result.TestResult->Problems.empty()) << installed.result.TestResult->Problems[0]->Text();

    project.Configuration().Set("Code.SourceVersion", std::string("11"));
    Compiled missing = Compile(project, reversed);
    ASSERT_NE(missing.result.Err, nullptr);
    EXPECT_NE(missing.result.Err->Text().find("could not find Java installation for version"), std::string::npos)
        << missing.result.Err->Text();
  }
}

}  // namespace
}  // namespace kelvatrix::language::java::execute
