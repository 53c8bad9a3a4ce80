/*
 * Reads, resets and walks syntax nodes whose values sit in one vector laid out by the kind's
 * definition. The typed readers share a lookup that panics on another kind's field, then return a
 * default when the slot holds a different type. Nodes must be initialized first, since slots are
 * indexed without a bounds check.
 */
#include "language/golang/ast/node.h"

#include "model/errors/panic.h"

namespace kelvatrix::language::golang::ast {
namespace {

// Indexes restart at 0 for each kind, so without the check a foreign field could read an unrelated
// slot or run past the end.
const FieldValue& FieldOf(const Node& n, Field f) {
  if (KindOf(f) != n.Kind) {
    PanicWith("field " + std::string(Name(KindOf(f))) + "." + std::string(Definition(f).name) +
          " asked of a " + std::string(n.TypeName()));
  }
  return n.At(Definition(f).index);
}

}  // namespace

const Node* Node::Child(Field f) const {
  const auto& v = FieldOf(*this, f);
  auto* p = std::get_if<const Node*>(&v);
  return p ? *p : nullptr;
}

const NodeList& Node::Children(Field f) const {
  static const NodeList empty;
  const auto& v = FieldOf(*this, f);
  auto* p = std::get_if<NodeList>(&v);
  return p ? *p : empty;
}

std::int64_t Node::Number(Field f) const {
  const auto& v = FieldOf(*this, f);
  if (auto* p = std::get_if<std::int64_t>(&v)) return *p;
  switch (ast::Definition(f).kind) {
    case FieldKind::Bool:
    case FieldKind::Int: return 0;
    default: return -1;
  }
}

std::string_view Node::Text(Field f) const {
  const auto& v = FieldOf(*this, f);
  auto* p = std::get_if<std::string>(&v);
  return p ? std::string_view(*p) : std::string_view();
}

void InitializeNode(Node& n, NodeKind kind) {
  n.Kind = kind;
  const auto& fields = n.Definition().fields;
  // Drops all old field values, but leaves Pos, End and Facts as they were.
  n.Fields.assign(fields.size(), FieldValue());
  for (const auto& f : fields) {
    switch (f.kind) {
      case FieldKind::Pos:
      case FieldKind::Comments:
      case FieldKind::Object: n.Fields[f.index] = std::int64_t{-1}; break;
      case FieldKind::Bool:
      case FieldKind::Int: n.Fields[f.index] = std::int64_t{0}; break;
      default: break;
    }
  }
}

void Inspect(const Node* n, const std::function<bool(const Node&)>& f) {
  // A false from `f` prunes only this subtree; siblings are still visited.
  if (n == nullptr || !f(*n)) return;
  for (const auto& def : n->Definition().fields) {
    const auto& v = n->At(def.index);
    if (auto* c = std::get_if<const Node*>(&v)) {
      Inspect(*c, f);
    } else if (auto* l = std::get_if<NodeList>(&v)) {
      for (const Node* c : *l) Inspect(c, f);
    }
  }
}

}  // namespace kelvatrix::language::golang::ast
