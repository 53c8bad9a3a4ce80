// Lints the Go standard library and Debian's Go library sources in batches (with
// KELVATRIX_GO_CORPUS=1; minutes of work), reporting the speed, peak memory and
// the findings of each rule; every batch is linted twice to the same list.

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "language/golang/ast/parse_test_support.h"
#include "scripts/kelvatrix-lint/golang/lint.h"
#include "scripts/kelvatrix-lint/golang/rules.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

namespace fs = std::filesystem;

struct Batch {
  std::string GOPATH, Pattern;
};

std::vector<std::string> Directories(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_directory() && e.path().filename() != "testdata") out.push_back(e.path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Batches of "dir/..." patterns; the directories whose trees would make answers
// of more than a gigabyte go one level deeper (the answer is not streamed yet),
// with the directory itself as a pattern of its own.
void AddBatches(const std::string& gopath, const fs::path& root, const std::string& dir, std::vector<Batch>* out) {
  static const std::set<std::string> split{"cmd", "cmd/compile", "cmd/compile/internal", "golang.org/x",
                                           "golang.org/x/tools", "golang.org/x/tools/internal", "golang.org/x/text"};
  if (dir == "builtin") {
    out->push_back({gopath, dir});  // "..." patterns leave it out
  } else if (split.count(dir)) {
    out->push_back({gopath, dir});
    for (const auto& sub : Directories(root / dir)) AddBatches(gopath, root, dir + "/" + sub, out);
  } else {
    out->push_back({gopath, dir + "/..."});
  }
}

TEST(LintCorpus, StandardLibraryAndDebianSources) {
  const char* on = std::getenv("KELVATRIX_GO_CORPUS");
  if (!on || std::string(on) != "1") GTEST_SKIP() << "set KELVATRIX_GO_CORPUS=1 to lint the corpus";
  auto goroot = osutils::testing::RunShell("GO111MODULE=off go env GOROOT");
  ASSERT_EQ(goroot.Status, 0);
  fs::path src = fs::canonical(fs::path(goroot.Output.substr(0, goroot.Output.find('\n'))) / "src");
  osutils::testing::TemporaryDirectory empty;
  std::vector<Batch> batches;
  for (const auto& d : Directories(src)) {
    if (d != "vendor") AddBatches(empty.Path(), src, d, &batches);
  }
  const fs::path gocode = "/usr/share/gocode/src";
  if (fs::exists(gocode)) {
    for (const auto& host : Directories(gocode)) {
      for (const auto& owner : Directories(gocode / host)) AddBatches("/usr/share/gocode", gocode, host + "/" + owner, &batches);
    }
  }
  ast::BuildContext context;
  context.Helper = language::golang::ast::testing::BuildTreeHelper();
  Settings settings;
  settings.ConfigurationRootPackage = "kelvatrix.example/none";
  std::size_t files = 0, problems = 0;
  std::map<std::string_view, std::size_t> perRule;
  double lintSeconds = 0;  // of the first run of all rules
  std::vector<std::string> failed;
  auto start = std::chrono::steady_clock::now();
  fs::path before = fs::current_path();
  fs::current_path(src);
  for (const auto& b : batches) {
    context.GOPATH = b.GOPATH;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    ProgramResult loaded = LoadProgram(&context, {b.Pattern}, {});
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    if (loaded.Err) {
      failed.push_back(b.Pattern + ": " + loaded.Err->Text());
      continue;
    }
    for (const auto& p : loaded.Prog.LintedPackages()) files += p.Files.size();
    auto lintStart = std::chrono::steady_clock::now();
    LintResult r = lint(loaded.Prog, rules(), settings);
    lintSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - lintStart).count();
    EXPECT_EQ(r.Err, nullptr) << b.Pattern;
    problems += r.Problems.size();
    for (const auto& p : r.Problems) EXPECT_FALSE(p.File.empty()) << b.Pattern << ": " << p.Message;
    // The same list on a second run: the rule tasks share nothing.
    EXPECT_EQ(lint(loaded.Prog, rules(), settings).Problems, r.Problems) << b.Pattern;
    for (const auto& rule : rules()) {
      perRule[rule.Name] += lint(loaded.Prog, std::span<const RuleEntry>(&rule, 1), settings).Problems.size();
    }
  }
  fs::current_path(before);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  std::cout << batches.size() << " batches, " << files << " files, " << problems << " problems in " << seconds
            << " s: " << static_cast<double>(files) / seconds << " files/s; peak memory " << self.ru_maxrss / 1024
            << " MiB (largest helper run " << children.ru_maxrss / 1024 << " MiB); the rules walk "
            << static_cast<double>(files) / lintSeconds << " files/s\n";
  for (const auto& f : failed) std::cout << "load failed: " << f << "\n";
  std::size_t counted = 0;
  for (const auto& rule : rules()) {
    std::cout << rule.Name << ": " << perRule[rule.Name] << "\n";
    counted += perRule[rule.Name];
  }
  EXPECT_EQ(counted, problems);
  // The loader cannot type-check builtin, nor one of Debian's external test packages.
  EXPECT_NE(std::find(failed.begin(), failed.end(), "builtin: couldn't load packages due to errors: builtin"),
            failed.end());
}

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
