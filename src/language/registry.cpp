/*
 * Holds the adapters twice, in a vector that keeps registration order and in a map by language,
 * both filled by registration. Choosing adapters for a run goes from each filter's path through
 * `FromFilePath` to a language and then through the map. The free functions forward to one
 * process-wide registry.
 */
#include "language/registry.h"

#include <set>

#include "fmt/sprintf.h"
#include "language/safe_adapter.h"
#include "model/errors/panic.h"
#include "strconv/quote.h"

namespace kelvatrix::language {

using model::language::Language;

void AdapterRegistry::RegisterAdapter(AdapterRef adapter) {
  std::string id = adapter->ID();
  for (const auto& a : adapters_) {
    // Checked before either container changes, so a refused adapter leaves no trace.
    if (a->ID() == id) PanicWith("Language adapter " + strconv::Quote(id) + " already registered");
  }
  AdapterRef safe = MakeSafeAdapter(std::move(adapter));
  adapters_.push_back(safe);
  // A second adapter with a new ID but the same language takes over this entry, while `adapters_`
  // keeps both.
  adaptersLookup_[safe->Language()] = safe;
}

AdapterRef AdapterRegistry::AdapterWithLanguage(const Language& language) const {
  auto it = adaptersLookup_.find(language);
  if (it == adaptersLookup_.end()) {
    PanicWith("unknown language adapter with language " + strconv::Quote(language.String()));
  }
  return it->second;
}

std::map<Language, AdapterRef> AdapterRegistry::AdaptersLookup() const { return adaptersLookup_; }

std::vector<AdapterRef> AdapterRegistry::AdaptersForFilters(
    const std::vector<model::FilterArgument>& filterArguments) const {
  if (adapters_.empty()) PanicWith("no registered adapters");
  if (!filterArguments.empty()) {
    std::set<Language> languages;
    bool all = true;
    for (const auto& argument : filterArguments) {
      Language l = FromFilePath(argument.File);
      if (l.Empty()) {
        all = false;
        break;
      }
      languages.insert(l);
    }
    if (all) {
      std::vector<AdapterRef> result;
      // Panics when a filter names a language with no registered adapter. The set gives each
      // language once, in its own order rather than the filter's.
      for (const auto& l : languages) result.push_back(AdapterWithLanguage(l));
      return result;
    }
  }
  return {AdapterWithLanguage(model::language::LanguageGolang), AdapterWithLanguage(model::language::LanguageJava)};
}

AdapterRegistry& Registry() {
  // Never destroyed, so it stays usable while other statics are torn down at exit.
  static AdapterRegistry* registry = new AdapterRegistry();
  return *registry;
}

void RegisterAdapter(AdapterRef adapter) { Registry().RegisterAdapter(std::move(adapter)); }
AdapterRef AdapterWithLanguage(const Language& language) { return Registry().AdapterWithLanguage(language); }
std::map<Language, AdapterRef> AdaptersLookup() { return Registry().AdaptersLookup(); }
std::vector<AdapterRef> AdaptersForFilters(const std::vector<model::FilterArgument>& filterArguments) {
  return Registry().AdaptersForFilters(filterArguments);
}

Language FromFilePath(std::string_view filePath) {
  std::size_t slash = filePath.rfind('/');
  std::string_view base = slash == std::string_view::npos ? filePath : filePath.substr(slash + 1);
  // Searched in the last path element only: "dir.go/file" has no extension, while ".go" is all
  // extension and counts as Go.
  std::size_t dot = base.rfind('.');
  if (dot == std::string_view::npos) return model::language::LanguageNone;
  std::string_view ext = base.substr(dot);
  if (ext == ".go") return model::language::LanguageGolang;
  if (ext == ".ts") return model::language::LanguageTypeScript;
  if (ext == ".java") return model::language::LanguageJava;
  return model::language::LanguageNone;
}

}  // namespace kelvatrix::language
