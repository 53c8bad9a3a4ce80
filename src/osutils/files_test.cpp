/*
 * Runs the file helpers against a fresh temporary directory per test and compares the results with
 * what the kernel reports through stat, lstat and the umask. WriteFileAtomically gets the closest
 * look: the mode, owner and links it keeps, the writes it refuses, and the absence of leftovers,
 * which Walk shows. Other tests pin exact error texts, the visiting order of Walk and the lexical
 * path functions. ASSERT guards the steps that later checks depend on, EXPECT the independent
 * ones.
 */
#include "osutils/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "osutils/temporary_directory_test.h"

namespace kelvatrix::osutils {
namespace {

// Follows links and masks off the file-type bits, so the result compares directly with an octal
// mode. A failed stat is recorded and leaves the zeroed struct, which gives mode 0.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The mask can only be read by setting it, hence the second call that puts it back. It belongs to
// the whole process, so no other thread should create files in between.
mode_t CurrentUmask() {
  mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

TEST(Files, AtomicWriteKeepsTheModeOfAnExistingFile) {
  testing::TemporaryDirectory dir;
  std::string path = dir / "f";
  ASSERT_EQ(WriteFileAtomically(path, "one", 0644), nullptr);
  // Derived from the mask in force, so the test holds in any environment: 022 leaves 0644, 077
  // leaves 0600.
  EXPECT_EQ(ModeOf(path), 0644 & ~CurrentUmask());
  // Differs from the 0644 passed to the next write, so a kept mode can be told from a newly
  // applied one.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_EQ(WriteFileAtomically(path, "two", 0644), nullptr);
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(ReadFile(path).Bytes, "two");

  // Nothing but the file itself is left behind.
  std::vector<std::string> seen;
  ASSERT_EQ(Walk(dir.Path(), [&](const std::string& p, bool, const Error&) -> Error {
              seen.push_back(p);
              return nullptr;
            }),
            nullptr);
  // Walk reports the root before its entries; a forgotten temporary file would be a third element.
  EXPECT_EQ(seen, (std::vector<std::string>{dir.Path(), path}));
}

// Renaming over a file needs only the directory's permission: the file's own counts.
TEST(Files, AtomicWriteRefusesAReadOnlyFileAndKeepsOwnerAndLinks) {
  testing::TemporaryDirectory dir;
  std::string path = dir / "ro";
  ASSERT_EQ(WriteFileAtomically(path, "old", 0444), nullptr);
  // The write above was subject to the umask, chmod is not: this makes the mode exactly 0444.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // Expected under root too, as this part has no geteuid condition, unlike the ownership checks
  // below.
  Error refused = WriteFileAtomically(path, "new", 0644);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->Text(), "open " + path + ": permission denied");
  EXPECT_EQ(ReadFile(path).Bytes, "old");

  std::string owned = dir / "owned";
  ASSERT_EQ(WriteFileAtomically(owned, "old", 0640), nullptr);
  // Only a privileged process can give a file away, so other users check just the mode.
  if (::geteuid() == 0) ASSERT_EQ(::chown(owned.c_str(), 65534, 65533), 0);
  ASSERT_EQ(::chmod(owned.c_str(), 0640), 0);
  // Asks for 0600 while the file has 0640; the existing mode has to win.
  ASSERT_EQ(WriteFileAtomically(owned, "new", 0600), nullptr);
  struct stat st {};
  ASSERT_EQ(::stat(owned.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (::geteuid() == 0) {
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65533u);
  }

  // A link stays a link; the file it names gets the content.
  ASSERT_EQ(::symlink("owned", (dir / "link").c_str()), 0);
  // The link holds the relative name "owned", which must be resolved against the link's directory,
  // not the working directory.
  ASSERT_EQ(WriteFileAtomically(dir / "link", "through", 0600), nullptr);
  // lstat looks at the link itself; stat would report the regular file behind it.
  ASSERT_EQ(::lstat((dir / "link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(owned).Bytes, "through");
  AtomicWriteOptions refuseLink;
  refuseLink.RefuseLink = true;
  EXPECT_NE(WriteFileAtomically(dir / "link", "x", refuseLink), nullptr);
  EXPECT_EQ(ReadFile(owned).Bytes, "through");
}

TEST(Files, AtomicWriteWithAnExpectedIdentityLeavesAChangedFile) {
  testing::TemporaryDirectory dir;
  std::string path = dir / "f";
  ASSERT_EQ(WriteFileAtomically(path, "read", 0644), nullptr);
  FileIdentityResult read = IdentityOfFile(AT_FDCWD, path);
  ASSERT_EQ(read.Err, nullptr);
  ASSERT_TRUE(read.Identity.Exists);
  AtomicWriteOptions options;
  // The options hold only a pointer, so the identity must outlive each write that uses them.
  options.Expected = &read.Identity;
  ASSERT_EQ(WriteFileAtomically(dir / "edited", "x", 0644), nullptr);
  // The rename puts another inode at the path, and the size goes from 4 bytes to 1, so the
  // recorded identity no longer matches.
  ASSERT_EQ(::rename((dir / "edited").c_str(), path.c_str()), 0);  // the user's save
  Error refused = WriteFileAtomically(path, "ours", options);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->Text(), path + " changed since it was read: it was left as it is");
  EXPECT_EQ(ReadFile(path).Bytes, "x");

  // A default identity has Exists false and so means "there must be no file yet": refused for
  // `path`, accepted for "new".
  FileIdentity absent;
  options.Expected = &absent;
  EXPECT_NE(WriteFileAtomically(path, "ours", options), nullptr);  // appeared meanwhile
  ASSERT_EQ(WriteFileAtomically(dir / "new", "ours", options), nullptr);
  // An identity taken after the change lets the write through again.
  FileIdentityResult now = IdentityOfFile(AT_FDCWD, path);
  options.Expected = &now.Identity;
  ASSERT_EQ(WriteFileAtomically(path, "ours", options), nullptr);
  EXPECT_EQ(ReadFile(path).Bytes, "ours");
}

TEST(Files, ErrorsCarryGoTexts) {
  testing::TemporaryDirectory dir;
  EXPECT_EQ(ReadFile(dir / "missing").Err->Text(), "open " + (dir / "missing") + ": no such file or directory");
  // The parent directory is missing, and the write does not create it.
  EXPECT_NE(WriteFileAtomically(dir / "missing/f", "x", 0644), nullptr);
  ASSERT_EQ(WriteFileAtomically(dir / "f", "x", 0644), nullptr);
  EXPECT_EQ(CheckDirectory(dir / "f")->Text(), "stat " + (dir / "f") + ": not a directory");
  EXPECT_EQ(CheckDirectory(dir / "none")->Text(), "stat " + (dir / "none") + ": no such file or directory");
  // A regular file stands where an ancestor directory is needed.
  EXPECT_NE(MakeDirectories(dir / "f/g", 0750), nullptr);
}

TEST(Files, MakeDirectoriesAndRemoveAll) {
  testing::TemporaryDirectory dir;
  ASSERT_EQ(MakeDirectories(dir / "a/b/c", 0750), nullptr);
  // The ancestors made on the way get the same mode as the last directory.
  EXPECT_EQ(ModeOf(dir / "a"), 0750 & ~CurrentUmask());
  EXPECT_EQ(ModeOf(dir / "a/b/c"), 0750 & ~CurrentUmask());
  // Directories that already exist count as success.
  EXPECT_EQ(MakeDirectories(dir / "a/b/c", 0750), nullptr);
  ASSERT_EQ(WriteFileAtomically(dir / "a/b/f", "x", 0644), nullptr);
  EXPECT_EQ(RemoveAll(dir / "a"), nullptr);
  EXPECT_NE(CheckDirectory(dir / "a"), nullptr);
  EXPECT_EQ(RemoveAll(dir / "a"), nullptr);  // already gone
}

TEST(Files, WalkVisitsEntriesInByteOrder) {
  testing::TemporaryDirectory dir;
  for (const char* f : {"b", "a/z", "a/B", "a.x", "A"}) ASSERT_EQ(MakeDirectories(dir / f, 0750), nullptr);
  ASSERT_EQ(WriteFileAtomically(dir / "a/file", "x", 0644), nullptr);
  std::vector<std::string> seen;
  ASSERT_EQ(Walk(dir.Path(), [&](const std::string& p, bool isDir, const Error& err) -> Error {
              EXPECT_EQ(err, nullptr);
              // Cuts off the root's path and marks directories with a slash, so the root itself
              // becomes "/".
              seen.push_back(p.substr(dir.Path().size()) + (isDir ? "/" : ""));
              return nullptr;
            }),
            nullptr);
  // Names are ordered within each directory, not as whole paths: "a" precedes "a.x", so all of /a/
  // comes first, although '.' sorts before '/'. Upper case precedes lower case.
  EXPECT_EQ(seen, (std::vector<std::string>{"/", "/A/", "/a/", "/a/B/", "/a/file", "/a/z/", "/a.x/", "/b/"}));

  // An error of the callback ends the walk and is returned.
  Error stop = NewError("stop");
  // The root is call 1 and /A call 2, where the callback fails; a higher count would mean the walk
  // went on.
  int calls = 0;
  EXPECT_EQ(Walk(dir.Path(), [&](const std::string&, bool, const Error&) { return ++calls == 2 ? stop : nullptr; }),
            stop);
  EXPECT_EQ(calls, 2);
}

TEST(Files, JoinPathCleans) {
  // A leading slash in the second part does not restart the path, and "b/.." cancels out.
  EXPECT_EQ(JoinPath("a/", "/b/../c"), "a/c");
  EXPECT_EQ(JoinPath("", "x//y"), "x/y");
  EXPECT_EQ(JoinPath("/r", ""), "/r");
}

TEST(Files, KindOfFileFollowsLinks) {
  testing::TemporaryDirectory dir;
  ASSERT_EQ(WriteFileAtomically(dir / "f", "", 0644), nullptr);
  ASSERT_EQ(::symlink((dir / "f").c_str(), (dir / "link").c_str()), 0);
  // Neither a regular file nor a directory, so it must land in Other.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(KindOfFile(dir / "f").Kind, FileKind::Regular);
  EXPECT_EQ(KindOfFile(dir / "link").Kind, FileKind::Regular);
  EXPECT_EQ(KindOfFile(dir.Path()).Kind, FileKind::Directory);
  EXPECT_EQ(KindOfFile(dir / "fifo").Kind, FileKind::Other);
  FileKindResult none = KindOfFile(dir / "none");
  EXPECT_EQ(none.Kind, FileKind::None);
  EXPECT_EQ(none.Err, nullptr);
  // A path below a regular file is a real error, unlike the plain missing file above, which is
  // None without one.
  FileKindResult below = KindOfFile(dir / "f/x");
  ASSERT_NE(below.Err, nullptr);
  EXPECT_EQ(below.Err->Text(), "stat " + (dir / "f/x") + ": not a directory");
}

TEST(Files, AbsolutePathJoinsTheWorkingDirectory) {
  EXPECT_EQ(AbsolutePath("/a/./b/").Path, "/a/b");
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  // "x" need not exist: ".." is resolved on the text alone.
  AbsolutePathResult r = AbsolutePath("x/../y");
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.Path, JoinPath(cwd, "y"));
}

}  // namespace
}  // namespace kelvatrix::osutils
