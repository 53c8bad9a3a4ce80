// Module declarations and their directives.

#include "language/java/ast/treesitter/errors.h"
#include "language/java/ast/treesitter/transpiler.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::ast::treesitter {

namespace {

// Module declarations and their requires, exports, opens, uses and provides directives are
// converted here. HandleModuleDeclaration takes the body first, where each directive goes to
// HandleModuleDirective, then the name, the annotations and the open flag. Names pass through
// HandleModuleName, which is told whether an absent one must be reported. Lists are created up
// front, so those of a converted node are empty rather than absent.
template <class T>
JRef<T> WithRange(const Node& n) {
  auto out = jast::MakeNode<T>();
  out->Range = RangeOf(n);
  return out;
}

}  // namespace

// A single word comes as an Identifier and a dotted name such as java.base as a ScopedIdentifier.
// An absent node is reported only if required is set, but a node of another kind is reported
// either way.
JRef<jast::Name> Transpiler::HandleModuleName(Node* n, bool required) {
  if (n == nullptr) {
    if (required) UnknownNode(nullptr);
    return nullptr;
  }
  if (auto* id = As<Identifier>(n)) return HandleIdentifierAsName(id);
  if (auto* scoped = As<ScopedIdentifier>(n)) return HandleScopedIdentifier(scoped);
  UnknownNode(n);
  return nullptr;
}

JRef<jast::ModuleDeclaration> Transpiler::HandleModuleDeclaration(ModuleDeclaration* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::ModuleDeclaration>(*n);
  out->Directives = HandleModuleBody(n->Body.get());
  out->Name = HandleModuleName(n->Name.get(), false);
  out->Annotations.emplace();
  for (NodeRef& child : n->Children) {
    Node* c = child.get();
    if (auto* a = As<Annotation>(c)) {
      out->Annotations->push_back(HandleAnnotation(a));
    } else if (auto* m = As<MarkerAnnotation>(c)) {
      out->Annotations->push_back(HandleMarkerAnnotation(m));
    } else {
      UnknownNode(c);
      // The null entry keeps the list in step with the parsed children.
      out->Annotations->push_back(nullptr);
    }
  }
  out->IsOpen = false;
  // The keyword in open module a {} is a token and not a child, so the tokens are searched for it.
  for (auto& t : n->Token) {
    if (t && t->Identifier == TokenOpen) out->IsOpen = true;
  }
  return out;
}

// A null directive is reported and still gets a null slot, so the list has one entry for each
// parsed directive. A missing body gives an empty list.
JList<jast::ModuleDirective> Transpiler::HandleModuleBody(ModuleBody* n) {
  JList<jast::ModuleDirective> out;
  out.emplace();
  if (n == nullptr) return out;
  for (NodeRef& d : n->ModuleDirectives) {
    if (d == nullptr) {
      UnknownNode(nullptr);
      out->push_back(nullptr);
      continue;
    }
    out->push_back(HandleModuleDirective(d.get()));
  }
  return out;
}

JRef<jast::ModuleRequiresDirective> Transpiler::HandleRequiresModuleDirective(RequiresModuleDirective* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::ModuleRequiresDirective>(*n);
  out->Modifiers.emplace();
  // For requires transitive static a; this collects transitive and static, each with the range of
  // its own word.
  for (auto& m : n->Modifiers) {
    if (!m) continue;
    auto modifier = WithRange<jast::Modifier>(*m);
    modifier->Keyword = m->Value;
    out->Modifiers->push_back(modifier);
  }
  out->Name = HandleModuleName(n->Module.get(), false);
  return out;
}

namespace {

// For exports a.b to c, d; the Name is a.b and ModuleNames holds c and d; without a to part the
// list is empty. A target that fails to convert leaves a null entry. The caller must rule out a
// null n, which is dereferenced at once.
template <class D, class T>
JRef<D> PackageDirective(Transpiler& t, T* n) {
  auto out = WithRange<D>(*n);
  out->ModuleNames.emplace();
  for (NodeRef& m : n->Modules) out->ModuleNames->push_back(t.HandleModuleName(m.get(), true));
  out->Name = t.HandleModuleName(n->Package.get(), false);
  return out;
}

}  // namespace

JRef<jast::ModuleExportsDirective> Transpiler::HandleExportsModuleDirective(ExportsModuleDirective* n) {
  if (n == nullptr) return nullptr;
  return PackageDirective<jast::ModuleExportsDirective>(*this, n);
}

JRef<jast::ModuleOpensDirective> Transpiler::HandleOpensModuleDirective(OpensModuleDirective* n) {
  if (n == nullptr) return nullptr;
  return PackageDirective<jast::ModuleOpensDirective>(*this, n);
}

JRef<jast::ModuleUsesDirective> Transpiler::HandleUsesModuleDirective(UsesModuleDirective* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::ModuleUsesDirective>(*n);
  out->Name = HandleModuleName(n->Type.get(), false);
  return out;
}

// In provides S with A, B; the Name is S, A comes from the Children slot and B from the Provider
// list. Names that do not convert are left out, so With can be shorter than the source list,
// unlike ModuleNames.
JRef<jast::ModuleProvidesDirective> Transpiler::HandleProvidesModuleDirective(ProvidesModuleDirective* n) {
  if (n == nullptr) return nullptr;
  auto out = WithRange<jast::ModuleProvidesDirective>(*n);
  out->Name = HandleModuleName(n->Provided.get(), false);
  out->With.emplace();
  // The first implementation is a slot of its own; without it the directive is broken.
  if (auto first = HandleModuleName(n->Children.get(), true)) out->With->push_back(first);
  for (NodeRef& p : n->Provider) {
    if (auto name = HandleModuleName(p.get(), true)) out->With->push_back(name);
  }
  return out;
}

}  // namespace kelvatrix::language::java::ast::treesitter
