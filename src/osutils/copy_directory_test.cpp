/*
 * Runs one project tree through three copies: over an older copy, into itself, and from a missing
 * source. The steps build on each other, as the second copy reuses the tree with its links and the
 * third names the target of the first.
 */
#include "osutils/copy_directory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "osutils/temporary_directory_test.h"

namespace kelvatrix::osutils {
namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(CopyDirectory, KeepsLinksAsLinksAndReplacesWhatIsThere) {
  testing::TemporaryDirectory dir;
  std::string from = dir / "p";
  fs::create_directories(from + "/sub");
  std::ofstream(from + "/a.go") << "package p\n";
  std::ofstream(from + "/sub/b.go") << "package sub\n";
  std::string outside = dir / "outside.txt";
  std::ofstream(outside) << "secret";
  fs::create_directory_symlink(".", from + "/loop");  // a loop
  fs::create_symlink(outside, from + "/leak.txt");   // a link out of the project
  std::string to = dir / "copy";
  // What an earlier copy left: a link where a file comes, pointing outside.
  fs::create_directories(to);
  fs::create_symlink(outside, to + "/a.go");

  auto start = std::chrono::steady_clock::now();
  // The trailing slash on the target must make no difference.
  ASSERT_EQ(CopyDirectory(from, to + "/"), nullptr);
  // Following the "loop" link would descend again and again, which the time limit would reveal.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(fs::is_symlink(to + "/loop"));
  EXPECT_EQ(fs::read_symlink(to + "/loop"), ".");
  EXPECT_TRUE(fs::is_symlink(to + "/leak.txt"));
  // The link left by the earlier copy was replaced by a regular file. Had it been written through,
  // the outside file would now hold "package p" instead of its own text.
  EXPECT_FALSE(fs::is_symlink(to + "/a.go"));
  EXPECT_EQ(Read(to + "/a.go"), "package p\n");
  EXPECT_EQ(Read(outside), "secret");
  EXPECT_TRUE(fs::exists(to + "/sub/b.go"));

  // A copy inside the project does not copy itself.
  ASSERT_EQ(CopyDirectory(from, from + "/build/", from + "/build"), nullptr);
  EXPECT_TRUE(fs::exists(from + "/build/a.go"));
  // The target is created before the project is listed, so "build" is among the names read and is
  // absent from the copy only because it is skipped.
  EXPECT_FALSE(fs::exists(from + "/build/build"));

  Error missing = CopyDirectory(dir / "none", to);
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(missing->Text().ends_with("no such file or directory")) << missing->Text();
}

}  // namespace
}  // namespace kelvatrix::osutils
