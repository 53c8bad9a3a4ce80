#include "language/golang/ast/go_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "language/golang/ast/parse_test_support.h"
#include "model/errors/catalogue.h"
#include "model/filter.h"

namespace kelvatrix::language::golang::ast {
namespace {

using testing::WriteTree;

class GoFiles : public ::testing::Test {
 protected:
  void SetUp() override {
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
  EXPECT_TRUE(IsGoSourceFileName("main_TEST.go"));
  EXPECT_FALSE(IsGoSourceFileName("x.go.txt"));
  EXPECT_FALSE(IsGoSourceFileName("go"));
}

TEST_F(GoFiles, OfADirectoryAreItsOwnSourceFiles) {
  auto [files, err] = GoFilesOfPath(At("p"));
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(files, (std::vector<std::string>{At("p/Util.GO"), At("p/a.go")}));
  EXPECT_NE(GoFilesOfPath(At("none")).second, nullptr);
}

TEST_F(GoFiles, OneFileGivesItsDirectorysSourceFiles) {
  auto [files, err] = FilePathsForFilteredPaths({At("p/a.go")}, model::FilterNone);
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(files, (std::vector<std::string>{At("p/Util.GO"), At("p/a.go")}));
}

TEST_F(GoFiles, DirectoriesGiveEverythingBelowSortedOnce) {
  auto [files, err] = FilePathsForFilteredPaths({At("p/sub"), At("p"), At("p/a.go")}, model::FilterNone);
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(files, (std::vector<std::string>{At("p/.hidden/h.go"), At("p/Util.GO"), At("p/a.go"), At("p/sub/s.go"),
                                             At("p/testdata/t.go"), At("p/vendor/v/v.go")}));
}

TEST_F(GoFiles, FilterSelectsByPathBelowTheWalkedPath) {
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

TEST_F(GoFiles, UnreadableDirectoryIsSkipped) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  ASSERT_EQ(::chmod(At("p/sub").c_str(), 0), 0);
  auto [files, err] = FilePathsForFilteredPaths({At("p")}, model::FilterNone);
  ::chmod(At("p/sub").c_str(), 0755);
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(std::count(files.begin(), files.end(), At("p/a.go")), 1);
  EXPECT_EQ(std::count(files.begin(), files.end(), At("p/sub/s.go")), 0);
}

}  // namespace
}  // namespace kelvatrix::language::golang::ast
