/*
 * Checks the modifier conversion by flattening its nodes to keyword strings and comparing them
 * with a table of flag sets, among them sets that yield nothing and one with all 32 bits on.
 */
#include "language/java/ast/modifiers.h"

#include <gtest/gtest.h>

namespace kelvatrix::language::java::ast {
namespace {

namespace m = model::ast;

std::vector<std::string> Keywords(m::Modifier modifier) {
  std::vector<std::string> out;
  List<Ref<Modifier>> nodes = ConvertToJavaModifier(modifier);
  EXPECT_TRUE(nodes.has_value());
  for (const auto& n : *nodes) {
    EXPECT_EQ(n->Range, nullptr);
    EXPECT_EQ(n->Comment, nullptr);
    out.push_back(n->Keyword.String());
  }
  return out;
}

TEST(ConvertToJavaModifier, KeywordsInTheirFixedOrder) {
  struct Case {
    m::Modifier in;
    std::vector<std::string> want;
  };
  // The first row joins final, static and public but wants public, static, final. Public together
  // with private wants both keywords: the conversion does not choose between visibilities that
  // exclude each other.
  const Case cases[] = {
      {m::ModifierFinal | m::ModifierStatic | m::ModifierVisibilityPublic, {"public", "static", "final"}},
      {m::ModifierAbstract | m::ModifierVisibilityInherited, {"protected", "abstract"}},
      {m::ModifierVisibilityPackagePrivate, {}},
      {m::ModifierNone, {}},
      {m::ModifierTransient | m::ModifierVolatile | m::ModifierInterface | m::ModifierConstructor |
           m::ModifierImplicit,
       {}},
      {m::ModifierNative | m::ModifierVisibilityPrivate, {"private", "native"}},
      {m::ModifierVisibilityPublic | m::ModifierVisibilityPrivate, {"public", "private"}},
      {m::Modifier(0xffffffffu), {"public", "protected", "private", "abstract", "static", "final", "native"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Keywords(c.in), c.want) << c.in.value;
}

}  // namespace
}  // namespace kelvatrix::language::java::ast
