/*
 * Runs installEmbeddedFiles against a temporary share directory and checks the files, modes,
 * marks, log lines and environment variables it leaves behind. Trees come from TestTree, and a
 * typical test installs once, alters the tree or the installed files, then installs again to see
 * whether the assets are replaced or left alone. Inodes tell an untouched file from one replaced
 * by an equal copy, and files that belong to no asset must survive every reinstall. Separate tests
 * cover the parts the installer rests on: the mode table, the order of the tree walk, and the
 * agreement between the build's digest and the one computed at run time.
 */
#include "cmd/kelvatrix-local/cmd/install_embedded_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cmd/kelvatrix-local/cmd/assets_test_support.h"
#include "cmd/kelvatrix-local/cmd/install_tree.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

using osutils::testing::TemporaryDirectory;
using namespace testing;

// Used both as the input that gets compressed and as the expected content once unpacked, so a
// comparison with it covers the whole round trip.
constexpr const char* kTool = "#!/bin/sh\necho tool\n";

// A small tree shaped like the shipped one.
EmbeddedTree TestTree() {
  EmbeddedTree tree;
  // Modes are decimal here: 493 is 0755 and 420 is 0644. "seven" is no number, so that line is
  // dropped and bin/plain falls back to 0600.
  tree.Add("static/permissions", "493 bin/tool\n420 build/cache/dependencies/golang/stdlib.zip\nseven bin/plain\n");
  // Installed as bin/tool without the suffix, and the mode list names it that way too.
  tree.Add("static/bin/tool.gz", Gzip(kTool));
  tree.Add("static/bin/plain", "plain bytes");
  // The entry modes carry the regular-file type bits. 0640 on bytes.kvxb differs from both the
  // list's 0644 and the default 0600, so a test can tell which source the installed mode came
  // from.
  tree.Add("static/build/cache/dependencies/golang/stdlib.zip",
           Zip({{"@dev/@metadata.kvxb", "meta", 0100644}, {"@dev/bytes.kvxb", "bytes", 0100640}}));
  return tree;
}

// What identifies a file on disk. A file swapped for one with the same bytes has equal content but
// another inode, which is how the tests notice a needless reinstall.
struct FileState {
  mode_t Mode = 0;
  ino_t Inode = 0;
  timespec Modified{};
};

// Uses lstat, so a symbolic link would be described itself and not its target. The mask 07777
// drops the file type bits, which lets Mode be compared directly with values such as 0755u. A
// failed call is recorded as a test failure and yields the zeroed state.
FileState StateOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return {static_cast<mode_t>(st.st_mode & 07777), st.st_ino, st.st_mtim};
}

// Drops the read error and hands on the bytes alone, so a test that must tell a missing file from
// an empty one has to check existence separately.
std::string Content(const std::string& path) { return osutils::ReadFile(path).Bytes; }

class InstallEmbeddedFilesTest : public ::testing::Test {
 protected:
  std::string Install() const { return share / "install"; }
  // The three variables that installEmbeddedFiles changes in the process, which outlive a single
  // test unless they are put back.
  SavedEnvironment environment{{"PATH", "KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH", "KELVATRIX_JAVA_JAR_PATH"}};
  TemporaryDirectory share;
  EmbeddedTree tree = TestTree();
};

