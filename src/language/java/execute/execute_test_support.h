#pragma once
// Test support: the JAR directory of the runs (the build's JAR groups and a stand-in
// Kelvatrix.jar), test writing that hands back a test file written by the test, and
// fixtures.

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "language/java/build/dependency_jars.h"
#include "language/java/execute/execute_options.h"
#include "language/java/execute/test_runner.h"
#include "language/java/execute/test_writing.h"
#include "model/analysis.h"
#include "model/analyze_context.h"
#include "model/ast/json.h"
#include "model/ast/location/compact_file_location.h"
#include "model/ast/location/coverage.h"
#include "model/ast/nodes.h"
#include "model/unit_test_file.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"
#include "testsupport/maven_jvm.h"

namespace kelvatrix::language::java::execute::testing {

/// The content of a file below tests/fixtures.
inline std::string Fixture(const std::string& name) {
  return osutils::ReadFile(std::string(KVX_SOURCE_DIR) + "/tests/fixtures/" + name).Bytes;
}

/// Sets an environment variable for one scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

/// Points the process's JAR directory at one of its own, made once per process: a
/// directory per JAR group of the build with links to its JARs, and a link
/// "Kelvatrix.jar" to the stand-in built beside these tests.
inline const std::string& UseTestJARDirectory() {
  struct Directory {
    std::string path;
    Directory() {
      std::string pattern = std::string(::testing::TempDir()) + "kvx-jars-XXXXXX";
      if (::mkdtemp(pattern.data()) == nullptr) return;
      path = pattern;
      std::string jars = kvxJavaJarPath();
      osutils::ReadDirectoryResult groups = osutils::ReadDirectory(jars);
      for (const auto& group : groups.Entries) {
        if (!group.IsDirectory) continue;
        std::string dir = path + "/" + group.Name;
        (void)osutils::MakeDirectories(dir, 0700);
        for (const auto& jar : osutils::ReadDirectory(jars + "/" + group.Name).Entries) {
          (void)::symlink((jars + "/" + group.Name + "/" + jar.Name).c_str(), (dir + "/" + jar.Name).c_str());
        }
      }
      std::string standIn = osutils::ParentDirectory(jars) + "/src/language/java/execute/Kelvatrix.jar";
      (void)::symlink(standIn.c_str(), (path + "/Kelvatrix.jar").c_str());
      build::SetJavaJARPath(path);
    }
    ~Directory() {
      if (!path.empty()) (void)osutils::RemoveAll(path);
    }
  };
  static Directory directory;
  return directory.path;
}

/// Test writing with a fixed framework and the test files the test hands out.
class FakeTestWriting : public TestWriting {
 public:
  std::string framework = "JUnit5";
  std::function<GenerateUnitTestResult(const model::AnalyzeContext&, const AnalyzeTests&)> generate;

  GenerateUnitTestResult GenerateUnitTest(const model::AnalyzeContext& context, const AnalyzeTests& tests) override {
    return generate(context, tests);
  }
  TestFrameworkResult TestFrameworkForFile(const model::Workspace&, const std::string&) override {
    return {framework, nullptr};
  }
  TestFrameworkResult TestFrameworkForWorkspace(const model::Workspace&) override { return {framework, nullptr}; }
};

/// A copy of the fixture project tests/fixtures/java-execute/project in a directory of
/// its own, with a build path beside it. Maven runs in it use the kept Maven
/// repository.
class Project {
 public:
  Project() {
    data = root / "project";
    EXPECT_EQ(osutils::testing::CopyTree(std::string(KVX_SOURCE_DIR) + "/tests/fixtures/java-execute/project", data),
              nullptr);
    EXPECT_EQ(osutils::MakeDirectories(data + "/.mvn", 0700), nullptr);
    EXPECT_EQ(osutils::WriteFileAtomically(data + "/.mvn/maven.config",
                                           std::string("-Dmaven.repo.local=") + kvxMavenRepository() + "\n", 0600),
              nullptr);
    EXPECT_EQ(testsupport::WriteMavenTestJvmConfig(data), nullptr);
    EXPECT_EQ(osutils::MakeDirectories(root / "build", 0700), nullptr);
    context = std::make_shared<model::AnalyzeContext>();
    context->Workspace =
        std::make_shared<model::Workspace>(model::NewWorkspaceForDataPath(root / "cache", data));
    context->Workspace->BuildPath = root / "build";
    Configuration().Push();
    UseTestJARDirectory();
    options.Writing = writing;
  }

  model::config::Store& Configuration() { return *context->Workspace->Project->Configuration; }
  /// The directory of the project's copies.
  std::string BuildPath() const { return root / "build"; }

  /// The function `name` of the source file (relative to the project), spanning the
  /// lines `from` to `to`, with the coverage structure `coverage` (none when null).
  std::shared_ptr<model::AnalyzeSymbol> Symbol(const std::string& file, const std::string& package,
                                               const std::string& name, int64_t from, int64_t to,
                                               std::shared_ptr<model::ast::location::Function> coverage = nullptr,
                                               model::ast::Ref<model::ast::StatementBlock> body = nullptr) {
    namespace m = model::ast;
    auto function = m::MakeNode<m::Function>();
    function->Name = name;
    function->Body = body ? body : m::MakeNode<m::StatementBlock>(std::vector<m::Ref<m::Statement>>{
                                       m::MakeNode<m::Identifier>("x")});
    function->SetCompactFileRange(
        {m::location::NewCompactFileLocationRaw(1, from, 2), m::location::NewCompactFileLocationRaw(1, to, 3)});
    auto symbol = std::make_shared<model::AnalyzeSymbol>();
    symbol->File = std::make_shared<model::ProjectFile>();
    symbol->File->Path = file;
    symbol->File->Package = package;
    symbol->File->Language = "java";
    symbol->Symbol = std::make_shared<model::Symbol>();
    symbol->Symbol->Function = function;
    symbol->Symbol->File = symbol->File;
    symbol->Symbol->CoverageStructure = std::move(coverage);
    return symbol;
  }

