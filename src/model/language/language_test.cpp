/*
 * Covers the two ways of reading a language, from plain text and from JSON, and the places where
 * they differ.
 */
#include "model/language/language.h"

#include <gtest/gtest.h>

#include "encoding/json.h"

namespace kelvatrix::model::language {
namespace {

TEST(LanguageTest, Parse) {
  EXPECT_EQ(ParseLanguage("rb"), LanguageRuby);
  EXPECT_EQ(ParseLanguage("typescript"), LanguageTypeScript);
  EXPECT_EQ(ParseLanguage("go"), LanguageNone);
  EXPECT_EQ(ParseLanguage("ts"), LanguageNone);
  EXPECT_EQ(ParseLanguage("Java"), LanguageNone);
  ASSERT_EQ(EnabledLanguages().size(), 2u);
  EXPECT_EQ(EnabledLanguages()[0], LanguageJava);
  EXPECT_EQ(EnabledLanguages()[1], LanguageGolang);
}

TEST(LanguageTest, JSONMatchesRawText) {
  struct Case {
    std::string json;
    Language want;
  };
  // The escaped form decodes to "golang" but is refused, because the comparison happens before
  // unescaping. Spaces around "java" do no harm, as they are not part of the value.
  const Case cases[] = {
      {R"("golang")", LanguageGolang}, {R"("Golang")", LanguageNone}, {R"("\u0067olang")", LanguageNone},
      {"null", LanguageNone},          {"12", LanguageNone},          {R"( "java" )", LanguageJava},
  };
  for (const auto& c : cases) {
    // Starting from a real language shows that a value without a match, null included, clears the
    // target.
    Language l{"cpp"};
    ASSERT_EQ(encoding::JSONUnmarshal(c.json, &l), nullptr) << c.json;
    EXPECT_EQ(l, c.want) << c.json;
  }
  EXPECT_EQ(encoding::JSONMarshal(LanguageJava).bytes, R"("java")");
  std::map<std::string, Language> m;
  // Map values go through the same hook, so the alias "rb" gives no language here.
  ASSERT_EQ(encoding::JSONUnmarshal(R"({"a":"ruby","b":"rb"})", &m), nullptr);
  EXPECT_EQ(m["a"], LanguageRuby);
  EXPECT_EQ(m["b"], LanguageNone);
}

}  // namespace
}  // namespace kelvatrix::model::language
