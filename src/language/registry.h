#pragma once
// The adapter registry: every served language puts its adapter here at program
// start; a run chooses its adapters from the command-line filter.

#include <map>
#include <string_view>
#include <vector>

#include "language/adapter.h"
#include "model/filter.h"
#include "model/language/language.h"

namespace kelvatrix::language {

/// Adapters in registration order and by language. Filled before the entry runs and
/// only read afterwards, so it has no lock.
class AdapterRegistry {
 public:
  /// Adds an adapter, wrapped so that its crashes become errors; an ID registered
  /// before is a programming error.
  void RegisterAdapter(AdapterRef adapter);
  /// The adapter of a language; an unknown language is a programming error.
  AdapterRef AdapterWithLanguage(const model::language::Language& language) const;
  /// A copy of the lookup table, which the caller may change.
  std::map<model::language::Language, AdapterRef> AdaptersLookup() const;
  /// The adapters of one run: those of the filtered files' languages when every
  /// filter names a Go, TypeScript or Java file, else Go and then Java.
  std::vector<AdapterRef> AdaptersForFilters(const std::vector<model::FilterArgument>& filterArguments) const;

 private:
  std::vector<AdapterRef> adapters_;
  std::map<model::language::Language, AdapterRef> adaptersLookup_;
};

/// The process-wide registry.
AdapterRegistry& Registry();

/// `Registry()` operations.
void RegisterAdapter(AdapterRef adapter);
AdapterRef AdapterWithLanguage(const model::language::Language& language);
std::map<model::language::Language, AdapterRef> AdaptersLookup();
std::vector<AdapterRef> AdaptersForFilters(const std::vector<model::FilterArgument>& filterArguments);

/// The language of a file by its exact extension (".go", ".ts", ".java"); every other
/// extension, and none, gives no language.
model::language::Language FromFilePath(std::string_view filePath);

}  // namespace kelvatrix::language
