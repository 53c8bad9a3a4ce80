#include "symbolicexecution/declared_objects.h"

#include "model/ast/type_resolve.h"
#include "symbolicexecution/engine_nodes.h"

namespace kelvatrix::symbolicexecution {

namespace {

// Deep enough for the versions of one object and the fields of its parts.
constexpr int kMaxDepth = 64;

// The value a composite literal gives the field `name`: by name or by the field's
// position; none when the literal leaves it out.
ast::Ref<ast::Expression> FieldValue(Path& path, const ast::LiteralComposite& literal, const std::string& name) {
  if (!literal.Values || !literal.Type) return nullptr;
  for (const auto& value : *literal.Values) {
    if (auto named = ast::As<ast::ExpressionFieldValue>(value)) {
      if (named->Field == name) return named->Value;
    }
  }
  ast::GenericInstanceAndStruct split = ast::ResolveGenericInstanceAndStruct(path.scope, literal.Type);
  if (split.err || !split.structure) return nullptr;
  auto fields = split.structure->Fields(path.scope);
  if (!fields) return nullptr;
  for (std::size_t i = 0; i < fields->size() && i < literal.Values->size(); ++i) {
    if (!(*fields)[i] || (*fields)[i]->Name != name) continue;
    const auto& value = (*literal.Values)[i];
    return ast::IsA<ast::ExpressionFieldValue>(*value) ? nullptr : value;
  }
  return nullptr;
}

ast::Ref<ast::ExpressionUnary> Declared(Path& path, const ast::Ref<ast::Expression>& x, int depth) {
  if (!x || depth > kMaxDepth) return nullptr;
  if (auto v = ast::As<ast::Variable>(x)) return Declared(path, path.DeclaredValue(v->Name), depth + 1);
  if (auto r = ast::As<VariableReference>(x)) return Declared(path, path.DeclaredValue(r->Reference), depth + 1);
  if (auto u = ast::As<ast::ExpressionUnary>(x)) {
    if (u->Operator == "&") return ast::As<ast::LiteralComposite>(u->X) ? u : nullptr;
    if (u->Operator == "*") return Declared(path, u->X, depth + 1);
    return nullptr;
  }
  if (auto s = ast::As<ast::ExpressionSelect>(x)) {
    auto object = Declared(path, s->Element, depth + 1);
    if (!object) return nullptr;
    return Declared(path, FieldValue(path, *ast::As<ast::LiteralComposite>(object->X), s->Selector), depth + 1);
  }
  return nullptr;
}

}  // namespace

ast::Ref<ast::ExpressionUnary> DeclaredObject(Path& path, const ast::Ref<ast::Expression>& expression) {
  return Declared(path, expression, 0);
}

}  // namespace kelvatrix::symbolicexecution
