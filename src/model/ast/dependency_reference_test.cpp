/*
 * Checks that identifiers and references convert into each other: identifiers are split into name
 * and version, one without "@" yields an error, and uncleaned names are tidied when references and
 * identifiers are built. The tests work on plain values, so they share no state and need no order.
 */
#include "model/ast/dependency_reference.h"

#include <gtest/gtest.h>

#include "model/errors/compound_error.h"

namespace kelvatrix::model::ast {
namespace {

using model::language::LanguageGolang;

TEST(DependencyReference, IdentifiersSplitAtTheSpecialVersionOrTheLastAt) {
  struct Case {
    std::string identifier, name, version;
  };
  // In "lib@@dev" the version keeps its own "@"; a split at the last "@" would give the name
  // "lib@". In "org/x@1@dev" no second "@" precedes "@dev", so the last "@" splits it.
  for (const Case& c : std::vector<Case>{{"lib@3", "lib", "3"},
                                         {"a@b@c", "a@b", "c"},
                                         {"lib@", "lib", ""},
                                         {"lib@@dev", "lib", "@dev"},
                                         {"lib@@signature", "lib", "@signature"},
                                         {"org/x@1@dev", "org/x@1", "dev"},
                                         {"./x/../y//z@1", "y/z", "1"},
                                         {"@1", ".", "1"}}) {
    SCOPED_TRACE(c.identifier);
    auto r = DependencyReferenceFromIdentifier(c.identifier, LanguageGolang);
    ASSERT_EQ(r.Err, nullptr);
    EXPECT_EQ(r.Reference.Name, c.name);
    EXPECT_EQ(r.Reference.Version, c.version);
    EXPECT_EQ(r.Reference.Language, LanguageGolang);
  }
}

TEST(DependencyReference, IdentifierWithoutAtIsInvalid) {
  auto r = DependencyReferenceFromIdentifier("lib", LanguageGolang);
  ASSERT_NE(r.Err, nullptr);
  EXPECT_TRUE(ContainsError(r.Err, ErrInvalidDependencyReference));
  EXPECT_NE(r.Err->Text().find("lib"), std::string::npos) << r.Err->Text();
}

TEST(DependencyReference, NamesAreCleaned) {
  EXPECT_EQ(DependencyReferenceName("a//b/", "2"), "a/b@2");
  // A ".." above the root is dropped, while one leading a relative path stays.
  EXPECT_EQ(NewDependencyReference("/../a/./b", "1", LanguageGolang).Name, "/a/b");
  EXPECT_EQ(NewDependencyReference("../a", "1", LanguageGolang).Name, "../a");
  EXPECT_EQ(NewDependencyReference("", "1", LanguageGolang).Identifier(), ".@1");
  EXPECT_EQ(CleanDependencyName("/"), "/");
}

}  // namespace
}  // namespace kelvatrix::model::ast
