#pragma once
// Test support: the program run on a GOPATH project as a user runs it, and the Go
// tests it wrote checked with the real toolchain, case by case: gofmt -l and go vet
// are clean, a case without a TODO comment passes, a case whose comment names a
// panic fails with exactly that panic, and one that reveals a problem without panic
// (an overflow, which Go wraps) passes.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "cmd/kelvatrix-demo/program_test.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"
#include "strconv/quote.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::cmd::kelvatrix_demo::testing {

using osutils::testing::RunShell;

/// One subtest of a written table-driven test: its function, its number ("#00") and
/// the text of its TODO comment (empty without one).
struct WrittenCase {
  std::string Function;
  std::string Number;
  std::string Todo;
};

/// The cases of the written file, in the order of their `validate` calls.
inline std::vector<WrittenCase> WrittenCases(const std::string& text) {
  static const std::regex function(R"(^func (Test\w+)\()");
  static const std::regex todo(R"(// TODO (.*)$)");
  std::vector<WrittenCase> out;
  std::string current;
  int index = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() : end + 1;
    std::smatch m;
    if (std::regex_search(line, m, function)) {
      current = m[1];
      index = 0;
    } else if (line.find("validate(t, &testCase{") != std::string::npos) {
      char number[16];
      std::snprintf(number, sizeof number, "#%02d", index++);
      std::smatch t;
      out.push_back({current, number, std::regex_search(line, t, todo) ? std::string(t[1]) : ""});
    }
  }
  return out;
}

/// The panic a case's TODO comment names, as Go prints it after "panic: "; empty when
/// the case must pass.
inline std::string NamedPanic(const std::string& todo) {
  static const std::regex panics(R"re(^This test case panics with "(.*)"\.$)re");
  static const std::regex reveals(R"re(^This test case reveals the problem "(.*)"\.$)re");
  std::smatch m;
  if (std::regex_search(todo, m, panics)) return *strconv::Unquote("\"" + std::string(m[1]) + "\"");
  if (!std::regex_search(todo, m, reveals)) return "";
  const std::string problem = m[1];
  if (problem == "index out of range") return "runtime error: index out of range";
  if (problem == "nil dereference") return "runtime error: invalid memory address or nil pointer dereference";
  if (problem == "divide by zero") return "runtime error: integer divide by zero";
  if (problem == "negative shift amount") return "runtime error: negative shift amount";
  if (problem == "assignment to entry in nil map") return "assignment to entry in nil map";
  return "";  // overflows wrap in Go
}

/// The environment of the Go toolchain over the project and the build's testify.
inline std::string GoEnvironment(const std::string& project) {
  const std::string cache =
      (std::filesystem::path(KVX_GOHELPER_PATH).parent_path().parent_path() / "go-test-cache").string();
  return "GO111MODULE=off GOFLAGS= GOTOOLCHAIN=local GOPATH=" + project + ":" + KVX_GO_TESTING_GOPATH +
         " GOCACHE=" + cache + " PATH=" + kvxGoRoot() + "/bin:/usr/bin:/bin";
}

/// Runs the program in the project directory as a user would, with the machine's go
/// and the time limits of tests.
inline osutils::testing::CommandOutput RunKelvatrix(const std::string& project, const std::string& home) {
  std::string limits;
  for (const std::string& limit : testsupport::TestTimeLimitVariables()) limits += limit + " ";
  return RunShell("cd " + project + " && env -i HOME=" + home + " PATH=" +
                  std::filesystem::path(ProgramPath()).parent_path().string() + ":" + kvxGoRoot() +
                  "/bin:/usr/bin:/bin " + limits + ProgramPath() + " 2>&1");
}

/// What one package's written tests did.
struct CaseOutcomes {
  std::size_t Cases = 0, Passed = 0, FailedAsNamed = 0;
};

/// Checks the written test files of the package directory as the header says; every
/// fault is a test failure naming the case.
inline CaseOutcomes CheckWrittenTests(const std::string& project, const std::string& package,
                                      const std::vector<std::string>& writtenFiles) {
  CaseOutcomes outcomes;
  const std::string dir = project + "/src/" + package;
  const std::string env = GoEnvironment(project);
  auto gofmt = RunShell("cd " + dir + " && " + env + " gofmt -l . 2>&1");
  EXPECT_EQ(gofmt.Output, "") << "gofmt -l";
  auto vet = RunShell("cd " + dir + " && " + env + " go vet . 2>&1");
  EXPECT_EQ(vet.Status, 0) << vet.Output;
  const std::string binary = project + "/package.test";
  auto build = RunShell("cd " + dir + " && " + env + " go test -c -o " + binary + " . 2>&1");
  EXPECT_EQ(build.Status, 0) << build.Output;
  if (build.Status != 0) return outcomes;
  for (const auto& file : writtenFiles) {
    const std::string text = osutils::ReadFile(dir + "/" + file).Bytes;
    EXPECT_FALSE(text.empty()) << file << " was not written";
    for (const auto& c : WrittenCases(text)) {
      ++outcomes.Cases;
      auto run = RunShell("cd " + dir + " && " + binary + " -test.run '^" + c.Function + "$/^" + c.Number + "$' 2>&1");
      const std::string panic = NamedPanic(c.Todo);
      const std::string name = c.Function + "/" + c.Number + (c.Todo.empty() ? "" : " (" + c.Todo + ")");
      if (panic.empty()) {
        EXPECT_EQ(run.Status, 0) << name << "\n" << run.Output;
        if (run.Status == 0) ++outcomes.Passed;
        continue;
      }
      EXPECT_NE(run.Status, 0) << name << " passed";
      bool named = run.Output.find("panic: " + panic) != std::string::npos;
      EXPECT_TRUE(named) << name << "\n" << run.Output;
      if (run.Status != 0 && named) ++outcomes.FailedAsNamed;
    }
  }
  return outcomes;
}

}  // namespace kelvatrix::cmd::kelvatrix_demo::testing
