/*
 * Keeps the list of language names and turns text into one of them by two routes with different
 * rules. ParseLanguage compares plain text and accepts one alias, while the JSON hook compares raw
 * bytes with the encoded names and has no alias. Both search the same list.
 */
#include "model/language/language.h"

#include "encoding/json.h"
#include "reflect/record.h"

namespace kelvatrix::model::language {

namespace {
const std::vector<Language>& Known() {
  // Allocated once and never freed, so the reference stays valid even during program exit.
  static const auto* known = new std::vector<Language>{LanguageC,    LanguageJS,     LanguageCpp,       LanguageJava,
                                                       LanguageRuby, LanguageGolang, LanguageTypeScript};
  return *known;
}
}  // namespace

const std::vector<Language>& EnabledLanguages() {
  static const auto* enabled = new std::vector<Language>{LanguageJava, LanguageGolang};
  return *enabled;
}

Language ParseLanguage(std::string_view text) {
  if (text == "rb") return LanguageRuby;
  for (const auto& l : Known()) {
    if (l.String() == text) return l;
  }
  return LanguageNone;
}

const reflect::Type* Language::ReflectType() {
  // A second member or a virtual method would break the string layout, and this stops the build
  // instead.
  static_assert(std::is_standard_layout_v<Language> && sizeof(Language) == sizeof(std::string));
  static const reflect::Type* t = [] {
    auto* lt = new reflect::detail::ScalarType<Language>();
    lt->kind = reflect::Kind::String;
    reflect::SplitPackagePath(lt, "model/language");
    lt->name = "Language";
    lt->size = sizeof(Language);
    // The raw JSON must be one of the names exactly as written (quotes included);
    // anything else is no language, not an error.
    lt->hooks.unmarshalJSON = [](void* v, std::string_view json, std::string*) {
      // Starts out empty, so an unknown name overwrites whatever the target held before.
      Language found;
      for (const auto& l : Known()) {
        if (json == encoding::JSONMarshal(l.String()).bytes) found = l;
      }
      *static_cast<Language*>(v) = found;
      return true;
    };
    return lt;
  }();
  return t;
}

}  // namespace kelvatrix::model::language
