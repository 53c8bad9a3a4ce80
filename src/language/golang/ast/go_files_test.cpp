/*
 * Tests the name rule, the listing of one directory and the filtered walk against a small tree on
 * disk. The fixture writes the tree before each test, and expected lists are in byte order, where
 * "." sorts before capitals and capitals before small letters. The last test needs a process
 * without root's rights and therefore runs its walk in a child process.
 */
#include "language/golang/ast/go_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "language/golang/ast/parse_test_support.h"
#include "log/log.h"
#include "model/errors/catalogue.h"
#include "model/filter.h"

namespace kelvatrix::language::golang::ast {
namespace {

using testing::WriteTree;

class GoFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The entries cover both letter cases of the extension, a test file, a file that is not Go,
    // and the hidden, "vendor" and "testdata" directories that a walk must enter.
    WriteTree(tmp_.Path(), {
                               {"p/a.go", "package p\n"},
                               {"p/Util.GO", "package p\n"},
                               {"p/main_test.go", "package p\n"},
                               {"p/notes.txt", ""},
                               {"p/sub/s.go", "package sub\n"},
                               {"p/.hidden/h.go", "package h\n"},
                               {"p/vendor/v/v.go", "package v\n"},
                               {"p/testdata/t.go", "package t\n"},
                           });
  }
  std::string At(const std::string& rel) const { return tmp_ / rel; }
  osutils::testing::TemporaryDirectory tmp_;
};

TEST_F(GoFiles, NamesCountInAnyCaseButTestFilesNever) {
  EXPECT_TRUE(IsGoSourceFileName("Util.GO"));
  EXPECT_TRUE(IsGoSourceFileName("x.gO"));
  EXPECT_FALSE(IsGoSourceFileName("main_test.go"));
  // The extension matches in any case, but the test suffix only in small letters.
  EXPECT_TRUE(IsGoSourceFileName("main_TEST.go"));
  EXPECT_FALSE(IsGoSourceFileName("x.go.txt"));
  EXPECT_FALSE(IsGoSourceFileName("go"));
}

TEST_F(GoFiles, OfADirectoryAreItsOwnSourceFiles) {
  auto [files, err] = GoFilesOfPath(At("p"));
  EXPECT_EQ(err, nullptr);
  // Nothing from "p/sub" appears, because the listing does not descend.
  EXPECT_EQ(files, (std::vector<std::string>{At("p/Util.GO"), At("p/a.go")}));
  EXPECT_NE(GoFilesOfPath(At("none")).second, nullptr);
}

TEST_F(GoFiles, OneFileGivesItsDirectorysSourceFiles) {
  auto [files, err] = FilePathsForFilteredPaths({At("p/a.go")}, model::FilterNone);
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(files, (std::vector<std::string>{At("p/Util.GO"), At("p/a.go")}));
}

TEST_F(GoFiles, DirectoriesGiveEverythingBelowSortedOnce) {
  // The paths overlap on purpose: "p/sub/s.go" is reached through both "p/sub" and "p", and
  // "p/a.go" through "p" and through its own path.
  auto [files, err] = FilePathsForFilteredPaths({At("p/sub"), At("p"), At("p/a.go")}, model::FilterNone);
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(files, (std::vector<std::string>{At("p/.hidden/h.go"), At("p/Util.GO"), At("p/a.go"), At("p/sub/s.go"),
                                             At("p/testdata/t.go"), At("p/vendor/v/v.go")}));
}

TEST_F(GoFiles, FilterSelectsByPathBelowTheWalkedPath) {
  // Patterns are matched against "sub/s.go" and "a.go", not against the full temporary path;
  // "Util.GO" matches neither.
  auto [arguments, perr] = model::ParseFilterArguments({"sub/*.go", "a.go"});
  ASSERT_EQ(perr, nullptr);
  model::Filter filter(arguments);
  auto [files, err] = FilePathsForFilteredPaths({At("p")}, &filter);
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(files, (std::vector<std::string>{At("p/a.go"), At("p/sub/s.go")}));
}

TEST_F(GoFiles, NoGoFileGivesNothing) {
  WriteTree(tmp_.Path(), {{"empty/readme.md", "x"}});
  auto [files, err] = FilePathsForFilteredPaths({At("empty")}, model::FilterNone);
  EXPECT_EQ(err, nullptr);
  EXPECT_TRUE(files.empty());
}

TEST_F(GoFiles, MissingPathIsAnError) {
  auto [files, err] = FilePathsForFilteredPaths({At("missing")}, model::FilterNone);
  ASSERT_NE(err, nullptr);
  EXPECT_NE(err->Text().find("no such file or directory"), std::string::npos) << err->Text();
}

// Run as another user where the tests run as root, whom permissions do not bind.
TEST_F(GoFiles, UnreadableDirectoryIsLoggedAndSkipped) {
  // The child gives up root before it writes "q", so other users need write access to this
  // directory.
  ASSERT_EQ(::chmod(tmp_.Path().c_str(), 0777), 0);
  auto walkAsUser = [&] {
    // The group has to change first, since a process that has given up root may no longer do so.
    // Codes 2 and 3 tell a failed setup apart from a wrong result, which exits with 1.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(2);
    WriteTree(tmp_.Path(), {{"q/a.go", "package q\n"}, {"q/sub/s.go", "package sub\n"}});
    // Without any permission bits the directory can be found but not opened, which is what
    // triggers the error inside the walk.
    if (::chmod(At("q/sub").c_str(), 0) != 0) std::_Exit(3);
    // The skipped entry is reported at debug level, and the expectation below looks for that
    // message.
    log::LevelDebug();
    auto [files, err] = FilePathsForFilteredPaths({At("q")}, model::FilterNone);
    ::chmod(At("q/sub").c_str(), 0755);
    // Success takes both no error and exactly the readable file. `_Exit` runs no destructors, so
    // the fixture copy in the child does not clean up.
    std::_Exit(err == nullptr && files == std::vector<std::string>{At("q/a.go")} ? 0 : 1);
  };
  // The statement runs in a child process whose stderr is matched against the text, so the changed
  // user and log level do not reach other tests.
  EXPECT_EXIT(walkAsUser(), ::testing::ExitedWithCode(0), "File traversal error");
}

}  // namespace
}  // namespace kelvatrix::language::golang::ast
