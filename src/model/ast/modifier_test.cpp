/*
 * Exercises the modifier bit set through its text forms, flag queries, visibility replacement and
 * validity check. Values are combined with |, and table rows pair each input with its expected
 * result. Visibility is one part of the set, so replacing it must leave the other bits alone.
 */
#include "model/ast/modifier.h"

#include <gtest/gtest.h>

#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"

namespace kelvatrix::model::ast {
namespace {

// String names a single modifier but prints a combination as a number: 1064960 is 1048576 + 16384,
// two bits. StringGo joins the names instead.
TEST(ModifierTest, TextForms) {
  struct Case {
    Modifier m;
    std::string text, go;
  } cases[] = {
      {ModifierNone, "ModifierNone", ""},
      {ModifierStatic, "ModifierStatic", "modelast.ModifierStatic"},
      {ModifierAbstract, "ModifierAbstract", "modelast.ModifierAbstract"},
      {ModifierStatic | ModifierVisibilityPublic, "Modifier(1064960)",
       "modelast.ModifierStatic|modelast.ModifierVisibilityPublic"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.m.String(), c.text);
    EXPECT_EQ(c.m.StringGo(false), c.go);
  }
  // Bit 22 has no name, so StringGo must panic rather than drop it.
  try {
    (void)Modifier(1u << 22).StringGo(false);
    FAIL() << "no crash";
  } catch (const Panic& p) {
    EXPECT_STREQ(p.what(), "unknown modifier");
  }
}

TEST(ModifierTest, Flags) {
  EXPECT_TRUE(ModifierNone.IsNone());
  EXPECT_FALSE(ModifierStatic.IsNone());
  EXPECT_TRUE(ModifierStatic.IsStatic());
  EXPECT_TRUE(ModifierVisibilityInherited.IsVisibleInChildTypes());
  auto all = AllModifiersSorted();
  ASSERT_EQ(all.size(), 23u);
  EXPECT_EQ(all.front(), ModifierNone);
  EXPECT_EQ(all.back(), ModifierVolatile);
}

// Only visibility bits are taken from the argument: Private given Public|Static becomes Public,
// without Static. Inherited alone changes nothing.
TEST(ModifierTest, SetVisibility) {
  struct Case {
    Modifier start, v, want;
  } cases[] = {
      {ModifierVisibilityPublic | ModifierStatic, ModifierVisibilityPrivate | ModifierVisibilityPublic,
       ModifierVisibilityPrivate | ModifierStatic},
      {ModifierVisibilityPublic, ModifierVisibilityInherited, ModifierVisibilityPublic},
      {ModifierVisibilityPrivate | ModifierFinal,
       ModifierVisibilityPackagePrivate | ModifierVisibilityInherited,
       ModifierVisibilityPackagePrivate | ModifierVisibilityInherited | ModifierFinal},
      {ModifierVisibilityPackagePrivate | ModifierVisibilityInherited, ModifierVisibilityPackagePrivate,
       ModifierVisibilityPackagePrivate},
      {ModifierVisibilityPrivate, ModifierVisibilityPublic | ModifierStatic, ModifierVisibilityPublic},
  };
  for (const auto& c : cases) {
    Modifier m = c.start;
    m.SetVisibility(c.v);
    EXPECT_EQ(m, c.want) << m.String();
  }
}

TEST(ModifierTest, Verify) {
  EXPECT_EQ((ModifierVisibilityPublic | ModifierVisibilityInherited).Verify(), nullptr);
  Error err = (ModifierVisibilityPublic | ModifierVisibilityPackagePrivate).Verify();
  // A null error ends the test here, before ContainsError is asked about it.
  ASSERT_NE(err, nullptr);
  EXPECT_TRUE(ContainsError(err, ErrModifierCantHaveMultipleVisibilityModifiers));
}

}  // namespace
}  // namespace kelvatrix::model::ast
