#pragma once
// `Node`: one Go syntax node, generic over its kind. Its fields follow the kind's
// definition (node_kind.h), so walks and dumps are written once for all kinds.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "language/golang/ast/node_kind.h"
#include "language/golang/ast/type_records.h"

namespace kelvatrix::language::golang::ast {

struct Node;
using NodeList = std::vector<const Node*>;
/// A field's value: absent, a child, a list of children, a number (offsets,
/// flags, references) or a text (tokens, names).
using FieldValue = std::variant<std::monostate, const Node*, NodeList, std::int64_t, std::string>;

/// A Go syntax node. Offsets are byte offsets in its file; -1 means none.
struct Node {
  NodeKind Kind{};
  std::int64_t Pos = -1;  // go/ast's Pos()
  std::int64_t End = -1;  // go/ast's End(): just behind the node
  std::vector<FieldValue> Fields;  // by `FieldDefinition::index`
  std::unique_ptr<TypeFacts> Facts;  // after type checking, when the checker recorded any

  const NodeDefinition& Definition() const { return ast::Definition(Kind); }
  /// The go/ast type name ("IfStmt").
  std::string_view TypeName() const { return Definition().name; }
  bool Is(NodeKind k) const { return Kind == k; }

  /// A child; null when absent. The field must belong to this node's kind.
  const Node* Child(Field f) const;
  /// Children of a list field; empty when absent.
  const NodeList& Children(Field f) const;
  /// An offset, comment group or object index (-1 when absent), flag or number.
  std::int64_t Number(Field f) const;
  /// A token's text or an identifier's name.
  std::string_view Text(Field f) const;

  /// The field value at a definition index (for generic walks).
  const FieldValue& At(int index) const { return Fields[static_cast<std::size_t>(index)]; }
};

/// Gives `n` the kind and that kind's fields, all absent (offsets -1, flags 0).
void InitializeNode(Node& n, NodeKind kind);

/// Visits `n` and its descendants depth first in field order, like go/ast's
/// Inspect; children are skipped when `f` returns false.
void Inspect(const Node* n, const std::function<bool(const Node&)>& f);

}  // namespace kelvatrix::language::golang::ast
