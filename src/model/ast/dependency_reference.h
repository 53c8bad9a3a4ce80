#pragma once
// `DependencyReference`: the name, version and language of one library dependency.
// Header-only on purpose: the configuration defaults (model area) hold these
// records, and the model area sits below the syntax-tree library.

#include <string>
#include <string_view>

#include "cache/cache_path.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/language/language.h"
#include "reflect/record.h"

namespace kelvatrix::model::ast {

/// A dependency's name, lexically cleaned as a "/"-separated path ("." when empty).
inline std::string CleanDependencyName(std::string_view name) { return cache::CleanPath(name); }

/// The identifier of a dependency: the cleaned name, "@" and the version.
inline std::string DependencyReferenceName(std::string_view name, std::string_view version) {
  return CleanDependencyName(name) + "@" + std::string(version);
}

/// Names one dependency: a library, a language's standard library ("stdlib") or the
/// analysed project itself (versions "@dev" and "@signature").
struct DependencyReference {
  std::string Name;  // stored cleaned
  std::string Version;
  model::language::Language Language;

  /// The identifier under which packages name this dependency.
  std::string Identifier() const { return DependencyReferenceName(Name, Version); }

  bool operator==(const DependencyReference&) const = default;

  static const reflect::Type* ReflectType() {
    static const reflect::Type* t = reflect::RecordBuilder<DependencyReference>("model/ast", "DependencyReference")
                                        .Field<&DependencyReference::Name>("Name")
                                        .Field<&DependencyReference::Version>("Version")
                                        .Field<&DependencyReference::Language>("Language")
                                        .Build();
    return t;
  }
};

/// A reference with the cleaned name.
inline DependencyReference NewDependencyReference(std::string_view name, std::string_view version,
                                                  model::language::Language language) {
  return DependencyReference{CleanDependencyName(name), std::string(version), std::move(language)};
}

struct DependencyReferenceFromIdentifierResult {
  DependencyReference Reference;
  Error Err;
};

/// Reads an identifier back: a special version ("@dev", "@signature") at the end
/// wins, otherwise the text is split at its last "@".
inline DependencyReferenceFromIdentifierResult DependencyReferenceFromIdentifier(
    std::string_view identifier, const model::language::Language& language) {
  for (std::string_view special : {"@dev", "@signature"}) {
    if (identifier.size() > special.size() && identifier.ends_with(special) &&
        identifier[identifier.size() - special.size() - 1] == '@') {
      return {NewDependencyReference(identifier.substr(0, identifier.size() - special.size() - 1), special,
                                     language),
              nullptr};
    }
  }
  auto at = identifier.rfind('@');
  if (at == std::string_view::npos) {
    return {{}, NewInternalError(ErrInvalidDependencyReference, std::string(identifier))};
  }
  return {NewDependencyReference(identifier.substr(0, at), identifier.substr(at + 1), language), nullptr};
}

}  // namespace kelvatrix::model::ast
