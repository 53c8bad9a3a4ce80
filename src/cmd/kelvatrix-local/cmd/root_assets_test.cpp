#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "cmd/execute.h"
#include "cmd/kelvatrix-local/cmd/assets_test_support.h"
#include "cmd/kelvatrix-local/cmd/embedded_tree.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

using osutils::testing::TemporaryDirectory;

// A share directory the installation cannot write to fails `Init`, so the run ends
// with status 1. (The lock's place taken by a directory stands in for missing write
// rights, which do not stop a test run as root.)
TEST(RootAssetsDeathTest, AnUnwritableShareDirectoryFailsInit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TemporaryDirectory share;
  ASSERT_EQ(osutils::MakeDirectories(share / ".install.lock", 0700), nullptr);
  EXPECT_EXIT(
      {
        ::setenv("KELVATRIX_MEMORY_LIMIT", "0", 1);
        EmbeddedTree tree;
        tree.Add("static/permissions", "");
        Command root;
        root.EmbeddedFiles = &tree;
        frame::Execute(frame::RootOf(root), {"kelvatrix", "help", "--share-path", share.Path()});
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "ERROR: Internal error: cannot lock installation: open ");
}

// The same with a share directory its user may only read; a test run as root drops
// to an unprivileged user first, since root writes anywhere.
TEST(RootAssetsDeathTest, AReadOnlyShareDirectoryFailsInit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr uid_t kNobody = 65534;
  TemporaryDirectory tmp;
  std::string share = tmp / "share";
  ASSERT_EQ(osutils::MakeDirectories(share, 0700), nullptr);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chmod(tmp.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(share.c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chmod(share.c_str(), 0500), 0);
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) std::_Exit(7);
        ::setenv("KELVATRIX_MEMORY_LIMIT", "0", 1);
        EmbeddedTree tree;
        tree.Add("static/permissions", "");
        Command root;
        root.EmbeddedFiles = &tree;
        frame::Execute(frame::RootOf(root), {"kelvatrix", "help", "--share-path", share});
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "ERROR: Internal error: cannot lock installation: open .*: permission denied");
  EXPECT_FALSE(std::filesystem::exists(share + "/install"));
}

TEST(RootAssetsTest, InitInstallsTheTreeAndKeepsTheVersionFoundBefore) {
  testing::SavedEnvironment environment{
      {"PATH", "KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH", "KELVATRIX_JAVA_JAR_PATH"}};
  TemporaryDirectory share;
  EmbeddedTree tree;
  tree.Add("static/permissions", "");
  tree.Add("static/bin/note", "x");
  Command root;
  root.EmbeddedFiles = &tree;
  auto parsed = frame::ParseArgs(frame::RootOf(root), {"kelvatrix", "help", "--share-path", share.Path(),
                                                       "--memory-limit", "0"});
  ASSERT_EQ(parsed.Err, nullptr);
  ASSERT_EQ(root.Init(parsed.Subcommand), nullptr);
  EXPECT_EQ(root.KelvatrixVersionBeforeUpdate, "none");
  EXPECT_EQ(osutils::ReadFile(share / "install/bin/note").Bytes, "x");
  EXPECT_TRUE(std::string(std::getenv("PATH")).starts_with(share / "install/bin")) << std::getenv("PATH");
  (void)root.Close();
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
