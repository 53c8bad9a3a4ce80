// Lints the Go standard library and Debian's Go library sources in batches (with
// KELVATRIX_GO_CORPUS=1; minutes of work), reporting the speed, peak memory and
// the findings of each rule; every batch is linted twice to the same list.
// Each package is checked (a second run, every rule alone) in a `PackageObserver`
// while its trees are held, in batches of one owner's packages so that the helper,
// which holds a batch's whole program, stays small. Last figures: 178 batches, 4443
// files of GOROOT/src and /usr/share/gocode, 1015320 findings, no crash, about 1100 s
// at load 20 to 30; peak 2.1 to 2.4 GiB in the program and 3.7 GiB in the largest
// helper run. The whole standard library but builtin in one helper run
// (`StandardLibraryInOneRun*`, load 11): 3013 files, 707460 findings, the same digest
// streamed and whole, peak 2386 MiB streamed against 3108 MiB whole (the helper 3.5
// GiB either way); the streamed floor is the largest package
// (cmd/compile/internal/ssa's rewrite files). The loader fails on builtin,
// gopkg.in/yaml.v3_test and two golang.org/x packages. NilCheckBeforeLengthCheck
// finds nothing in the corpus; IssueURLNotAtTheEnd and IssueURLWithoutCodeTags find
// the most with an empty issue pattern.

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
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

// Batches of "dir/..." patterns; the largest directories go one level deeper,
// with the directory itself as a pattern of its own, so that the helper, which
// holds a batch's whole program, stays small.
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

TEST(LintCorpus, StandardLibraryAndModuleSources) {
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
  const fs::path corpus = kvxGoCorpusPath();
  const fs::path gocode = corpus / "src";
  if (fs::exists(gocode)) {
    for (const auto& host : Directories(gocode)) {
      for (const auto& owner : Directories(gocode / host)) AddBatches(corpus.string(), gocode, host + "/" + owner, &batches);
    }
  }
  ast::BuildContext context;
  // Packages are linted, every rule alone too, while the helper runs: its deadline covers that.
  context.Helper = std::make_shared<ast::GoHelper>(KVX_GOHELPER_PATH, std::chrono::hours(2));
  Settings settings;
  settings.ConfigurationRootPackage = "kelvatrix.example/none";
  std::size_t files = 0, problems = 0;
  std::map<std::string_view, std::size_t> perRule;
  double lintSeconds = 0;  // of the second run of all rules
  std::vector<std::string> failed;
  auto start = std::chrono::steady_clock::now();
  fs::path before = fs::current_path();
  fs::current_path(src);
  for (const auto& b : batches) {
    context.GOPATH = b.GOPATH;
    // Counted once the batch has loaded.
    std::size_t batchFiles = 0;
    double batchSeconds = 0;
    std::map<std::string_view, std::size_t> batchRule;
    // Each package while its trees are held: the same list on a second run (the
    // rule tasks share nothing), and every rule alone.
    PackageObserver observe = [&](const Program& prog, const ast::LoadedPackage& pkg,
                                  std::span<const problem::Problem> found) {
      batchFiles += pkg.Files.size();
      auto lintStart = std::chrono::steady_clock::now();
      LintResult again = lintPackage(prog, pkg, rules(), settings);
      batchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - lintStart).count();
      EXPECT_EQ(again.Problems, std::vector<problem::Problem>(found.begin(), found.end())) << pkg.Path;
      for (const auto& rule : rules()) {
        batchRule[rule.Name] += lintPackage(prog, pkg, std::span<const RuleEntry>(&rule, 1), settings).Problems.size();
      }
    };
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    LintResult r = LintStreamed(&context, {b.Pattern}, {}, rules(), settings, observe);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    if (r.Err) {
      failed.push_back(b.Pattern + ": " + r.Err->Text());
      continue;
    }
    for (const auto& [rule, n] : batchRule) perRule[rule] += n;
    files += batchFiles;
    lintSeconds += batchSeconds;
    problems += r.Problems.size();
    for (const auto& p : r.Problems) EXPECT_FALSE(p.File.empty()) << b.Pattern << ": " << p.Message;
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
  std::size_t byRule = 0;
  for (const auto& rule : rules()) {
    std::cout << rule.Name << ": " << perRule[rule.Name] << "\n";
    byRule += perRule[rule.Name];
  }
  EXPECT_EQ(byRule, problems);
  // The loader cannot type-check builtin, nor one of Debian's external test packages.
  EXPECT_NE(std::find(failed.begin(), failed.end(), "builtin: couldn't load packages due to errors: builtin"),
            failed.end());
}

// GOROOT/src in one helper run, linted from the whole answer or streamed; each prints its peak memory, so run each in a process of its own.
void LintStandardLibraryInOneRun(bool streamed) {
  const char* on = std::getenv("KELVATRIX_GO_CORPUS");
  if (!on || std::string(on) != "1") GTEST_SKIP() << "set KELVATRIX_GO_CORPUS=1 to lint the corpus";
  auto goroot = osutils::testing::RunShell("GO111MODULE=off go env GOROOT");
  ASSERT_EQ(goroot.Status, 0);
  fs::path src = fs::canonical(fs::path(goroot.Output.substr(0, goroot.Output.find('\n'))) / "src");
  std::vector<std::string> patterns;
  for (const auto& d : Directories(src)) {
    if (d != "vendor" && d != "builtin") patterns.push_back(d + "/...");
  }
  osutils::testing::TemporaryDirectory empty;
  ast::BuildContext context;
  context.GOPATH = empty.Path();
  context.Helper = std::make_shared<ast::GoHelper>(KVX_GOHELPER_PATH, std::chrono::hours(2));
  Settings settings;
  settings.ConfigurationRootPackage = "kelvatrix.example/none";
  std::size_t files = 0;
  auto start = std::chrono::steady_clock::now();
  fs::path before = fs::current_path();
  fs::current_path(src);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  LintResult r;
  if (streamed) {
    r = LintStreamed(&context, patterns, {}, rules(), settings,
                     [&](const Program&, const ast::LoadedPackage& pkg, std::span<const problem::Problem>) {
                       files += pkg.Files.size();
                     });
  } else {
    ProgramResult loaded = LoadProgram(&context, patterns, {});
    r.Err = loaded.Err;
    if (!loaded.Err) {
      for (const auto& p : loaded.Prog.LintedPackages()) files += p.Files.size();
      r = lint(loaded.Prog, rules(), settings);
    }
  }
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::GetCapturedStderr();
  fs::current_path(before);
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::size_t digest = 0;
  for (const auto& p : r.Problems) {
    digest = digest * 31 + std::hash<std::string>{}(p.File + ":" + std::to_string(p.Line) + ":" + p.Message);
  }
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  std::cout << (streamed ? "streamed" : "whole answer") << ": " << patterns.size() << " patterns, " << files
            << " files, " << r.Problems.size() << " problems (digest " << digest << ") in " << seconds
            << " s; peak memory " << self.ru_maxrss / 1024 << " MiB (helper " << children.ru_maxrss / 1024
            << " MiB)\n";
}

TEST(LintCorpus, StandardLibraryInOneRunFromTheWholeAnswer) { LintStandardLibraryInOneRun(false); }
TEST(LintCorpus, StandardLibraryInOneRunStreamed) { LintStandardLibraryInOneRun(true); }

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
