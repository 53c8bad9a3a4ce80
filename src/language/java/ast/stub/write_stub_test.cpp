/*
 * Runs the stub writer against temporary directories and looks at what is on disk afterwards.
 * Helpers build units with a given package and types; each test then checks the returned error
 * together with the file content, the time stamps or the absence of directories. The refusal tests
 * depend on that second look, because an error alone would not show that nothing had been created.
 */
#include "language/java/ast/stub/write_stub.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "language/java/ast/printer_test_support.h"
#include "model/errors/catalogue.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::java::ast::stub {
namespace {

using namespace ast::testing;

Ref<CompilationUnit> UnitWith(std::string_view package, std::vector<Ref<TypeDeclaration>> types) {
  auto unit = MakeNode<CompilationUnit>();
  // An empty package leaves the declaration absent, which stands for the default package.
  if (!package.empty()) unit->PackageDeclaration = MakeNode<PackageDeclaration>(std::nullopt, Dotted(package));
  unit->Types = std::move(types);
  return unit;
}

Ref<TypeDeclaration> ClassFoo(std::string name = "Foo") { return Class(Modifiers({"public"}), std::move(name), {}); }

Ref<TypeDeclaration> EnumBar() {
  auto e = MakeNode<EnumDeclaration>();
  e->Name = Id("Bar");
  return e;
}

TEST(WriteStub, PathFromRootPackageAndTypeName) {
  osutils::testing::TemporaryDirectory dir;
  const std::string root = dir.Path() + "/out/";
  // The directories out/com/example are not there yet, so this also covers their creation.
  ASSERT_EQ(WriteStubToPathIfNotExists(root, UnitWith("com.example", {ClassFoo()}), ""), nullptr);
  EXPECT_EQ(osutils::ReadFile(dir / "out/com/example/Foo.java").Bytes,
            "package com.example;\n\npublic class Foo {}\n");
  // Without a root slash, one is put in between.
  ASSERT_EQ(WriteStubToPathIfNotExists(dir.Path() + "/out", UnitWith("org", {EnumBar()}), ""), nullptr);
  EXPECT_EQ(osutils::ReadFile(dir / "out/org/Bar.java").Bytes, "package org;\n\nenum Bar {}\n");
  // The default package: root, "/" and the file name (root/out//Foo.java).
  ASSERT_EQ(WriteStubToPathIfNotExists(root, UnitWith("", {ClassFoo()}), "// h\n"), nullptr);
  EXPECT_EQ(osutils::ReadFile(dir / "out/Foo.java").Bytes, "// h\npublic class Foo {}\n");
}

TEST(WriteStub, ExactlyOneClassInterfaceOrEnum) {
  osutils::testing::TemporaryDirectory dir;
  Error err = WriteStubToPathIfNotExists(dir.Path(), UnitWith("p", {ClassFoo(), EnumBar()}), "");
  ASSERT_NE(err, nullptr);
  EXPECT_TRUE(err->Contains(ErrNotExactlyOneType));
  EXPECT_EQ(ErrNotExactlyOneType->Text(), "at most one type is supported");
  // The list is present but empty here, which is refused like a list of two.
  err = WriteStubToPathIfNotExists(dir.Path(), UnitWith("p", {}), "");
  ASSERT_NE(err, nullptr);
  EXPECT_TRUE(err->Contains(ErrNotExactlyOneType));
  // A record is a type declaration, but not one of the kinds a stub may hold.
  auto record = MakeNode<RecordDeclaration>();
  record->Name = Id("R");
  err = WriteStubToPathIfNotExists(dir.Path(), UnitWith("p", {record}), "");
  ASSERT_NE(err, nullptr);
  EXPECT_NE(err->Text().find("unsupported type"), std::string::npos) << err->Text();
  // None of the refused units may have left the package directory behind.
  EXPECT_NE(osutils::CheckDirectory(dir / "p"), nullptr);
}

TEST(WriteStub, AnExistingStubKeepsContentAndTimeStamps) {
  osutils::testing::TemporaryDirectory dir;
  const std::string path = dir / "p/Foo.java";
  ASSERT_EQ(osutils::MakeDirectories(dir / "p", 0700), nullptr);
  ASSERT_EQ(osutils::WriteFileAtomically(path, "// mine\n", 0600), nullptr);
  // The access time comes first, then the modification time. Both lie far in the past, so a
  // rewrite of the file would show.
  struct timespec times[2] = {{1000000, 0}, {2000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  ASSERT_EQ(WriteStubToPathIfNotExists(dir.Path(), UnitWith("p", {ClassFoo()}), ""), nullptr);
  // The times are taken before the content is read, since reading the file may itself update its
  // access time.
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_atim.tv_sec, 1000000);
  EXPECT_EQ(st.st_mtim.tv_sec, 2000000);
  EXPECT_EQ(osutils::ReadFile(path).Bytes, "// mine\n");
}

TEST(WriteStub, ADirectoryAtThePathIsNotAFile) {
  osutils::testing::TemporaryDirectory dir;
  // Foo.java is made as a directory, so stat succeeds and the file mode decides.
  ASSERT_EQ(osutils::MakeDirectories(dir / "p/Foo.java", 0700), nullptr);
  Error err = WriteStubToPathIfNotExists(dir.Path(), UnitWith("p", {ClassFoo()}), "");
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Text(), "not a file");
}

TEST(WriteStub, APrintingFailureLeavesNoFile) {
  osutils::testing::TemporaryDirectory dir;
  auto broken = Class(std::nullopt, "Foo", {Method(std::nullopt, nullptr, "m", Block())});
  EXPECT_NE(WriteStubToPathIfNotExists(dir.Path(), UnitWith("p", {broken}), ""), nullptr);
  // Not even the package directory exists, so the unit has to be printed before anything is
  // created.
  EXPECT_NE(osutils::CheckDirectory(dir / "p"), nullptr);
}

TEST(WriteStub, NamesThatWouldLeaveTheRootAreRefused) {
  osutils::testing::TemporaryDirectory dir;
  const std::string root = dir / "root";
  struct Case {
    const char* name;
    std::string package;
    std::string type;
  };
  const Case cases[] = {
      {"parent package part", "a...b", "Foo"},  // parts a, "", "", b
      {"dot-dot part", "a.x", ".."},
      {"slash in a part", "", "x/../../Foo"},
      {"empty type name", "a", ""},
  };
  for (const Case& c : cases) {
    Error err = WriteStubToPathIfNotExists(root, UnitWith(c.package, {ClassFoo(c.type)}), "");
    EXPECT_NE(err, nullptr) << c.name;
  }
  // Dotted splits its text at the dots and cannot yield a ".." part, so this name is built by hand
  // from the qualifier a and the identifier "..".
  auto dotdot = MakeNode<CompilationUnit>();
  dotdot->PackageDeclaration = MakeNode<PackageDeclaration>(std::nullopt, MakeNode<Name>(Dotted("a"), ".."));
  dotdot->Types = std::vector<Ref<TypeDeclaration>>{ClassFoo()};
  EXPECT_NE(WriteStubToPathIfNotExists(root, dotdot, ""), nullptr);
  // The single identifier x/y would otherwise become two path elements.
  auto slash = MakeNode<CompilationUnit>();
  slash->PackageDeclaration = MakeNode<PackageDeclaration>(std::nullopt, MakeNode<Name>(nullptr, "x/y"));
  slash->Types = std::vector<Ref<TypeDeclaration>>{ClassFoo()};
  EXPECT_NE(WriteStubToPathIfNotExists(root, slash, ""), nullptr);
  // The root did not exist before the cases ran, so its absence shows that each refusal came
  // before any directory was made.
  EXPECT_NE(osutils::CheckDirectory(root), nullptr);
  EXPECT_NE(osutils::CheckDirectory(dir / "a"), nullptr);
}

TEST(WriteStub, ALinkAtTheFileIsNotFollowed) {
  osutils::testing::TemporaryDirectory dir;
  ASSERT_EQ(osutils::MakeDirectories(dir / "p", 0700), nullptr);
  // A dangling link: the file "does not exist", but writing must not go through it.
  ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (dir / "p/Foo.java").c_str()), 0);
  // stat follows the link and reports ENOENT, so the call does reach the writing step, which has
  // to fail there.
  EXPECT_NE(WriteStubToPathIfNotExists(dir.Path(), UnitWith("p", {ClassFoo()}), ""), nullptr);
  EXPECT_NE(osutils::ReadFile(dir / "elsewhere").Err, nullptr);
}

}  // namespace
}  // namespace kelvatrix::language::java::ast::stub
