/*
 * Runs the formatting with the helper from the build tree, once on a file that formats and once on
 * one that does not.
 */
#include "language/golang/ast/source.h"

#include <gtest/gtest.h>

#include "language/golang/ast/parse_test_support.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::ast {
namespace {

class SourceTest : public testing::WithBuildTreeHelper {};

TEST_F(SourceTest, PrintsTheFileInGofmtsLayout) {
  std::string src = "package a;var x=1\n";
  auto parsed = testing::BuildTreeHelper()->Parse({}, {SourceSpec{"/mem/a.go", {src.begin(), src.end()}}});
  ASSERT_EQ(parsed.Err, nullptr);
  ASSERT_EQ(parsed.Files.size(), 1u);
  auto [text, err] = Source(*parsed.Files[0]);
  EXPECT_EQ(err, nullptr);
  EXPECT_EQ(text, "package a\n\nvar x = 1\n");
}

TEST_F(SourceTest, UnformattableFileCarriesItsDump) {
  std::string src = "package a\nfunc {\n";
  // `func {` has no name, so it cannot be formatted, yet the parse call itself succeeds and
  // returns a file; its tree is what the dump is made from.
  auto parsed = testing::BuildTreeHelper()->Parse({}, {SourceSpec{"/mem/b.go", {src.begin(), src.end()}}});
  ASSERT_EQ(parsed.Err, nullptr);
  ASSERT_EQ(parsed.Files.size(), 1u);
  auto [text, err] = Source(*parsed.Files[0]);
  EXPECT_TRUE(text.empty());
  // A null error or one of another class gives a null pointer here, which the next check catches.
  auto internal = std::dynamic_pointer_cast<const InternalError>(err);
  ASSERT_NE(internal, nullptr);
  const std::string* data = internal->Data.As<std::string>();
  ASSERT_NE(data, nullptr);
  EXPECT_NE(data->find("*ast.File"), std::string::npos) << *data;
}

}  // namespace
}  // namespace kelvatrix::language::golang::ast
