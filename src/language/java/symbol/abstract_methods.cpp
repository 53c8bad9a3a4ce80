#include "language/java/symbol/abstract_methods.h"

#include <map>
#include <set>
#include <string>

#include "language/java/symbol/mangling.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

namespace mast = ::kelvatrix::model::ast;
using mast::Ref;

namespace {

// Whether every supertype up the inheritance resolves (a cycle or a chain deeper than
// the member lists follow counts as not resolving).
bool supertypesResolve(const mast::Scope& scope, const mast::TypeStruct& ts, int depth) {
  if (!ts.Inherits) return true;
  if (depth > 1000) return false;
  for (const auto& t : *ts.Inherits) {
    if (!t || mast::IsA<mast::TypeUnsupported>(*t)) continue;
    auto r = mast::ResolveGenericInstanceAndStruct(scope, t);
    if (r.err) {
      if (ContainsError(r.err, ErrEncounteredTypeUnsupportedNode)) continue;
      return false;
    }
    if (r.structure && !supertypesResolve(scope, *r.structure, depth + 1)) return false;
  }
  return true;
}

}  // namespace

Error verifyTypeStruct(mast::Scope& scope, const Ref<mast::Declaration>& declaration) {
  auto ts = mast::As<mast::TypeStruct>(declaration);
  if (!ts || ts->Modifier.Has(mast::ModifierAbstract)) return nullptr;
  const int64_t level = scope.CurrentScopeLevel();
  if (Error err = ts->ScopeVisit(scope)) {
    mast::EnsureScopeLevel(scope, level, reflect::Any(Ref<mast::Node>(ts)), false);
    return err;
  }
  // A supertype that does not resolve was reported for its class already, and the
  // methods of a class cannot be listed without all of its supertypes.
  if (!supertypesResolve(scope, *ts, 0)) {
    ts->ScopeExit(scope);
    mast::EnsureScopeLevel(scope, level, reflect::Any(Ref<mast::Node>(ts)), false);
    return nullptr;
  }
  // Ordered by erased signature, so that the reported method is the same in every run.
  std::map<std::string, std::string> abstractSignatures;
  std::set<std::string> implementedSignatures;
  Error err = ts->WalkMethodsWithInherited(scope, [&](mast::Scope& s, const Ref<mast::Function>& f) -> Error {
    auto [erased, signature] = mangledBaseNames(s, f);
    if (erased.Err) return erased.Err;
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
