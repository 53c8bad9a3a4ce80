// The user-defined types a path's solver script declares.

#include "model/ast/type_resolve.h"
#include "model/symbol.h"
#include "symbolicexecution/path_internal.h"
#include "symbolicexecution/smtlibv2_type_id.h"

namespace kelvatrix::symbolicexecution {

const std::set<std::string>& Path::Types() const { return types->types; }

const std::vector<ast::Ref<ast::Type>>& Path::TypesSorted() const { return types->sorted; }

const std::map<std::string, std::map<std::string, ast::Ref<ast::Type>>>& Path::TypesDirectInheritances() const {
  return types->directInheritances;
}

Error Path::AddType(const ast::Ref<ast::Type>& type) {
  if (types->types.contains(smtLibv2TypeIDString(type))) return nullptr;
  auto [dependencies, err] = model::TypeDependencies(scope, type);
  if (err) return err;
  for (const auto& d : model::SortedTypeDeclarationsByTypeID(dependencies)) {
    // Generic classes are declared per instance, interfaces not at all.
    if (auto s = ast::As<ast::TypeStruct>(d); s && ((s->TypeParameters && !s->TypeParameters->empty()) || s->IsInterface())) {
      continue;
    }
    if (Error e = addUserDefinedTypeDirectly(d)) return e;
  }
  auto [resolved, rerr] = ast::resolveNested(scope, type, ast::kAliasesAndVariadic);
  if (rerr) return rerr;
  return addUserDefinedTypeDirectly(resolved);
}

Error Path::addUserDefinedTypeDirectly(const ast::Ref<ast::Type>& type) {
  std::string id = smtLibv2TypeIDString(type);
  if (types->types.contains(id)) return nullptr;
  auto [resolved, err] = ast::resolve(scope, type, ast::resolveOptionNone);
  if (err) return err;
  auto& registry = writableTypes();
  registry.types.insert(id);
  registry.sorted.push_back(resolved);
  auto [unwrapped, uerr] = ast::resolve(scope, type, ast::kAliasesPointersAndVariadic);
  if (uerr) return uerr;
  auto s = ast::As<ast::TypeStruct>(unwrapped);
  if (!s) return nullptr;
  for (const auto* parents : {&s->Inherits, &s->Implements}) {
    if (!*parents) continue;
    for (const auto& parent : **parents) {
      if (!parent || ast::IsA<ast::TypeUnsupported>(*parent) || !parent->IsFamily(ast::Family::TypeNamed)) continue;
      writableTypes().directInheritances[smtLibv2TypeIDString(parent)][id] = ast::Ref<ast::Type>(s);
      if (Error e = AddType(parent)) return e;
    }
  }
  return nullptr;
}

void Path::addMapThatRequiresExistsKey(const ast::Ref<ast::TypeMap>& mapType) {
  requiresExistsKey[smtLibv2TypeIDString(mapType)] = mapType;
}

}  // namespace kelvatrix::symbolicexecution
