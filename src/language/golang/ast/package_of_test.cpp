/*
 * Checks the path rules on fixed strings, the clause reader on small temporary trees, and both
 * against the go command. Paths below src need no files on disk, because their result comes from
 * the text alone. Tests that reach the package clause or run go list write real trees first.
 */
#include "language/golang/ast/package_of.h"

#include <gtest/gtest.h>

#include <sstream>

#include "language/golang/ast/parse_test_support.h"

namespace kelvatrix::language::golang::ast {
namespace {

using testing::GoCommand;
using testing::WriteTree;

// The rows cover a data path with and without its closing slash, a data path inside a src tree,
// one without src, the data directory itself, and a directory outside the data path.
TEST(PackageOfPath, GopathLayouts) {
  struct Case {
    std::string dataPath, directory, want;
  } cases[] = {
      {"/w/proj", "/w/proj/src/corp/lib/", "corp/lib"},
      {"/w/proj/", "/w/proj/src/corp/lib/", "corp/lib"},
      {"/home/u/go/src/acme", "/home/u/go/src/acme/util/", "acme/util"},
      {"/w/proj", "/w/proj/util/", "util"},
      {"/w/proj", "/w/proj/", "proj"},
      {"/w/proj", "/elsewhere/src/x/y/", "x/y"},
  };
  for (const auto& c : cases) {
    // Both inputs are printed, since the rows share one assertion and would otherwise look alike
    // on failure.
    EXPECT_EQ(PackageOfPath(c.dataPath, c.directory), c.want) << c.dataPath << " " << c.directory;
  }
}

// Neither path has to exist: src/corp/lib/a.go still has a directory after the data path is cut
// off, so the package clause is not read.
TEST(PackageOfFile, FileBelowSrc) {
  auto [path, err] = PackageOfFile("/w/proj", "/w/proj/src/corp/lib/a.go");
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(path, "corp/lib");
}

TEST(PackageOfFile, FileInTheDataDirectory) {
  osutils::testing::TemporaryDirectory tmp;
  // The dash matters: "shapes" after it equals the clause of shapes.go, which selects the
  // directory name, while the clause of main.go matches neither form and wins itself.
  std::string data = tmp / "go-shapes";
  WriteTree(data, {{"shapes.go", "package shapes\n"}, {"main.go", "package main \n"}});
  auto [shapes, err1] = PackageOfFile(data, data + "/shapes.go");
  EXPECT_EQ(err1, nullptr);
  EXPECT_EQ(shapes, "go-shapes");
  // A relative name must be found below the data directory, and the blank after "main" in the file
  // must not end up in the result.
  auto [main, err2] = PackageOfFile(data, "main.go");
  EXPECT_EQ(err2, nullptr);
  EXPECT_EQ(main, "main");
}

TEST(PackageName, Failures) {
  osutils::testing::TemporaryDirectory tmp;
  WriteTree(tmp.Path(), {{"tab.go", "package\tp\n"}, {"ok.go", "// doc\npackage ok // trailing\n"}});
  // The pattern wants one plain space after "package", so a tab counts as no clause.
  EXPECT_EQ(PackageName(tmp.Path(), "tab.go").second, ErrNoPackageStatementFound);
  auto [name, err] = PackageName(tmp.Path(), "ok.go");
  EXPECT_EQ(err, nullptr);
  // The captured name runs to the end of the line, trailing comment included.
  EXPECT_EQ(name, "ok // trailing");
  auto missing = PackageName(tmp.Path(), "missing.go");
  ASSERT_NE(missing.second, nullptr);
  // The system's own message has to survive the wrapping into an internal error.
  EXPECT_NE(missing.second->Text().find("no such file or directory"), std::string::npos) << missing.second->Text();
}

// The import paths of packages below <data>/src are those of the go command in
// GOPATH mode.
TEST(PackageOfFile, EqualsGoList) {
  osutils::testing::TemporaryDirectory tmp;
  std::string data = tmp / "data";
  std::map<std::string, std::string> files = {
      {"src/a/a.go", "package a\n"},
      {"src/a/b/b.go", "package b\n"},
      {"src/corp.com/lib/v2/lib.go", "package lib\n"},
      {"src/x-y/xy.go", "package xy\n"},
      {"src/deep/er/still/s.go", "package still\n"},
      {"src/vendorless/testdata/t.go", "package t\n"},
  };
  WriteTree(data, files);
  // With -e the listing goes on past packages that have errors. Each output line holds a directory
  // and an import path, which the loop below reads as two words, so the temporary path must
  // contain no blanks.
  auto listed = GoCommand(data, data + "/src", "list -e -f '{{.Dir}} {{.ImportPath}}' ./...");
  ASSERT_EQ(listed.Status, 0);
  std::istringstream lines(listed.Output);
  std::string dir, importPath;
  int compared = 0;
  while (lines >> dir >> importPath) {
    for (const auto& [rel, content] : files) {
      std::string file = osutils::JoinPath(data, rel);
      // Each directory of the tree holds a single file, so one listed package leads to one
      // comparison.
      if (osutils::ParentDirectory(file) != dir) continue;
      auto [got, err] = PackageOfFile(data, file);
      EXPECT_EQ(err, nullptr);
      EXPECT_EQ(got, importPath) << file;
      ++compared;
    }
  }
  // Six files less the one in testdata. The count also makes the test fail if no listed directory
  // matches, when the loop would check nothing.
  EXPECT_EQ(compared, 5);  // go list leaves out testdata
}

}  // namespace
}  // namespace kelvatrix::language::golang::ast
