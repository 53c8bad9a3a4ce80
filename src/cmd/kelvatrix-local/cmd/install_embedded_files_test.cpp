#include "cmd/kelvatrix-local/cmd/install_embedded_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "cmd/kelvatrix-local/cmd/assets_test_support.h"
#include "cmd/kelvatrix-local/cmd/install_tree.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {
namespace {

using osutils::testing::TemporaryDirectory;
using namespace testing;

constexpr const char* kTool = "#!/bin/sh\necho tool\n";

// A small tree shaped like the shipped one.
EmbeddedTree TestTree() {
  EmbeddedTree tree;
  tree.Add("static/permissions", "493 bin/tool\n420 build/cache/dependencies/golang/stdlib.zip\nseven bin/plain\n");
  tree.Add("static/bin/tool.gz", Gzip(kTool));
  tree.Add("static/bin/plain", "plain bytes");
  tree.Add("static/build/cache/dependencies/golang/stdlib.zip",
           Zip({{"@dev/@metadata.kvxb", "meta", 0100644}, {"@dev/bytes.kvxb", "bytes", 0100640}}));
  return tree;
}

struct FileState {
  mode_t Mode = 0;
  ino_t Inode = 0;
  timespec Modified{};
};

FileState StateOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return {static_cast<mode_t>(st.st_mode & 07777), st.st_ino, st.st_mtim};
}

std::string Content(const std::string& path) { return osutils::ReadFile(path).Bytes; }

class InstallEmbeddedFilesTest : public ::testing::Test {
 protected:
  std::string Install() const { return share / "install"; }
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
  EXPECT_EQ(StateOf(Install() + "/bin/tool").Mode, 0755u);
  EXPECT_EQ(StateOf(Install() + "/bin/plain").Mode, 0600u);  // its line has no number
  EXPECT_EQ(StateOf(Install() + "/permissions").Mode, 0600u);
  EXPECT_EQ(Content(Install() + "/version"), "1.2.3");
  EXPECT_EQ(StateOf(Install() + "/version").Mode, 0600u);
  EXPECT_EQ(StateOf(Install() + "/bin").Mode, 0700u);
  std::string stdlib = Install() + "/build/cache/dependencies/golang/stdlib/@dev";
  EXPECT_EQ(Content(stdlib + "/bytes.kvxb"), "bytes");
  EXPECT_EQ(StateOf(stdlib + "/bytes.kvxb").Mode, 0640u);  // the archive's mode, not the list's
  EXPECT_FALSE(std::filesystem::exists(Install() + "/build/cache/dependencies/golang/stdlib.zip"));

  EXPECT_EQ(std::string(std::getenv("PATH")), Install() + "/bin:/usr/bin");
  EXPECT_EQ(std::string(std::getenv("KELVATRIX_DEPENDENCY_CACHE_DIRECTORY_ALTERNATIVE_PATH")), Install() + "/build/cache");
  EXPECT_EQ(std::string(std::getenv("KELVATRIX_JAVA_JAR_PATH")), Install() + "/build/usr/share/java");
  // Nothing but the installation and its lock is left in the share directory.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(share.Path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".install.lock", "install"}));
}

TEST_F(InstallEmbeddedFilesTest, SameReleaseVersionChangesNothingButStillSetsTheEnvironment) {
  ASSERT_EQ(installEmbeddedFiles(share.Path(), tree, "1.2.3").Err, nullptr);
  // A line break after the mark still counts as the same version.
  ASSERT_EQ(osutils::WriteFileAtomically(Install() + "/version", "1.2.3\n", 0600), nullptr);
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
  EXPECT_NE(std::getenv("KELVATRIX_JAVA_JAR_PATH"), nullptr);
}

TEST_F(InstallEmbeddedFilesTest, DevelopmentAndOtherVersionsReplaceTheWholeInstallation) {
  for (const char* installed : {"development", "0.9", "9.9"}) {
    ASSERT_EQ(osutils::MakeDirectories(Install(), 0700), nullptr);
    ASSERT_EQ(osutils::WriteFileAtomically(Install() + "/version", installed, 0600), nullptr);
    ASSERT_EQ(osutils::WriteFileAtomically(Install() + "/by-hand", "x", 0600), nullptr);
    LogCapture log;
    AssetInstallation r = installEmbeddedFiles(share.Path(), tree, "development");
    ASSERT_EQ(r.Err, nullptr) << installed;
    EXPECT_EQ(r.VersionBeforeUpdate, installed);
    EXPECT_EQ(log.Has("A development version always needs an update of its assets"),
              std::string(installed) == "development")
        << log.Text();
    EXPECT_FALSE(std::filesystem::exists(Install() + "/by-hand")) << installed;
    EXPECT_EQ(Content(Install() + "/version"), "development");
    EXPECT_EQ(Content(Install() + "/bin/tool"), kTool);
  }
}

TEST_F(InstallEmbeddedFilesTest, FailuresLeaveNoMarkAndKeepTheOldInstallation) {
  ASSERT_EQ(installEmbeddedFiles(share.Path(), tree, "1.0").Err, nullptr);
  struct Case {
    std::string Path, Bytes, Error;
  };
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
    EXPECT_TRUE(r.Err->Text().starts_with(c.Error)) << r.Err->Text();
    EXPECT_EQ(Content(Install() + "/version"), "1.0");
    EXPECT_FALSE(std::filesystem::exists(share / "outside"));
  }
  EmbeddedTree noModes;
  noModes.Add("static/bin/tool", kTool);
  AssetInstallation r = installEmbeddedFiles(share.Path(), noModes, "2.0");
  ASSERT_NE(r.Err, nullptr);
  EXPECT_EQ(r.Err->Text(), "cannot read permissions: open static/permissions: file does not exist");
}

// A development build reinstalls on every run; runs that overlap must each find a
// complete installation, never one that another run is deleting.
TEST_F(InstallEmbeddedFilesTest, ConcurrentRunsNeverSeeAHalfInstalledTree) {
  // A first run sets the three variables, so the threads only replace their values
  // and never grow the environment under each other's reads.
  ASSERT_EQ(installEmbeddedFiles(share.Path(), tree, "development").Err, nullptr);
  std::vector<std::jthread> runs;
  std::atomic<int> failures{0};
  for (int i = 0; i < 4; ++i) {
    runs.emplace_back([&] {
      for (int round = 0; round < 5; ++round) {
        if (installEmbeddedFiles(share.Path(), tree, "development").Err) ++failures;
        if (Content(Install() + "/bin/tool") != kTool || Content(Install() + "/version") != "development") ++failures;
      }
    });
  }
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
  EXPECT_EQ(t, (ModeTable{{"a b", 420}, {"bin/z3", 384}}));
}

TEST(EmbeddedTreeTest, WalksInLexicalOrderWithDirectoriesBeforeTheirContent) {
  EmbeddedTree tree;
  for (const char* p : {"static/b.txt", "static/a.txt", "static/a/z", "static/a/b/c"}) tree.Add(p, "");
  std::vector<std::string> seen;
  ASSERT_EQ(tree.Walk("static",
                      [&](const std::string& path, bool isDirectory) {
                        seen.push_back(path + (isDirectory ? "/" : ""));
                        return nullptr;
                      }),
            nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"static/", "static/a/", "static/a/b/", "static/a/b/c", "static/a/z",
                                            "static/a.txt", "static/b.txt"}));
  EXPECT_NE(tree.Walk("missing", [](const std::string&, bool) { return nullptr; }), nullptr);
}

}  // namespace
}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
