/*
 * Exercises checksums, change detection, stored properties and path building on real files below a
 * temporary directory. The fixture gives each test a fresh root with a cache directory inside it,
 * so trees under test and cache files lie side by side. Expected checksums come from the md5sum
 * program, run on a byte framing that the test builds itself. Change detection is tested as a
 * cycle: edit, see the change, record, see none.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "cache/cache_path.h"
#include "cache/checksum.h"
#include "cache/lookup.h"
#include "cache/property.h"
#include "executil/run.h"

namespace kelvatrix::cache {
namespace {

namespace fs = std::filesystem;

// A null error prints as a text, so that failure messages can be built without a check.
std::string Text(const Error& e) { return e ? e->Text() : "<nil>"; }

void Write(const fs::path& p, const std::string& content) {
  // Lets tests name nested files without creating their directories first.
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class CacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(testing::TempDir()) / ("kvx-cache-" + std::to_string(getpid()));
    // Clears what an earlier run with the same process id may have left.
    fs::remove_all(root_);
    fs::create_directories(root_ / "cache");
    cache_ = (root_ / "cache").string();
  }
  void TearDown() override { fs::remove_all(root_); }

  // What md5sum computes for the framing of the given (relative path, content) list.
  std::string Md5sumOf(const std::vector<std::pair<std::string, std::string>>& files) {
    // Each file adds its relative path, a zero byte, its content and another zero byte, so the
    // names count towards the checksum as well as the contents.
    std::string framed;
    for (const auto& [rel, content] : files) {
      framed += rel;
      framed += '\0';
      framed += content;
      framed += '\0';
    }
    executil::Command cmd;
    cmd.Cmd = {"md5sum"};
    cmd.Input = executil::NewStringReader(framed);
    cmd.Capture = true;
    auto r = executil::Run(cmd);
    EXPECT_EQ(r.Err, nullptr) << Text(r.Err);
    // The digest is the first 32 characters of the output; the input's name follows it.
    return r.Result ? r.Result->StdOut.substr(0, 32) : "";
  }

  fs::path root_;
  std::string cache_;
};

TEST_F(CacheTest, ChecksumFileOfSmallTreeMatchesMd5sum) {
  fs::path tree = root_ / "tree";
  // "a-c" sorts before "a/b" as a string, but the walk enters "a" first.
  Write(tree / "a" / "b", "bee");
  Write(tree / "a-c", "sea");
  Write(tree / "z", "");
  // The empty directory, the link to a directory and the dangling link are missing from the
  // expected list: they add nothing to the checksum.
  fs::create_directories(tree / "empty");
  fs::create_symlink(tree / "a", tree / "link-to-dir");
  fs::create_symlink(tree / "missing", tree / "link-to-nothing");
  // A link to a file is listed under its own name with the content of its target, here empty.
  fs::create_symlink(tree / "z", tree / "link-to-file");
  ASSERT_EQ(UpdateLookupForPath(cache_, "test.Id", tree.string()), nullptr);
  std::string file = ChecksumFilePath(cache_, "test.Id", tree.string());
  // The absolute path of the tree is repeated below "files", and the identifier becomes the file
  // name.
  EXPECT_EQ(file, cache_ + "/files" + tree.string() + "/test.Id.md5");
  EXPECT_EQ(Read(file), Md5sumOf({{"a/b", "bee"}, {"a-c", "sea"}, {"link-to-file", ""}, {"z", ""}}) + "\n");

  // The example of a directory holding the single file a with content x.
  fs::path single = root_ / "single";
  Write(single / "a", "x");
  ASSERT_EQ(UpdateLookupForPath(cache_, "id", single.string()), nullptr);
  EXPECT_EQ(Read(ChecksumFilePath(cache_, "id", single.string())), Md5sumOf({{"a", "x"}}) + "\n");

  // A lone file is named ".".
  auto lone = PathChecksum((single / "a").string());
  ASSERT_EQ(lone.Err, nullptr);
  EXPECT_EQ(lone.Hex, Md5sumOf({{".", "x"}}));
}

TEST_F(CacheTest, ContentChangedAfterEdits) {
  fs::path tree = root_ / "project";
  Write(tree / "pom.xml", "<project/>");
  Write(tree / "src" / "A.java", "class A {}");
  const std::string p = tree.string();
  // Asks for the state without recording it, and also checks that no error came back.
  auto changed = [&] {
    ChangedResult r = FileContentChanged(cache_, "language.java.build.FetchDependencies", p);
    EXPECT_EQ(r.Err, nullptr) << Text(r.Err);
    return r.Changed;
  };
  EXPECT_TRUE(changed());  // never recorded
  ASSERT_EQ(UpdateLookupForPath(cache_, "language.java.build.FetchDependencies", p), nullptr);
  EXPECT_FALSE(changed());

  struct Step {
    const char* name;
    std::function<void()> edit;
  };
  // Each step works on the tree that the one before left. The first edit keeps the file's length,
  // and the last changes only a name, so neither sizes nor contents alone would show them all.
  const Step steps[] = {
      {"one byte changed", [&] { Write(tree / "src" / "A.java", "class B {}"); }},
      {"file added", [&] { Write(tree / "src" / "B.java", ""); }},
      {"file moved", [&] { fs::rename(tree / "src" / "B.java", tree / "src" / "C.java"); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.edit();
    EXPECT_TRUE(changed());
    // Recording again makes the new state the one that the next step is compared with.
    ASSERT_EQ(UpdateLookupForPath(cache_, "language.java.build.FetchDependencies", p), nullptr);
    EXPECT_FALSE(changed());
  }

  // A checksum file that is a directory counts as no record.
  fs::create_directories(ChecksumFilePath(cache_, "dir", p));
  EXPECT_TRUE(FileContentChanged(cache_, "dir", p).Changed);
}

TEST_F(CacheTest, UnreadableFileFailsTheChecksum) {
  if (geteuid() == 0) {
    // root reads anything; a dangling path below the tree fails instead
    auto r = FileContentChanged(cache_, "id", (root_ / "nothing").string());
    // A path that cannot be read counts as changed, while recording it is an error.
    EXPECT_TRUE(r.Changed);
    EXPECT_NE(UpdateLookupForPath(cache_, "id", (root_ / "nothing").string()), nullptr);
    return;
  }
  fs::path tree = root_ / "locked";
  Write(tree / "secret", "s");
  // Without read permission the file's content cannot be had, so no checksum may be recorded for
  // the tree.
  fs::permissions(tree / "secret", fs::perms::none);
  EXPECT_NE(UpdateLookupForPath(cache_, "id", tree.string()), nullptr);
}

TEST_F(CacheTest, Properties) {
  // This directory is never created: a property is stored under the path as a text.
  const std::string p = (root_ / "workspace").string();
  PropertyResult none = PropertyForPath(cache_, p, "dependencies");
  EXPECT_EQ(none.Err, nullptr);
  // A property that was never stored is an absent value, not an error.
  EXPECT_FALSE(none.Bytes.has_value());

  // The length is given because the zero byte would end the literal; together with the line break
  // it checks that bytes come back unaltered.
  std::string bytes("\x00\x01 binary\n", 10);
  ASSERT_EQ(StorePropertyForPath(cache_, p, "dependencies", bytes), nullptr);
  PropertyResult got = PropertyForPath(cache_, p, "dependencies");
  EXPECT_EQ(got.Err, nullptr);
  ASSERT_TRUE(got.Bytes.has_value());
  EXPECT_EQ(*got.Bytes, bytes);
  struct stat st {};
  ASSERT_EQ(stat(PropertyFilePath(cache_, p, "dependencies").c_str(), &st), 0);
  // The expected mode is 0664 less the process's umask. The umask can be read only by setting it,
  // so the lambda sets 0 and puts the old value back at once.
  EXPECT_EQ(st.st_mode & 0777, 0664 & ~[] {
    mode_t m = umask(0);
    umask(m);
    return m;
  }());

  ASSERT_EQ(StorePropertyForPath(cache_, p, "empty", ""), nullptr);
  got = PropertyForPath(cache_, p, "empty");
  // A stored empty value is present, unlike one never stored.
  ASSERT_TRUE(got.Bytes.has_value());
  EXPECT_EQ(*got.Bytes, "");
}

TEST_F(CacheTest, CreatedDirectoriesTakeTheCachePermissions) {
  // Mode 0750 on the cache directory must show up on the directories created below it.
  fs::permissions(cache_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  ASSERT_EQ(StorePropertyForPath(cache_, "/some/where", "p", "x"), nullptr);
  struct stat st {};
  ASSERT_EQ(stat((cache_ + "/files/some/where").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
}

TEST_F(CacheTest, PathsStayBelowFiles) {
  const std::string files = "/c/files";
  struct Case {
    std::string path, id, want;
  };
  const Case cases[] = {
      {"/abs/dir", "x", files + "/abs/dir/x"},
      {"rel/./dir/", "x", files + "/rel/dir/x"},
      {"a/../b", "x", files + "/b/x"},
      {"../../etc", "passwd", files + "/etc/passwd"},
      {"/p", "../../../../etc/shadow", files + "/etc/shadow"},
      {"", "..", files},
  };
  // The third case cancels "a" and leaves "b". Where ".." outnumbers the segments before it, the
  // rest starts again at "files", and the last case cancels out to "files" itself.
  for (const Case& c : cases) {
    EXPECT_EQ(PropertyFilePath("/c", c.path, c.id), c.want) << c.path << " " << c.id;
  }
  // The identifier's ".." removes "x", and the trailing slash of the cache directory is not
  // doubled.
  EXPECT_EQ(ChecksumFilePath("/c/", "../id", "../../x"), files + "/id.md5");

  // Nothing is written outside the cache.
  ASSERT_EQ(StorePropertyForPath(cache_, "../../..", "../escaped", "x"), nullptr);
  // The second name is where the file would land if ".." were resolved from "files" upwards.
  EXPECT_TRUE(fs::exists(cache_ + "/files/escaped"));
  EXPECT_FALSE(fs::exists(root_ / "escaped"));
}

}  // namespace
}  // namespace kelvatrix::cache