  /// A test file of the project with its source text and test methods (their model
  /// paths, such as "com/acme/FooKelvatrixTest//testBar").
  static std::shared_ptr<model::UnitTestFile> TestFile(const std::string& path, const std::string& source,
                                                       const std::vector<std::string>& methods = {}) {
    auto file = std::make_shared<model::UnitTestFile>();
    file->Path = path;
    file->Data.assign(source.begin(), source.end());
    for (const auto& method : methods) {
      auto test = std::make_shared<model::UnitTest>();
      test->Function = method;
      file->Tests.push_back(test);
    }
    return file;
  }

  osutils::testing::TemporaryDirectory root;
  std::string data;
  std::shared_ptr<model::AnalyzeContext> context;
  std::shared_ptr<FakeTestWriting> writing = std::make_shared<FakeTestWriting>();
  ExecuteOptions options;
};

/// A script standing in for `tool`, first on PATH while the result lives: it notes its
/// arguments in "<tool>.args" beside itself (one per line, each run ended by an empty
/// line) and then runs the shell text `then`.
class StandIn {
 public:
  StandIn(const Project& project, const std::string& tool, const std::string& then)
      : bin_(project.root / "bin"), tool_(tool), path_("PATH", bin_ + ":" + std::getenv("PATH")) {
    EXPECT_EQ(osutils::MakeDirectories(bin_, 0700), nullptr);
    EXPECT_EQ(osutils::WriteFileAtomically(bin_ + "/" + tool,
                                           "#!/bin/sh\nprintf '%s\\n' \"$@\" '' >> \"$0.args\"\n" + then + "\n", 0700),
              nullptr);
  }
  /// The arguments of every run so far.
  std::string Arguments() const { return osutils::ReadFile(bin_ + "/" + tool_ + ".args").Bytes; }
  /// A file beside the script.
  std::string Path(const std::string& name) const { return bin_ + "/" + name; }

 private:
  std::string bin_, tool_;
  ScopedVariable path_;
};

/// A statement of a coverage structure with its parts.
inline std::shared_ptr<model::ast::location::Statement> CoverageStatement(
    const model::ast::location::Range& range,
    std::vector<std::shared_ptr<model::ast::location::Statement>> parts = {}) {
  auto s = std::make_shared<model::ast::location::Statement>();
  s->Location = range;
  if (!parts.empty()) s->Statements = std::move(parts);
  return s;
}

/// Foo.bar of the fixture project: an if statement holding a return, and a return.
inline const model::ast::location::Range kBar{{4, 2}, {9, 2}}, kBarIf{{5, 3}, {7, 3}}, kBarReturn{{8, 3}, {8, 16}};
inline std::shared_ptr<model::ast::location::Function> BarCoverage() {
  auto f = std::make_shared<model::ast::location::Function>();
  f->Location = kBar;
  f->Block = CoverageStatement({{4, 31}, {9, 2}},
                               {CoverageStatement(kBarIf, {CoverageStatement({{6, 4}, {6, 17}})}),
                                CoverageStatement(kBarReturn)});
  return f;
}

/// The message symbolic execution records for a thrown exception of the class.
inline std::string Thrown(const std::string& type) {
  namespace m = model::ast;
  auto named = m::MakeNode<m::TypeReference>();
  named->Name = type;
  auto literal = m::MakeNode<m::LiteralComposite>();
  literal->Type = named;
  auto address = m::MakeNode<m::ExpressionUnary>();
  address->Operator = "&";
  address->X = literal;
  return m::MarshalNodeJSON(address.get()).bytes;
}

/// The JUnit 4 or JUnit 5 class com.acme.`name` with the methods, which start on line 8
/// and may call assertEquals.
inline std::string JUnitClass(bool junit5, const std::string& methods, const std::string& name = "FooKelvatrixTest") {
  std::string junit = junit5 ? "org.junit.jupiter.api" : "org.junit";
  return "package com.acme;\n"
         "\n"
         "import static " + junit + (junit5 ? ".Assertions" : ".Assert") + ".assertEquals;\n"
         "\n"
         "import " + junit + ".Test;\n"
         "\n"
         "public class " + name + " {\n" + methods + "}\n";
}

/// A runner made for the symbol and its run of the test file.
struct Outcome {
  std::unique_ptr<testRunner> runner;
  ExecuteTestFileResult result;
};
inline Outcome Execute(Project& project, const std::shared_ptr<model::AnalyzeSymbol>& symbol,
                       const std::string& testPath, const std::string& source, const std::vector<std::string>& methods,
                       const std::shared_ptr<model::AnalyzeProblem>& expected = nullptr) {
  NewTestRunnerResult made = newTestRunnerForSymbol(*project.context->Workspace, symbol, project.options);
  EXPECT_EQ(made.Err, nullptr) << made.Err->Text();
  if (made.Err) return {};
  auto file = Project::TestFile(project.data + "/" + testPath, source, methods);
  ExecuteTestFileResult result = made.Runner->ExecuteTestFile(*file, expected);
  return {std::move(made.Runner), std::move(result)};
}

}  // namespace kelvatrix::language::java::execute::testing
