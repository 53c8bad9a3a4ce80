/*
 * Calls the template functions by name through the table and compares the value, or the error text
 * behind "error: ", with an exact string.
 */
#include "templateutil/default_func_map.h"

#include <gtest/gtest.h>

namespace kelvatrix::templateutil {
namespace {

std::string Call(const std::string& name, std::vector<reflect::Any> args) {
  auto it = DefaultFuncMap().find(name);
  EXPECT_NE(it, DefaultFuncMap().end()) << name;
  auto r = it->second(args);
  return r.err ? "error: " + r.err->Text() : r.value;
}

TEST(DefaultFuncMap, Functions) {
  EXPECT_EQ(Call("base64", {std::string("abc")}), "YWJj");
  EXPECT_EQ(Call("base64", {std::string("ab")}), "YWI=");
  EXPECT_EQ(Call("base64", {std::string("a")}), "YQ==");
  EXPECT_EQ(Call("base64", {std::string("")}), "");
  EXPECT_EQ(Call("lowerFirst", {std::string("Hello World")}), "hello World");
  EXPECT_EQ(Call("lowerFirst", {std::string("")}), "");
  // The first byte of É lies outside A to Z, so the text comes back unchanged.
  EXPECT_EQ(Call("lowerFirst", {std::string("Ébc")}), "Ébc");
  // The prefix goes before "b" only: the first line gets none, nor does the empty rest after the
  // last newline.
  EXPECT_EQ(Call("prefixContinuationLinesWith", {std::string("a\nb\n"), std::string("  ")}), "a\n  b\n");
  EXPECT_EQ(Call("quote", {std::string("a\nb")}), "\"a\\nb\"");
  EXPECT_EQ(Call("pretty", {std::string("x")}), "x");
  // Unlike the bare text above, an integer is printed with its type.
  EXPECT_EQ(Call("pretty", {int64_t{3}}), "int64(3)");
  EXPECT_EQ(Call("base64", {}), "error: wrong number of args for base64: want 1 got 0");
  EXPECT_EQ(Call("base64", {int64_t{1}}), "error: base64: argument 1 is not a string");
}

}  // namespace
}  // namespace kelvatrix::templateutil
