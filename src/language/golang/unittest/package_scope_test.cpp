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
