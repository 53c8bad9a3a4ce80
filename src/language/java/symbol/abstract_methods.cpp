#include "language/java/symbol/abstract_methods.h"

#include <map>
#include <set>
#include <string>

#include "language/java/symbol/mangling.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

namespace mast = ::kelvatrix::model::ast;
using mast::Ref;

Error verifyTypeStruct(mast::Scope& scope, const Ref<mast::Declaration>& declaration) {
  auto ts = mast::As<mast::TypeStruct>(declaration);
  if (!ts || ts->Modifier.Has(mast::ModifierAbstract)) return nullptr;
  const int64_t level = scope.CurrentScopeLevel();
  if (Error err = ts->ScopeVisit(scope)) {
    mast::EnsureScopeLevel(scope, level, reflect::Any(Ref<mast::Node>(ts)), false);
    return err;
  }
  // Ordered by erased signature, so that the reported method is the same in every run.
  std::map<std::string, std::string> abstractSignatures;
  std::set<std::string> implementedSignatures;
  Error err = ts->WalkMethodsWithInherited(scope, [&](mast::Scope& s, const Ref<mast::Function>& f) -> Error {
    auto erased = mangledBaseName(s, f, true);
    if (erased.Err) return erased.Err;
    auto signature = mangledBaseName(s, f, false);
    if (signature.Err) return signature.Err;
    if (f->Modifier.Has(mast::ModifierAbstract)) {
      abstractSignatures[erased.mangledName] = signature.mangledName;
    } else {
      implementedSignatures.insert(signature.mangledName);
    }
    return nullptr;
  });
  ts->ScopeExit(scope);
  mast::EnsureScopeLevel(scope, level, reflect::Any(Ref<mast::Node>(ts)), false);
  if (err) return ContainsError(err, ErrEncounteredTypeUnsupportedNode) ? nullptr : err;
  for (const auto& [erased, signature] : abstractSignatures) {
    if (implementedSignatures.count(signature) || implementedSignatures.count(erased)) continue;
    return NewInternalError(ErrAbstractMethodIsNotImplemented, reflect::Any(std::vector<std::string>{ts->Name, erased}));
  }
  return nullptr;
}

}  // namespace kelvatrix::language::java::symbol
