#include "language/golang/unittest/package_scope.h"

#include <gtest/gtest.h>

#include "language/golang/unittest/styles_test_support.h"
#include "osutils/files.h"
#include "osutils/temporary_directory_test.h"

namespace kelvatrix::language::golang::unittest {
namespace {

using osutils::testing::TemporaryDirectory;
using testing::FunctionSymbol;
using testing::Helper;

// The names of the other files of the package, of its own test files too; files of
// another package clause and the file being written count for nothing, a file with a
// syntax error for what the parser recovers of it.
TEST(PackageScope, ReadsTheOtherFilesOfThePackage) {
  TemporaryDirectory dir;
  auto write = [&](const std::string& name, const std::string& text) {
    ASSERT_EQ(osutils::WriteFileAtomically(dir / name, text, 0600), nullptr);
  };
  write("a.go", "package calc\n\nimport \"fmt\"\n\nvar testing, x = 1, fmt.Sprint()\n\nconst c = 1\n\ntype T[P any] struct{}\n\n"
                "func Sum(s string) int { return 0 }\n\nfunc (*T[P]) sum() {}\n");
  write("b.go", "package calc\n\nfunc sum(s string, i, j int) int { return 0 }\n\nfunc assert(b bool) {}\n");
  write("own_test.go", "package calc\n\nfunc TestKelvatrixSum(t int) {}\n");
  write("external_test.go", "package calc_test\n\nfunc Other() {}\n");
  write("broken.go", "package calc\n\nfunc Broken( {\n");
  write("calc_kelvatrix_test.go", "package calc\n\nfunc Written() {}\n");
  write("notes.txt", "package calc\n\nfunc Text() {}\n");
  PackageScope scope = ReadPackageScope(*Helper(), dir.Path(), "calc", dir / "calc_kelvatrix_test.go");
  EXPECT_EQ(scope.Declared, (std::set<std::string>{"Broken", "Sum", "T", "TestKelvatrixSum", "assert", "c", "sum", "testing", "x"}));
  EXPECT_EQ(scope.Functions, (std::set<std::string>{"Broken", "Sum", "T//sum", "TestKelvatrixSum", "assert", "sum"}));
}

// Every test file written in a package reads the names of the others: each file is
// parsed once while it stays as it is, all unread ones in one helper run, and a file
// written again counts with its new names.
TEST(PackageScope, ReadsEachFileOnceWhileItStaysTheSame) {
  TemporaryDirectory dir;
  auto write = [&](const std::string& name, const std::string& text) {
    ASSERT_EQ(osutils::WriteFileAtomically(dir / name, text, 0600), nullptr);
  };
  for (int i = 0; i < 5; ++i) write("f" + std::to_string(i) + ".go", "package p\n\nfunc F" + std::to_string(i) + "() {}\n");
  const auto& helper = *Helper();
  std::uint64_t before = ast::GoHelper::Runs();
  PackageScope first = ReadPackageScope(helper, dir.Path(), "p", dir / "f0_kelvatrix_test.go");
  EXPECT_EQ(ast::GoHelper::Runs() - before, 1u);
  EXPECT_EQ(first.Functions, (std::set<std::string>{"F0", "F1", "F2", "F3", "F4"}));

  before = ast::GoHelper::Runs();
  PackageScope again = ReadPackageScope(helper, dir.Path(), "p", dir / "f1_kelvatrix_test.go");
  EXPECT_EQ(ast::GoHelper::Runs() - before, 0u);
  EXPECT_EQ(again.Functions, first.Functions);

  // A test file written meanwhile, and a file written again: only these two are read.
  write("f0_kelvatrix_test.go", "package p\n\nfunc TestKelvatrixF0() {}\n");
  write("f2.go", "package p\n\nfunc G2() {}\n");
  before = ast::GoHelper::Runs();
  PackageScope later = ReadPackageScope(helper, dir.Path(), "p", dir / "f1_kelvatrix_test.go");
  EXPECT_EQ(ast::GoHelper::Runs() - before, 1u);
  EXPECT_EQ(later.Functions, (std::set<std::string>{"F0", "F1", "F3", "F4", "G2", "TestKelvatrixF0"}));
  // The file being written counts for nothing, whether it was read before or not.
  PackageScope own = ReadPackageScope(helper, dir.Path(), "p", dir / "f0_kelvatrix_test.go");
  EXPECT_EQ(own.Functions, (std::set<std::string>{"F0", "F1", "F3", "F4", "G2"}));
}

TEST(PackageScope, TestFunctionNamesAreFreeAndTheSameOnEveryRun) {
  PackageScope scope;
  scope.Functions = {"Sum", "sum", "T//Do", "T//do", "t//Do", "Max"};
  auto name = [&](const std::string& symbol, const std::string& suffix = "") {
    return freeTestFunctionName(scope, *FunctionSymbol("p", symbol, {}, {}), "Kelvatrix", suffix);
  };
  EXPECT_EQ(name("Sum"), "TestKelvatrixSum");
  EXPECT_EQ(name("sum"), "TestKelvatrix_sum");
  EXPECT_EQ(name("sum", "3"), "TestKelvatrix_sum3");
  EXPECT_EQ(name("T//Do"), "TestKelvatrixTDo");
  EXPECT_EQ(name("T//do"), "TestKelvatrix_T_do");
  EXPECT_EQ(name("t//Do"), "TestKelvatrix_t_Do");
  EXPECT_EQ(name("Max"), "TestKelvatrixMax");
  // A name the package declares itself is taken too.
  scope.Declared = {"TestKelvatrixMax", "TestKelvatrix_Max", "TestKelvatrix_sum"};
  EXPECT_EQ(name("Max"), "TestKelvatrix_Max_2");
  EXPECT_EQ(name("sum"), "TestKelvatrix_sum_2");
}

TEST(PackageScope, ImportsTakeAFreeName) {
  PackageScope scope;
  scope.Declared = {"assert", "kelvatrixAssert"};
  auto none = [](std::string_view) { return false; };
  EXPECT_EQ(freeImportName(scope, "assert", none), "kelvatrixAssert2");
  EXPECT_EQ(freeImportName(scope, "testing", none), "testing");
  EXPECT_EQ(freeImportName(scope, "testing", [](std::string_view n) { return n == "testing"; }), "kelvatrixTesting");
}

}  // namespace
}  // namespace kelvatrix::language::golang::unittest
