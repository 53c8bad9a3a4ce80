#pragma once
// Test support: the catalogue value a failure wraps and the node it carries as its
// data. One definition for every test support header, since the test binary links
// them all and two inline bodies of one name would silently collapse into whichever
// the linker keeps.

#include <memory>

#include "model/ast/nodes.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast::testing {

/// The catalogue value that an internal error wraps; other errors as they are.
inline Error Named(const Error& err) {
  if (auto ie = std::dynamic_pointer_cast<const InternalError>(err)) return ie->Err;
  return err;
}

/// The node the outermost internal error carries, whatever reference type holds it;
/// null for other data.
inline const Node* DataNode(const Error& err) {
  auto ie = std::dynamic_pointer_cast<const InternalError>(err);
  if (!ie || !ie->Data) return nullptr;
  const reflect::Any& d = ie->Data;
  // A family or `Node` is an interface over the node; a node class is a pointer to it.
  if (auto* r = d.As<Ref<Node>>()) return r->raw();
  if (auto* r = d.As<Ref<Type>>()) return r->raw();
  if (auto* r = d.As<Ref<TypeNamed>>()) return r->raw();
  if (auto* r = d.As<Ref<Expression>>()) return r->raw();
  if (auto* r = d.As<Ref<Declaration>>()) return r->raw();
  const reflect::Type* t = d.GetType();
  if (t->kind == reflect::Kind::Pointer && t->Elem() != nullptr && t->Elem()->pkgPath == "model/ast") {
    return static_cast<const Node*>(t->Deref(d.Value()));
  }
  return nullptr;
}

}  // namespace kelvatrix::model::ast::testing
