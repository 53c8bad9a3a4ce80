#pragma once
// Test support: a build support over a JAR directory laid out in groups (the build's
// java-jars, or versions given by hand) that runs Maven directly, and fixtures.

#include <dirent.h>

#include <algorithm>
#include <functional>
#include <set>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "executil/run.h"
#include "language/java/execute/build_support.h"
#include "language/java/execute/test_writing.h"
#include "osutils/files.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::language::java::execute::testing {

/// The content of a file below tests/fixtures.
inline std::string Fixture(const std::string& name) {
  return osutils::ReadFile(std::string(KVX_SOURCE_DIR) + "/tests/fixtures/" + name).Bytes;
}

class FakeBuildSupport : public BuildSupport {
 public:
  /// Group to library to version.
  std::map<std::string, std::map<std::string, std::string>> versions;
  /// Group to JAR paths.
  std::map<std::string, std::vector<std::string>> jars;
  std::string kelvatrixJAR;
  /// The environment `JavaEnvironmentForVersion` answers, and the arguments it got.
  JavaEnvironmentResult javaEnvironment;
  std::vector<std::string> javaEnvironmentAsked;
  /// The Maven command lines run, in order.
  std::vector<std::vector<std::string>> mavenRuns;

  /// The groups of a directory laid out as "<group>/<name>-<version>.jar".
  static std::shared_ptr<FakeBuildSupport> ForJARDirectory(const std::string& directory) {
    auto b = std::make_shared<FakeBuildSupport>();
    for (const char* group : {"common", "junit4", "junit5", "spring-boot"}) {
      std::string dir = directory + "/" + group;
      std::vector<std::string> names;
      if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
          std::string name = e->d_name;
          if (name.ends_with(".jar")) names.push_back(name);
        }
        ::closedir(d);
      }
      std::sort(names.begin(), names.end());
      for (const auto& name : names) {
        b->jars[group].push_back(dir + "/" + name);
        // "<name>-<version>.jar", the version starting with a digit.
        for (std::size_t dash = name.find('-'); dash != std::string::npos; dash = name.find('-', dash + 1)) {
          if (dash + 1 < name.size() && std::isdigit(static_cast<unsigned char>(name[dash + 1]))) {
            b->versions[group][name.substr(0, dash)] = name.substr(dash + 1, name.size() - dash - 5);
            break;
          }
        }
      }
    }
    b->kelvatrixJAR = directory + "/Kelvatrix.jar";
    return b;
  }

  Error InitializeDependencyJARFilePaths() override { return nullptr; }
  std::optional<std::string> DependencyJARVersion(const std::string& group, const std::string& library) override {
    auto g = versions.find(group);
    if (g == versions.end()) return {};
    auto l = g->second.find(library);
    if (l == g->second.end()) return {};
    return l->second;
  }
  std::vector<std::string> DependencyJARFilePaths(const std::string& group) override {
    auto g = jars.find(group);
    return g == jars.end() ? std::vector<std::string>{} : g->second;
  }
  std::string KelvatrixJARFilePath() override { return kelvatrixJAR; }
  std::vector<std::string> ClassPathsFromDependencies(const std::string&,
                                                      const std::vector<model::ast::DependencyPtr>&) override {
    return {};
  }
  JavaEnvironmentResult JavaEnvironmentForVersion(const std::string& installPath, const std::string& version) override {
    javaEnvironmentAsked = {installPath, version};
    return javaEnvironment;
  }
  MavenCommandResult MavenDependencyCommand(const std::string& workingDirectory,
                                            const std::optional<std::map<std::string, std::string>>& environment,
                                            const std::vector<std::string>& commandLine) override {
    mavenRuns.push_back(commandLine);
    executil::Command cmd;
    cmd.Cmd = commandLine;
    cmd.Directory = workingDirectory;
    cmd.CombineOutput = true;
    cmd.Timeout = executil::NoTimeout;
    if (environment) {
      cmd.Env = *environment;
    } else {
      cmd.EnvPassThrough = true;
    }
    executil::RunResult run = executil::Run(cmd);
    return {run.Result ? run.Result->StdOut : "", run.Err};
  }
  parser::XUnitResult GradleTestParseResults(const std::string& projectPath) override {
    return parser::ParseXUnitXMLDirectory(projectPath + "/build/test-results");
  }
};

/// Test writing with the Java test writer's tables, a fixed framework and a test file
/// written by the test.
class FakeTestWriting : public TestWriting {
 public:
  std::string framework = "JUnit5";
  std::function<GenerateUnitTestResult(const model::AnalyzeContext&, const AnalyzeTests&)> generate;
  std::set<std::string> whitelisted{"java.lang.IllegalArgumentException"};
  std::set<std::string> nonMappable{"overflow of addition", "overflow of division", "overflow of multiplication",
                                    "overflow of negation", "overflow of subtraction"};
  std::map<std::string, std::string> javaExceptions{{"assert condition violated", "AssertionError"},
                                                    {"assume condition violated", "AssertionError"},
                                                    {"divide by zero", "ArithmeticException"},
                                                    {"index out of range", "ArrayIndexOutOfBoundsException"},
                                                    {"length out of range", "NegativeArraySizeException"},
                                                    {"nil dereference", "NullPointerException"}};

  GenerateUnitTestResult GenerateUnitTest(const model::AnalyzeContext& context, const AnalyzeTests& tests) override {
    return generate(context, tests);
  }
  TestFrameworkResult TestFrameworkForFile(const model::Workspace&, const std::string&) override {
    return {framework, nullptr};
  }
  TestFrameworkResult TestFrameworkForWorkspace(const model::Workspace&) override { return {framework, nullptr}; }
  const std::set<std::string>& WhitelistedJavaExceptions() override { return whitelisted; }
  const std::set<std::string>& NonJavaMappableExceptions() override { return nonMappable; }
  const std::map<std::string, std::string>& RuntimeExceptionsToJavaExceptions() override { return javaExceptions; }
};

}  // namespace kelvatrix::language::java::execute::testing
