// The scope hooks of the node types that open scope levels. Walks and replacements
// call them at the places that the field tags of nodes.def give.

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/ast/type_resolve.h"

namespace kelvatrix::model::ast {

Error StatementBlock::ScopeVisit(Scope& scope) {
  scope.Push();
  return nullptr;
}
void StatementBlock::ScopeExit(Scope& scope) { scope.Pop(); }

Error StatementLoop::ScopeVisit(Scope& scope) {
  scope.Push();
  return nullptr;
}
void StatementLoop::ScopeExit(Scope& scope) { scope.Pop(); }

Error Package::ScopeVisit(Scope& scope) {
  scope.Push();
  return nullptr;
}
void Package::ScopeExit(Scope& scope) { scope.Pop(); }

namespace {
// Variadic parameters followed; classes, enumerations and named aliases as references.

bool HasTypeParameters(const TypeStruct& s) { return s.TypeParameters && !s.TypeParameters->empty(); }

// A class defined in place (an anonymous class) is declared around its literal.
Ref<TypeStruct> InlineClass(const LiteralComposite& l) {
  auto s = As<TypeStruct>(l.Type);
  if (!s || s->Modifier.IsInterface() || !s->Name.starts_with("@@")) return nullptr;
  return s;
}
}  // namespace

Error TypeStruct::ScopeVisit(Scope& scope) {
  if (!HasTypeParameters(*this)) return nullptr;
  scope.Push();
  for (const auto& p : *TypeParameters) {
    if (!p) continue;
    // Of two parameters with the same name the later one stays.
    if (scope.GetLocal(p->Name)) scope.UnsafeRemoveLocal(p->Name);
    scope.Add(p->Name, p);
  }
  return nullptr;
}
void TypeStruct::ScopeExit(Scope& scope) {
  if (HasTypeParameters(*this)) scope.Pop();
}

Error LiteralComposite::ScopeVisit(Scope& scope) {
  if (auto s = InlineClass(*this)) {
    scope.Push();
    scope.Add(s->Name, s);
  }
  return nullptr;
}
void LiteralComposite::ScopeExit(Scope& scope) {
  if (InlineClass(*this)) scope.Pop();
}

Error Catch::ScopeVisit(Scope& scope) {
  if (!Exception) {
    scope.Push();
    return nullptr;
  }
  // Resolved before the level opens, so a failure leaves the scope as it was.
  auto [typ, err] = resolveNested(scope, Exception->Type, kNestedAsReferences);
  if (err) return err;
  scope.Push();
  auto v = MakeNode<Variable>();
  v->Name = Exception->Name;
  v->Type = typ;
  v->CompactFileRange = Exception->CompactFileRange;
  scope.Add(v->Name, v);
  return nullptr;
}
void Catch::ScopeExit(Scope& scope) { scope.Pop(); }

void StatementDeclaration::ScopeExit(Scope& scope) {
  if (!Name) return;
  for (std::size_t i = 0; i < Name->size(); ++i) {
    auto v = MakeNode<Variable>();
    v->Name = (*Name)[i];
    // A shorter type list (which verification refuses) leaves the rest untyped.
    if (Type && i < Type->size()) {
      auto [typ, err] = resolveNested(scope, (*Type)[i], kNestedAsReferences);
      // Type inference walks before verification: a type the scope lacks stays as
      // written, and verification reports it.
      v->Type = err ? (*Type)[i] : typ;
    }
    scope.Add(v->Name, v);
  }
}

}  // namespace kelvatrix::model::ast
