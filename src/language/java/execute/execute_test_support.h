#pragma once
// Test support: the JAR directory of the runs (the build's JAR groups and a stand-in
// Kelvatrix.jar), test writing that hands back a test file written by the test, and
// fixtures.

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "language/java/build/dependency_jars.h"
#include "language/java/execute/test_writing.h"
#include "osutils/files.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::execute::testing {

/// The content of a file below tests/fixtures.
inline std::string Fixture(const std::string& name) {
  return osutils::ReadFile(std::string(KVX_SOURCE_DIR) + "/tests/fixtures/" + name).Bytes;
}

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

}  // namespace kelvatrix::language::java::execute::testing