TEST_F(InstallEmbeddedFilesTest, FirstRunInstallsEverythingAndPointsTheEnvironmentAtIt) {
  ::setenv("PATH", "/usr/bin", 1);
  LogCapture log;
  AssetInstallation r = installEmbeddedFiles(share.Path(), tree, "1.2.3");
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  EXPECT_EQ(r.VersionBeforeUpdate, "none");
  EXPECT_TRUE(log.Has("Found no version of kelvatrix's assets installed")) << log.Text();
  EXPECT_TRUE(log.Has("Installing version \"1.2.3\" of kelvatrix assets")) << log.Text();

  EXPECT_EQ(Content(Install() + "/bin/tool"), kTool);
  // The list's decimal 493 seen as octal: 7*64 + 5*8 + 5 = 493, hence 0755.
  EXPECT_EQ(StateOf(Install() + "/bin/tool").Mode, 0755u);
  EXPECT_EQ(StateOf(Install() + "/bin/plain").Mode, 0600u);  // its line has no number
  // The mode list is installed like the other files, and having no line for itself it gets the
  // default mode.
  EXPECT_EQ(StateOf(Install() + "/permissions").Mode, 0600u);
  EXPECT_EQ(Content(Install() + "/version"), "1.2.3");
  EXPECT_EQ(StateOf(Install() + "/version").Mode, 0600u);
  EXPECT_EQ(StateOf(Install() + "/bin").Mode, 0700u);
  std::string stdlib = Install() + "/build/cache/dependencies/golang/stdlib/@dev";
  EXPECT_EQ(Content(stdlib + "/bytes.kvxb"), "bytes");
  EXPECT_EQ(StateOf(stdlib + "/bytes.kvxb").Mode, 0640u);  // the archive's mode, not the list's
  // The archive is unpacked into a directory named after it without ".zip", and the archive itself
  // is not kept.
  EXPECT_FALSE(std::filesystem::exists(Install() + "/build/cache/dependencies/golang/stdlib.zip"));

  EXPECT_EQ(std::string(std::getenv("PATH")), Install() + "/bin:/usr/bin");
  EXPECT_EQ(std::string(std::getenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH")), Install() + "/build/cache");
  EXPECT_EQ(std::string(std::getenv("KELVATRIX_JAVA_JAR_PATH")), Install() + "/build/usr/share/java");
  // Nothing but the installation and its lock is left in the share directory.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(share.Path())) names.push_back(e.path().filename());
  // A directory iterator gives its entries in no particular order, so they are sorted before the
  // comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".install.lock", "install"}));
}

TEST_F(InstallEmbeddedFilesTest, SameReleaseVersionChangesNothingButStillSetsTheEnvironment) {
  ASSERT_EQ(installEmbeddedFiles(share.Path(), tree, "1.2.3").Err, nullptr);
  // A line break after the mark still counts as the same version.
  ASSERT_EQ(osutils::WriteFileAtomically(Install() + "/version", "1.2.3\n", 0600), nullptr);
  // Taken after the version file was rewritten with its line break, so an equal inode later proves
  // that the second run did not write the mark again, not even to trim it.
  FileState tool = StateOf(Install() + "/bin/tool"), version = StateOf(Install() + "/version");
  ::setenv("PATH", "", 1);  // an empty PATH gets no empty entry, which would be the current directory
  ::unsetenv("KELVATRIX_JAVA_JAR_PATH");
  LogCapture log;
  AssetInstallation r = installEmbeddedFiles(share.Path(), tree, "1.2.3");
  ASSERT_EQ(r.Err, nullptr);
  EXPECT_EQ(r.VersionBeforeUpdate, "1.2.3");
  EXPECT_TRUE(log.Has("Found version \"1.2.3\" of kelvatrix's assets installed")) << log.Text();
  EXPECT_EQ(log.Text().find("Installing"), std::string::npos) << log.Text();
  FileState toolAfter = StateOf(Install() + "/bin/tool"), versionAfter = StateOf(Install() + "/version");
  EXPECT_EQ(toolAfter.Inode, tool.Inode);
  EXPECT_EQ(toolAfter.Modified.tv_nsec, tool.Modified.tv_nsec);
  EXPECT_EQ(versionAfter.Inode, version.Inode);
  EXPECT_EQ(std::string(std::getenv("PATH")), Install() + "/bin");
  // The variable was unset above, so finding it again shows that the environment is set up even
  // when nothing is installed.
  EXPECT_NE(std::getenv("KELVATRIX_JAVA_JAR_PATH"), nullptr);
}

// The default dependency cache lies inside the installation: a new installation
// replaces the assets and keeps the caches (the Maven repository, translated
// libraries, checksums) and anything else put there.
TEST_F(InstallEmbeddedFilesTest, OtherVersionsReplaceTheAssetsAndKeepTheCaches) {
  // Each of these files holds its own relative path as content, so one that was lost, emptied or
  // mixed up with another fails the check at the end of the round. Three lie below build/cache
  // next to installed assets, the last directly in the installation.
  const std::string kept[] = {"build/cache/maven/org/x/x-1.jar", "build/cache/dependencies/java/0123abcd/1.0/x.kvxb",
                              "build/cache/lookup/pom", "by-hand"};
  // An older version, a newer one and no mark at all: the mark only has to differ from
  // "development", so a downgrade installs just like an upgrade. The rounds share one directory,
  // and from the second on they start from what the round before installed.
  for (const char* installed : {"0.9", "9.9", "none"}) {
    ASSERT_EQ(osutils::MakeDirectories(Install(), 0700), nullptr);
    if (std::string(installed) != "none") {
      ASSERT_EQ(osutils::WriteFileAtomically(Install() + "/version", installed, 0600), nullptr);
    } else {
      (void)std::filesystem::remove(Install() + "/version");  // a run that stopped half-way
    }
    // A package of an older standard library goes with its archive's directory.
    std::string stdlib = Install() + "/build/cache/dependencies/golang/stdlib/@dev";
    ASSERT_EQ(osutils::MakeDirectories(stdlib, 0700), nullptr);
    ASSERT_EQ(osutils::WriteFileAtomically(stdlib + "/old.kvxb", "old", 0600), nullptr);
    ASSERT_EQ(osutils::MakeDirectories(Install() + "/bin", 0700), nullptr);
    // Both content and mode differ from the asset's (0700 against 0755), so the checks below show
    // that the two are replaced together.
    ASSERT_EQ(osutils::WriteFileAtomically(Install() + "/bin/tool", "old tool", 0700), nullptr);
    for (const auto& path : kept) {
      ASSERT_EQ(osutils::MakeDirectories(osutils::ParentDirectory(Install() + "/" + path), 0700), nullptr);
      ASSERT_EQ(osutils::WriteFileAtomically(Install() + "/" + path, path, 0600), nullptr);
    }
    LogCapture log;
    AssetInstallation r = installEmbeddedFiles(share.Path(), tree, "development");
    ASSERT_EQ(r.Err, nullptr) << installed;
    EXPECT_TRUE(log.Has("Installing version \"development\" of kelvatrix assets")) << log.Text();
    EXPECT_EQ(Content(Install() + "/version"), "development");
    EXPECT_EQ(Content(Install() + "/bin/tool"), kTool);
    EXPECT_EQ(StateOf(Install() + "/bin/tool").Mode, 0755u);
    EXPECT_EQ(Content(stdlib + "/bytes.kvxb"), "bytes");
    EXPECT_FALSE(std::filesystem::exists(stdlib + "/old.kvxb")) << installed;
    for (const auto& path : kept) EXPECT_EQ(Content(Install() + "/" + path), path) << installed << " " << path;
  }
}

// A development build keeps its version text while its assets change: it reinstalls
// when, and only when, the embedded tree differs from the one installed.
TEST_F(InstallEmbeddedFilesTest, DevelopmentBuildReinstallsOnlyChangedAssets) {
  ASSERT_EQ(installEmbeddedFiles(share.Path(), tree, "development").Err, nullptr);
  // Belongs to no asset, so it has to outlast each of the reinstalls below.
  ASSERT_EQ(osutils::WriteFileAtomically(Install() + "/build/cache/lookup", "kept", 0600), nullptr);
  FileState tool = StateOf(Install() + "/bin/tool");
  {
    LogCapture log;
    AssetInstallation r = installEmbeddedFiles(share.Path(), tree, "development");
    ASSERT_EQ(r.Err, nullptr);
    EXPECT_EQ(r.VersionBeforeUpdate, "development");
    EXPECT_EQ(log.Text().find("Installing"), std::string::npos) << log.Text();
    EXPECT_EQ(StateOf(Install() + "/bin/tool").Inode, tool.Inode);
  }
  // One way of altering the embedded assets. Apply gets a fresh TestTree every time, so the
  // changes do not add up.
  struct Change {
    const char* Name;
    std::function<void(EmbeddedTree&)> Apply;
  };
  const Change changes[] = {
      {"content", [](EmbeddedTree& t) { t.Add("static/bin/plain", "other bytes"); }},
      {"file added", [](EmbeddedTree& t) { t.Add("static/bin/new", "new"); }},
      // The same bytes under another name are another tree.
      {"file renamed", [](EmbeddedTree& t) {
         // Starts from an empty tree and copies over everything except static/bin/plain, whose
         // bytes then go in as plain2. Adding plain2 to the given tree would leave the old name
         // there as well, which would be an added file and not a renamed one.
         t = EmbeddedTree();
         EmbeddedTree base = TestTree();
         for (const char* p : {"static/permissions", "static/bin/tool.gz", "static/build/cache/dependencies/golang/stdlib.zip"}) {
           t.Add(p, std::string(base.Open(p).Bytes));
         }
         t.Add("static/bin/plain2", "plain bytes");
       }},
  };
  // Every round installs over the tree of the round before, so each digest must differ from its
  // predecessor's for the reinstall to happen, not just from the digest of the original tree.
  for (const Change& c : changes) {
    EmbeddedTree changed = TestTree();
    c.Apply(changed);
    EXPECT_NE(embeddedTreeDigest(changed), embeddedTreeDigest(tree)) << c.Name;
    LogCapture log;
    ASSERT_EQ(installEmbeddedFiles(share.Path(), changed, "development").Err, nullptr) << c.Name;
    EXPECT_TRUE(log.Has("The assets of this development version differ from the installed ones")) << log.Text();
    EXPECT_TRUE(log.Has("Installing version \"development\" of kelvatrix assets")) << c.Name;
    // The digest file must follow the tree just installed, since the next development run compares
    // against it.
    EXPECT_EQ(Content(Install() + "/digest"), embeddedTreeDigest(changed)) << c.Name;
    EXPECT_EQ(Content(Install() + "/build/cache/lookup"), "kept") << c.Name;
  }
  // A lost digest counts as other assets.
  ASSERT_EQ(std::filesystem::remove(Install() + "/digest"), true);
  LogCapture log;
  ASSERT_EQ(installEmbeddedFiles(share.Path(), tree, "development").Err, nullptr);
  EXPECT_TRUE(log.Has("Installing version \"development\" of kelvatrix assets")) << log.Text();
  EXPECT_EQ(Content(Install() + "/bin/plain"), "plain bytes");
}

// The model libraries share build/cache/dependencies with the translated libraries:
// clearing that cache by hand must not leave the next run without them, whatever the
// version marks say.
TEST_F(InstallEmbeddedFilesTest, AssetsRemovedOrCutShortAreInstalledAgain) {
  // An asset and a translated library below the same build/cache/dependencies directory: the first
  // has to come back after damage, the second must be left alone.
  const std::string stdlib = "/build/cache/dependencies/golang/stdlib/@dev/bytes.kvxb";
  const std::string cached = "/build/cache/dependencies/java/0123abcd/1.0/x.kvxb";
  struct Case {
    const char* Name;
    // Returns void because the ASSERT macros need that. A fatal failure inside only leaves the
    // lambda, so the test itself carries on and the later checks report what follows.
    std::function<void(const std::string&)> Damage;
  };
  const Case cases[] = {
      {"dependencies removed", [](const std::string& install) {
         ASSERT_GT(std::filesystem::remove_all(install + "/build/cache/dependencies"), 0u);
       }},
      {"one package removed", [&](const std::string& install) { ASSERT_TRUE(std::filesystem::remove(install + stdlib)); }},
      {"file cut short", [](const std::string& install) { std::filesystem::resize_file(install + "/bin/tool", 3); }},
      {"manifest lost", [](const std::string& install) { ASSERT_TRUE(std::filesystem::remove(install + "/manifest")); }},
  };
  // Both ways of judging an installation are covered, by version for "1.2.3" and by digest for
  // "development". In either case the marks still match after the damage, apart from the manifest,
  // so only the check of the files can notice it.
  for (const char* version : {"1.2.3", "development"}) {
    for (const Case& c : cases) {
      // Makes the installation whole and gives it the version under test before the damage, which
      // matters when the outer loop moves from "1.2.3" to "development".
      ASSERT_EQ(installEmbeddedFiles(share.Path(), tree, version).Err, nullptr);
      c.Damage(Install());
      // A library translated meanwhile stays: it is no asset.
      ASSERT_EQ(osutils::MakeDirectories(osutils::ParentDirectory(Install() + cached), 0700), nullptr);
      // Written after the damage, because the case that removes the dependencies directory would
      // delete this file too.
      ASSERT_EQ(osutils::WriteFileAtomically(Install() + cached, "library", 0600), nullptr);
      LogCapture log;
      AssetInstallation r = installEmbeddedFiles(share.Path(), tree, version);
      ASSERT_EQ(r.Err, nullptr) << version << " " << c.Name;
      EXPECT_EQ(r.VersionBeforeUpdate, version);
      EXPECT_TRUE(log.Has("Some installed assets are missing or changed")) << c.Name << log.Text();
      // Named once, though the installation is checked again under the lock.
      const std::string text = log.Text();
      const std::size_t named = text.find("The installed asset ");
      EXPECT_NE(named, std::string::npos) << c.Name << text;
      // The search restarts one character after the first hit, so any second mention is found.
      EXPECT_EQ(text.find("The installed asset ", named + 1), std::string::npos) << c.Name << text;
      EXPECT_TRUE(log.Has("Installing version \"" + std::string(version) + "\" of kelvatrix assets"))
          << version << " " << c.Name << log.Text();
      EXPECT_EQ(Content(Install() + stdlib), "bytes") << version << " " << c.Name;
      EXPECT_EQ(Content(Install() + "/bin/tool"), kTool) << version << " " << c.Name;
      EXPECT_EQ(Content(Install() + cached), "library") << version << " " << c.Name;
      // Whole again: the next run changes nothing.
      LogCapture next;
      ASSERT_EQ(installEmbeddedFiles(share.Path(), tree, version).Err, nullptr);
      EXPECT_EQ(next.Text().find("Installing"), std::string::npos) << version << " " << c.Name << next.Text();
    }
  }
}

// Checks that a tree which cannot be unpacked or has no mode list gives an error with its exact
// wording and leaves the old version mark in place. The "1.0" installation made first is what
// every failing "2.0" run starts from.
TEST_F(InstallEmbeddedFilesTest, FailuresLeaveNoMarkAndKeepTheOldInstallation) {
  ASSERT_EQ(installEmbeddedFiles(share.Path(), tree, "1.0").Err, nullptr);
  struct Case {
    std::string Path, Bytes, Error;
  };
  // The gzip cut to 20 bytes keeps its full 10-byte header, so it passes the header check and
  // fails only while the data is being copied, hence a different message from the first case. The
  // archive cases cover a path climbing out, an absolute path, a link (type bits 0120000) and
  // bytes that are no archive.
  const Case cases[] = {
      {"static/bin/tool.gz", "not gzip at all",
       "cannot save file into shared directory: cannot open embedded file for unzipping static/bin/tool.gz: gzip: "
       "invalid header"},
      {"static/bin/tool.gz", Gzip(kTool).substr(0, 20), "cannot save file into shared directory: cannot copy to "
                                                         "destination file "},
      {"static/a.zip", Zip({{"../outside", "x"}}),
       "cannot save file into shared directory: zip: insecure file path \"../outside\""},
      {"static/a.zip", Zip({{"/etc/outside", "x"}}),
       "cannot save file into shared directory: zip: insecure file path \"/etc/outside\""},
      {"static/a.zip", Zip({{"link", "/etc/passwd", 0120777}}),
       "cannot save file into shared directory: zip: \"link\" is a link, which is not unpacked"},
      {"static/a.zip", "PK no archive", "cannot save file into shared directory: zip: not a valid zip file"},
  };
  for (const Case& c : cases) {
    EmbeddedTree broken = TestTree();
    broken.Add(c.Path, c.Bytes);
    AssetInstallation r = installEmbeddedFiles(share.Path(), broken, "2.0");
    ASSERT_NE(r.Err, nullptr) << c.Path;
    // Only the beginning is compared, because the copy error goes on with the destination's path,
    // which changes with the temporary directory.
    EXPECT_TRUE(r.Err->Text().starts_with(c.Error)) << r.Err->Text();
    EXPECT_EQ(Content(Install() + "/version"), "1.0");
    EXPECT_FALSE(std::filesystem::exists(share / "outside"));
  }
  // Without static/permissions the run fails even though its one asset is readable: the mode list
  // is required, while a line for each file is not.
  EmbeddedTree noModes;
  noModes.Add("static/bin/tool", kTool);
  AssetInstallation r = installEmbeddedFiles(share.Path(), noModes, "2.0");
  ASSERT_NE(r.Err, nullptr);
  EXPECT_EQ(r.Err->Text(), "cannot read permissions: open static/permissions: file does not exist");
}

// Runs of two development builds that take turns reinstall every time; runs that
// overlap must each find a complete installation, never one that another run is
// deleting.
TEST_F(InstallEmbeddedFilesTest, ConcurrentRunsNeverSeeAHalfInstalledTree) {
  // A first run sets the three variables, so the threads only replace their values
  // and never grow the environment under each other's reads.
  ASSERT_EQ(installEmbeddedFiles(share.Path(), tree, "development").Err, nullptr);
  std::string cached = Install() + "/build/cache/maven/lib.jar";
  ASSERT_EQ(osutils::MakeDirectories(osutils::ParentDirectory(cached), 0700), nullptr);
  ASSERT_EQ(osutils::WriteFileAtomically(cached, "jar", 0600), nullptr);
  // Differs from the first tree in bin/plain alone. The files the threads check are the same in
  // both, so their expected content holds whichever run installed last.
  EmbeddedTree other = TestTree();
  other.Add("static/bin/plain", "other bytes");
  std::vector<std::jthread> runs;
  std::atomic<int> failures{0};
  for (int i = 0; i < 4; ++i) {
    // The index is captured by value because the loop variable changes while the threads run. Four
    // threads with five rounds each make 20 runs, and (i + round) % 2 gives neighbouring threads
    // different trees in the same round, so they keep undoing each other's installation.
    runs.emplace_back([&, i] {
      for (int round = 0; round < 5; ++round) {
        if (installEmbeddedFiles(share.Path(), (i + round) % 2 == 0 ? tree : other, "development").Err) ++failures;
        // Read after this thread's own call has returned, while other threads may be swapping
        // assets, so a moment in which a file is absent or partly written would be counted.
        if (Content(Install() + "/bin/tool") != kTool || Content(Install() + "/version") != "development" ||
            Content(Install() + "/build/cache/dependencies/golang/stdlib/@dev/bytes.kvxb") != "bytes" ||
            Content(cached) != "jar") {
          ++failures;
        }
      }
    });
  }
  // Destroying the jthreads joins them, so the count is final when it is read. It also ends them
  // before failures goes away, which is declared after runs and therefore destroyed first.
  runs.clear();
  EXPECT_EQ(failures.load(), 0);
}

TEST(ModeTableTest, LinesOfModeAndPath) {
  ModeTable t = parseModeTable(
      "493 bin/z3\n"
      "  420 a b  \n"   // trimmed; the path keeps its inner blank
      "12x bin/bad\n"   // no number
      "-1 bin/neg\n"
      "4294967296 bin/big\n"  // not below 2^32
      "nopath\n"
      "\n"
      "384 bin/z3\n");  // a later line wins
  // Three of the eight lines are usable. The 384 of the last line replaces the 493 given to bin/z3
  // at the top, which leaves two entries.
  EXPECT_EQ(t, (ModeTable{{"a b", 420}, {"bin/z3", 384}}));
}

TEST(EmbeddedTreeTest, WalksInLexicalOrderWithDirectoriesBeforeTheirContent) {
  EmbeddedTree tree;
  // Added out of order on purpose, so the order seen below comes from the walk and not from the
  // insertion.
  for (const char* p : {"static/b.txt", "static/a.txt", "static/a/z", "static/a/b/c"}) tree.Add(p, "");
  std::vector<std::string> seen;
  ASSERT_EQ(tree.Walk("static",
                      [&](const std::string& path, bool isDirectory) {
                        seen.push_back(path + (isDirectory ? "/" : ""));
                        return nullptr;
                      }),
            nullptr);
  // Names are compared within each directory, so "a" with all its content comes before "a.txt".
  // Comparing whole paths would put "static/a.txt" first, since '.' sorts before '/'.
  EXPECT_EQ(seen, (std::vector<std::string>{"static/", "static/a/", "static/a/b/", "static/a/b/c", "static/a/z",
                                            "static/a.txt", "static/b.txt"}));
  // A root that is not in the tree is an error, not an empty walk.
  EXPECT_NE(tree.Walk("missing", [](const std::string&, bool) { return nullptr; }), nullptr);
}

// A linked-in tree carries the digest its build computed: a start takes it as it is,
// without reading the assets, and installs when it differs from the installed one.
TEST_F(InstallEmbeddedFilesTest, TheBuildsDigestDecidesWithoutReadingTheAssets) {
  EmbeddedTree built = TestTree();
  std::vector<std::string> paths, bytes;
  (void)built.Walk("static", [&](const std::string& path, bool isDirectory) -> Error {
    if (!isDirectory) {
      paths.push_back(path);
      bytes.emplace_back(built.Open(path).Bytes);
    }
    return nullptr;
  });
  // Each entry holds bare pointers into paths and bytes. They are taken only after the walk has
  // filled both vectors, because growth would move the strings and leave the pointers dangling,
  // and both vectors must outlive the trees built from them.
  std::vector<EmbeddedFile> files;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    files.push_back({paths[i].c_str(), bytes[i].data(), bytes[i].data() + bytes[i].size()});
  }
  // Not the digest of these files, so finding it in the installed digest file shows that the given
  // value was used and nothing was computed from the assets.
  const std::string given(64, 'a');
  EmbeddedTree linked(files, given);
  ASSERT_EQ(installEmbeddedFiles(share.Path(), linked, "development").Err, nullptr);
  EXPECT_EQ(Content(Install() + "/digest"), given);
  {
    LogCapture log;
    ASSERT_EQ(installEmbeddedFiles(share.Path(), linked, "development").Err, nullptr);
    EXPECT_EQ(log.Text().find("Installing"), std::string::npos) << log.Text();
  }
  // The same files with another digest: the difference in the digest alone is enough for a new
  // installation.
  EmbeddedTree rebuilt(files, std::string(64, 'b'));
  LogCapture log;
  ASSERT_EQ(installEmbeddedFiles(share.Path(), rebuilt, "development").Err, nullptr);
  EXPECT_TRUE(log.Has("The assets of this development version differ from the installed ones")) << log.Text();
  // A file added at run time leaves the tree without the build's digest.
  rebuilt.Add("static/bin/new", "new");
  EXPECT_EQ(rebuilt.BuildDigest(), "");
}

// The build's digest of the linked-in assets is the one the program computes of a tree.
TEST(EmbeddedTreeTest, TheBuildComputesTheSameDigest) {
  // Runs the build's CMake script on the same files as a tree in memory and compares the header it
  // generates. If the two computations drifted apart, a build's digest would no longer match the
  // one computed for an equal tree.
  TemporaryDirectory dir;
  EmbeddedTree tree;
  std::string list;
  // "a-b" sorts before "a/b" as a path but after it in a walk.
  const std::pair<const char*, std::string> entries[] = {
      {"static/a/b", "one"}, {"static/a-b", std::string("two\0with a NUL", 14)}, {"static/empty", ""}};
  int i = 0;
  for (const auto& [path, content] : entries) {
    // The files on disk get neutral names f0, f1, f2, so the digest can only agree if the script
    // uses the path from the list and not the file's location.
    std::string file = dir / ("f" + std::to_string(i++));
    ASSERT_EQ(osutils::WriteFileAtomically(file, content, 0600), nullptr);
    tree.Add(path, content);
    list += std::string(path) + "|" + file + "\n";
  }
  ASSERT_EQ(osutils::WriteFileAtomically(dir / "list", list, 0600), nullptr);
  // The division binds tighter than the addition, so each path is joined before the command is
  // pieced together. Error output is merged in so that a failing script explains itself in the
  // assertion below.
  osutils::testing::CommandOutput run = osutils::testing::RunShell(
      "cmake -DLIST='" + dir / "list" + "' -DOUTPUT='" + dir / "digest.h" + "' -P '" + kvxSourceDir() +
      "/src/cmd/kelvatrix-local/assets/digest.cmake' 2>&1");
  ASSERT_EQ(run.Status, 0) << run.Output;
  EXPECT_EQ(Content(dir / "digest.h"), "// Generated: the digest of the embedded assets.\n#define KVX_EMBEDDED_ASSETS_DIGEST \"" +
                                           embeddedTreeDigest(tree) + "\"\n");
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
