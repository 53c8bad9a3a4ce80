/*
 * Checks import sorting by rendering the resulting list as plain strings, so that a case can state
 * its expected order and empty lines as text. Small helpers build imports from dotted names and
 * turn a list back into text. Where the texts cannot tell two imports apart, the nodes themselves
 * are compared.
 */
#include "language/java/ast/sort_imports.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "language/java/ast/name_operations.h"
#include "language/java/ast/printer_test_support.h"

namespace kelvatrix::language::java::ast {
namespace {

using testing::At;
using testing::Dotted;

Ref<ImportDeclaration> Import(std::string_view name, bool isStatic = false, bool isAsterisk = false) {
  return MakeNode<ImportDeclaration>(Dotted(name), isStatic, isAsterisk);
}

// "name", "static name", "name.*", "static name.*"; "" for an empty-line import.
std::vector<std::string> Texts(const List<Ref<ImportDeclaration>>& imports) {
  std::vector<std::string> out;
  if (!imports) return out;
  for (const auto& i : *imports) {
    // Sorting marks the gap between groups with an import that has no name, so this must be
    // handled before the name is dereferenced below.
    if (!i->Name) {
      out.emplace_back();
      continue;
    }
    out.push_back((i->IsStatic ? "static " : "") + FullyQualifiedName(*i->Name) + (i->IsAsterisk ? ".*" : ""));
  }
  return out;
}

TEST(SortImports, FourGroupsWithOneEmptyLineBetweenThem) {
  const std::vector<std::string> want = {"static a.B.*", "", "a.C.*", "", "static a.D.m", "", "a.E"};
  const std::vector<Ref<ImportDeclaration>> imports = {Import("a.E"), Import("a.D.m", true),
                                                       Import("a.C", false, true), Import("a.B", true, true)};
  // Every order gives the same result.
  std::vector<int> order = {0, 1, 2, 3};
  // The indices start in ascending order, so next_permutation runs through all 24 orders before it
  // returns false. The rounds share the import nodes, whose names and flags sorting leaves alone.
  do {
    std::vector<Ref<ImportDeclaration>> in;
    for (int i : order) in.push_back(imports[static_cast<std::size_t>(i)]);
    EXPECT_EQ(Texts(sortImports(in)), want);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(SortImports, GroupsAndOrders) {
  struct Case {
    const char* name;
    std::vector<Ref<ImportDeclaration>> in;
    std::vector<std::string> want;
  };
  // Byte order puts upper case first: List precedes function since L is 0x4C and f is 0x66. By
  // parts, a.b.d precedes a.b$c because b is a prefix of b$c; as whole text, $ (0x24) would come
  // before the dot (0x2E) and reverse them.
  const Case cases[] = {
      {"single imports alone", {Import("b.B"), Import("a.A")}, {"a.A", "b.B"}},
      {"List before function", {Import("java.util.function.Function"), Import("java.util.List")},
       {"java.util.List", "java.util.function.Function"}},
      {"upper case first", {Import("org.alpha"), Import("org.Zeta")}, {"org.Zeta", "org.alpha"}},
      {"by parts, not by text", {Import("a.b$c"), Import("a.b.d")}, {"a.b.d", "a.b$c"}},
      {"a shorter name first", {Import("a.b.c"), Import("a.b")}, {"a.b", "a.b.c"}},
      {"static wildcard and single", {Import("x.Y"), Import("x.Z", true, true)}, {"static x.Z.*", "", "x.Y"}},
      {"empty lines of an earlier sorting are dropped",
       {Import("a.C", false, true), MakeNode<ImportDeclaration>(), MakeNode<ImportDeclaration>(), Import("a.E")},
       {"a.C.*", "", "a.E"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Texts(sortImports(c.in)), c.want) << c.name;
}

TEST(SortImports, EqualNamesKeepTheirOrderAndRangesAreCleared) {
  auto first = Import("a.A");
  auto second = Import("a.A");
  first->Range = At(3, 1, 3, 10);
  first->Name->Range = At(3, 8, 3, 10);
  first->Name->Qualifier->Range = At(3, 8, 3, 8);
  List<Ref<ImportDeclaration>> out = sortImports(std::vector<Ref<ImportDeclaration>>{first, second});
  ASSERT_EQ(out->size(), 2u);
  // Refs compare by node identity, so this tells the two equal names apart and shows that the sort
  // is stable.
  EXPECT_EQ((*out)[0], first);
  EXPECT_EQ((*out)[1], second);
  // The range must go from the import and from each level of its name.
  EXPECT_EQ(first->Range, nullptr);
  EXPECT_EQ(first->Name->Range, nullptr);
  EXPECT_EQ(first->Name->Qualifier->Range, nullptr);
}

TEST(SortImports, NothingLeftGivesAnAbsentList) {
  EXPECT_FALSE(sortImports(std::nullopt).has_value());
  EXPECT_FALSE(sortImports(std::vector<Ref<ImportDeclaration>>{}).has_value());
  EXPECT_FALSE(sortImports(std::vector<Ref<ImportDeclaration>>{MakeNode<ImportDeclaration>()}).has_value());
}

TEST(PartsOfNameNode, OutermostFirst) {
  EXPECT_EQ(partsOfNameNode(*Dotted("a.b.C")), (std::vector<std::string>{"a", "b", "C"}));
  EXPECT_EQ(partsOfNameNode(*Dotted("C")), (std::vector<std::string>{"C"}));
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
