// Lints the Go standard library and Debian's Go library sources in batches (with
// KELVATRIX_GO_CORPUS=1; minutes of work), reporting the speed and peak memory.

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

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

TEST(LintCorpus, StandardLibraryAndDebianSources) {
  const char* on = std::getenv("KELVATRIX_GO_CORPUS");
  if (!on || std::string(on) != "1") GTEST_SKIP() << "set KELVATRIX_GO_CORPUS=1 to lint the corpus";
  auto goroot = osutils::testing::RunShell("GO111MODULE=off go env GOROOT");
  ASSERT_EQ(goroot.Status, 0);
  fs::path src = fs::canonical(fs::path(goroot.Output.substr(0, goroot.Output.find('\n'))) / "src");
  osutils::testing::TemporaryDirectory empty;
  std::vector<Batch> batches;
  for (const auto& d : Directories(src)) batches.push_back({empty.Path(), d + "/..."});
  const fs::path gocode = "/usr/share/gocode/src";
  if (fs::exists(gocode)) {
    for (const auto& host : Directories(gocode)) {
      for (const auto& owner : Directories(gocode / host)) batches.push_back({"/usr/share/gocode", host + "/" + owner + "/..."});
    }
  }
  ast::BuildContext context;
  context.Helper = language::golang::ast::testing::BuildTreeHelper();
  Settings settings;
  settings.ConfigurationRootPackage = "kelvatrix.example/none";
  std::size_t files = 0, problems = 0;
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
    LintResult r = lint(loaded.Prog, rules(), settings);
    EXPECT_EQ(r.Err, nullptr) << b.Pattern;
    problems += r.Problems.size();
  }
  fs::current_path(before);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  std::cout << batches.size() << " batches, " << files << " files, " << problems << " problems in " << seconds
            << " s: " << static_cast<double>(files) / seconds << " files/s; peak memory " << self.ru_maxrss / 1024
            << " MiB (largest helper run " << children.ru_maxrss / 1024 << " MiB)\n";
  for (const auto& f : failed) std::cout << "load failed: " << f << "\n";
  EXPECT_NE(std::find_if(failed.begin(), failed.end(), [](const std::string& f) { return f.starts_with("builtin/...: "); }),
            failed.end());
}

}  // namespace
}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
