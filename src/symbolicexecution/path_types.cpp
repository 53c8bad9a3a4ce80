// The user-defined types a path's solver script declares.

#include "model/ast/type_resolve.h"
#include "model/symbol.h"
#include "symbolicexecution/path_internal.h"
#include "symbolicexecution/smtlibv2_scope_visit.h"
#include "symbolicexecution/smtlibv2_type_id.h"

namespace kelvatrix::symbolicexecution {

namespace {

// A parent the translation could not resolve, also as a generic instance
// (JpaRepository<Item, Long> without its library): nothing of it is declared.
bool IsUnseen(const ast::Ref<ast::Type>& parent) {
  ast::Ref<ast::Type> named = parent;
  if (auto pointer = ast::As<ast::TypePointer>(named)) named = pointer->Type;
  if (auto instance = ast::As<ast::TypeGenericInstance>(named)) named = instance->Type;
  return named && ast::IsA<ast::TypeUnsupported>(*named);
}

// Whether a type names no type parameter or wildcard anywhere inside it: only such an
// instance is one the solver can make, and only such a parent has a function of its own.
bool IsConcrete(const ast::Ref<ast::Type>& type) {
  if (!type) return true;
  switch (type->KindOf()) {
    case ast::NodeKind::TypeGenericParameter:
    case ast::NodeKind::TypeWildcard:
    case ast::NodeKind::TypeReference:
      return false;
    case ast::NodeKind::TypePointer:
      return IsConcrete(ast::As<ast::TypePointer>(type)->Type);
    case ast::NodeKind::TypeArray:
      return IsConcrete(ast::As<ast::TypeArray>(type)->Type);
    case ast::NodeKind::TypeGenericInstance: {
      auto instance = ast::As<ast::TypeGenericInstance>(type);
      if (instance->IsRaw || !instance->TypeArguments) return false;
      for (const auto& argument : *instance->TypeArguments) {
        if (!IsConcrete(argument)) return false;
      }
      return true;
    }
    default:
      return true;
  }
}

// A concrete instance of a generic class is below its class's parents with its own
// type arguments put in for the class's parameters (ArrayList<Integer> below
// List<Integer> and Object), so that one read from an Object or interface place keeps
// its datatype. An instance over type parameters or wildcards stays outside, as does
// one of an abstract class: an enum's base is one, and below it the solver would make
// up a constant of no enum for an Object place.
Error GenericInstanceParents(ast::Scope& scope, const ast::Ref<ast::Type>& instance,
                             std::vector<ast::Ref<ast::Type>>& substituted) {
  auto [complete, cerr] = ast::resolveNested(scope, instance, ast::kAliasesAndVariadic);
  if (cerr) return cerr;
  if (!IsConcrete(complete)) return nullptr;
  ast::GenericInstanceAndStruct split = ast::ResolveGenericInstanceAndStruct(scope, instance);
  if (split.err) return split.err;
  const ast::Ref<ast::TypeStruct>& s = split.structure;
  if (!s || !split.instance || (s->IsAbstract() && !s->IsInterface())) return nullptr;
  SMTLibv2ScopeVisit visit(scope);
  if (Error err = visit.Enter(ast::Ref<ast::Node>(split.instance))) return err;
  for (const auto* parents : {&s->Inherits, &s->Implements}) {
    if (!*parents) continue;
    for (const auto& parent : **parents) {
      if (!parent || IsUnseen(parent) || !parent->IsFamily(ast::Family::TypeNamed)) continue;
      auto [p, perr] = ast::resolveNested(scope, parent, ast::kAliasesAndVariadic);
      if (perr) return perr;
      if (p && IsConcrete(p)) substituted.push_back(p);
    }
  }
  return nullptr;
}

}  // namespace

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
  if (unwrapped && ast::IsA<ast::TypeGenericInstance>(*unwrapped)) {
    std::vector<ast::Ref<ast::Type>> parents;
    if (Error e = GenericInstanceParents(scope, unwrapped, parents)) return e;
    for (const auto& parent : parents) {
      writableTypes().directInheritances[smtLibv2TypeIDString(parent)][id] = unwrapped;
      if (Error e = AddType(parent)) return e;
    }
    return nullptr;
  }
  auto s = ast::As<ast::TypeStruct>(unwrapped);
  if (!s) return nullptr;
  for (const auto* parents : {&s->Inherits, &s->Implements}) {
    if (!*parents) continue;
    for (const auto& parent : **parents) {
      if (!parent || IsUnseen(parent) || !parent->IsFamily(ast::Family::TypeNamed)) continue;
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
