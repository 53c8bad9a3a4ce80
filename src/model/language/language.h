#pragma once
// `Language`: the name of a source language ("java", "golang", ...); empty means
// no language.

#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "reflect/type.h"

namespace kelvatrix::model::language {

/// A source language by name. Read from JSON, only the exact known names count.
class Language {
 public:
  Language() = default;
  explicit Language(std::string name) : name_(std::move(name)) {}

  const std::string& String() const { return name_; }
  bool Empty() const { return name_.empty(); }
  auto operator<=>(const Language&) const = default;

  static const reflect::Type* ReflectType();

 private:
  std::string name_;  // the only member: the descriptor reads it as the value's text
};

inline const Language LanguageNone{};
inline const Language LanguageC{"c"};
inline const Language LanguageJS{"js"};
inline const Language LanguageCpp{"cpp"};
inline const Language LanguageJava{"java"};
inline const Language LanguageRuby{"ruby"};
inline const Language LanguageGolang{"golang"};
inline const Language LanguageTypeScript{"typescript"};

/// The languages whose per-language defaults the default configuration fills, in order.
const std::vector<Language>& EnabledLanguages();

/// The known language of that exact name ("rb" also gives ruby); anything else,
/// "go" and "ts" included, gives no language.
Language ParseLanguage(std::string_view text);

}  // namespace kelvatrix::model::language
