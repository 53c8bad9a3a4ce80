/*
 * Rewrites type parameters as references by name, and binds a class's own parameters in a scope
 * for as long as an object lives. The rewrite first looks for a parameter below the top, and only
 * then pays for a copy through JSON and swaps the nodes in that copy.
 */
#include "model/ast/type_parameter_names.h"

#include "model/ast/json.h"

namespace kelvatrix::model::ast {

namespace {
bool hasGenericParameterBelowTop(const Ref<Type>& t) {
  bool found = false;
  t->Walk(nullptr, false, [&](Scope*, Node& n) -> WalkAnswer {
    if (&n != t.raw() && n.KindOf() == NodeKind::TypeGenericParameter) found = true;
    return {!found, nullptr};
  });
  return found;
}
}  // namespace

TypeResult TypeParametersBelowTopByName(const Ref<Type>& t) {
  if (!t || !hasGenericParameterBelowTop(t)) return {t, nullptr};
  encoding::EncodeResult text = MarshalNodeJSON(t.raw());
  if (text.err) return {nullptr, text.err};
  Decoded<Ref<Type>> copy = UnmarshalJSONType(text.bytes);
  if (copy.err) return {nullptr, copy.err};
  Error err = copy.value->Swap(nullptr, true, [](Scope*, Node& child) -> SwapAnswer {
    if (auto p = As<TypeGenericParameter>(child)) return {MakeNode<TypeReference>(p->Name), nullptr};
    return {};
  });
  if (err) return {nullptr, err};
  return {copy.value, nullptr};
}

TypeResult TypeParametersByName(const Ref<Type>& t) {
  // A parameter at the top is handled here because the search below skips the top node.
  if (auto p = As<TypeGenericParameter>(t)) return {MakeNode<TypeReference>(p->Name), nullptr};
  return TypeParametersBelowTopByName(t);
}

OwnTypeParametersLevel::OwnTypeParametersLevel(Scope& scope, const TypeStruct& cls)
    : scope_(scope), level_(scope.CurrentScopeLevel()) {
  // The level was read before this push, so the destructor also drops levels left open above this
  // one.
  scope_.Push();
  if (!cls.TypeParameters) return;
  for (const auto& p : *cls.TypeParameters) {
    if (p) scope_.Add(p->Name, p);
  }
}

OwnTypeParametersLevel::~OwnTypeParametersLevel() { scope_.PopToScopeLevel(level_); }

}  // namespace kelvatrix::model::ast
