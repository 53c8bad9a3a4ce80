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
#include "language/java/execute/test_writing.h"
#include "model/analysis.h"
#include "model/analyze_context.h"
#include "model/ast/location/compact_file_location.h"
#include "model/ast/nodes.h"
#include "model/unit_test_file.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"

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

/// A copy of a project of tests/fixtures/java-execute in a directory of its own, with
/// a build path beside it. Maven runs in it use the kept Maven repository.
class Project {
 public:
  explicit Project(const std::string& fixture) {
    data = root / "project";
    EXPECT_EQ(osutils::testing::CopyTree(std::string(KVX_SOURCE_DIR) + "/tests/fixtures/java-execute/" + fixture, data),
              nullptr);
    EXPECT_EQ(osutils::MakeDirectories(data + "/.mvn", 0700), nullptr);
    EXPECT_EQ(osutils::WriteFileAtomically(data + "/.mvn/maven.config",
                                           std::string("-Dmaven.repo.local=") + kvxMavenRepository() + "\n", 0600),
              nullptr);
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

}  // namespace kelvatrix::language::java::execute::testing
