// `kelvatrix language-server` on a copy of the Go example, driven by the protocol's own
// client library from npm, with the real go and solver and an empty home directory.

#include <gtest/gtest.h>

#include <filesystem>

#include "osutils/temporary_directory_test.h"
#include "testsupport/source_dir.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server {
namespace {

using osutils::testing::RunShell;
using osutils::testing::ShellQuote;

// Finds the program relative to the running test binary: a test at /build/tests/t leads to
// /build/bin/kelvatrix. The link under /proc exists on Linux only.
std::string ProgramPath() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path().parent_path() / "bin" / "kelvatrix").string();
}

class GoSessionsTest : public ::testing::TestWithParam<std::string> {};

// Copies the example workspace first, so the files a scenario writes land in the temporary
// directory and not in the source tree. The script's exit status decides the result.
TEST_P(GoSessionsTest, Scenario) {
  if (RunShell("command -v node >/dev/null 2>&1 && command -v go >/dev/null 2>&1").Status != 0) {
    GTEST_SKIP() << "node or go is not installed";
  }
  std::string source = KVX_SOURCE_DIR;
  osutils::testing::TemporaryDirectory dir;
  ASSERT_EQ(osutils::MakeDirectories(dir / "node_modules", 0700), nullptr);
  ASSERT_EQ(osutils::testing::LinkLockedNpmPackages(source, dir / "node_modules"), nullptr);
  ASSERT_EQ(osutils::MakeDirectories(dir / "home", 0700), nullptr);
  ASSERT_EQ(osutils::testing::CopyTree(source + "/examples/golang", dir / "ws"), nullptr);
  std::string go = RunShell("dirname \"$(command -v go)\"").Output;
  // Drops the newline that the shell output ends with, as it would otherwise become part of PATH.
  // For empty output npos + 1 wraps to 0, and erasing from there is harmless.
  go.erase(go.find_last_not_of('\n') + 1);
  // Paths are quoted for the shell, while the scenario name is a plain word from the list below.
  // Standard error is merged into the output so that a failure shows all the script printed.
  auto run = RunShell("PATH=" + ShellQuote(go + ":/usr/bin:/bin") + " NODE_PATH=" + ShellQuote(dir / "node_modules") +
                      " node " + ShellQuote(source + "/src/cmd/kelvatrix-local/language-server/testdata/go_sessions.js") +
                      " " + ShellQuote(ProgramPath()) + " " + ShellQuote(dir / "ws") + " " +
                      ShellQuote(KVX_GO_TESTING_GOPATH) + " " + GetParam() + " 2>&1");
  EXPECT_EQ(run.Status, 0) << run.Output;
}

// Each name becomes a test of its own with a fresh workspace, and goes to the script as its last
// argument.
INSTANTIATE_TEST_SUITE_P(Go, GoSessionsTest, ::testing::Values("generate", "save", "skeleton", "messages", "review",
                                                                    "lenses", "llm"));

// Debian's neovim 0.7.2 (scripts/setup installs it) with its own capabilities: tests
// written on request and on save, and a review accepted through its lenses.
class NeovimSessionTest : public ::testing::TestWithParam<std::string> {};

// Runs the editor without a window and without the user's configuration, with an empty home
// directory. The script gets the program and the workspace through environment variables. The
// timeout ends a session that hangs after 300 seconds with a status other than 0, so it fails
// instead of blocking the run.
TEST_P(NeovimSessionTest, Script) {
  if (RunShell("command -v nvim >/dev/null 2>&1 && command -v go >/dev/null 2>&1").Status != 0) {
    GTEST_SKIP() << "neovim or go is not installed";
  }
  osutils::testing::TemporaryDirectory dir;
  ASSERT_EQ(osutils::MakeDirectories(dir / "home", 0700), nullptr);
  ASSERT_EQ(osutils::testing::CopyTree(std::string(KVX_SOURCE_DIR) + "/examples/golang", dir / "ws"), nullptr);
  auto run = RunShell("cd " + ShellQuote(dir.Path()) + " && HOME=" + ShellQuote(dir / "home") +
                      " KVX_PROGRAM=" + ShellQuote(ProgramPath()) + " KVX_WORKSPACE=" + ShellQuote(dir / "ws") +
                      " timeout 300 nvim --headless -u NONE -c " +
                      ShellQuote("luafile " + std::string(KVX_SOURCE_DIR) +
                                 "/src/cmd/kelvatrix-local/language-server/testdata/neovim_" + GetParam() + ".lua") +
                      " 2>&1");
  EXPECT_EQ(run.Status, 0) << run.Output;
}

// The values are parts of script names: "review" runs neovim_review.lua.
INSTANTIATE_TEST_SUITE_P(Neovim, NeovimSessionTest, ::testing::Values("session", "review"));

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::language_server
