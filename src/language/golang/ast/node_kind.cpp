/*
 * Turns the node list in nodes.def into lookup tables for kinds and fields. Each inclusion defines
 * the macros so that one array takes just the parts it needs, which keeps the arrays in the same
 * order as the header's enums. That shared order lets an enum value serve directly as an array
 * position.
 */
#include "language/golang/ast/node_kind.h"

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelvatrix::language::golang::ast {
namespace {

// The index is 0 here for every field; GetTables fills in the real one in its own copy.
constexpr FieldDefinition kFields[] = {
#define KVX_GO_NODE(kind, category)
#define KVX_GO_FIELD(kind, field, fieldKind) {Field::kind##_##field, #field, FieldKind::fieldKind, 0},
#define KVX_GO_NODE_END(kind)
#include "language/golang/ast/nodes.def"
#undef KVX_GO_NODE
#undef KVX_GO_FIELD
#undef KVX_GO_NODE_END
};

constexpr NodeKind kFieldOwners[] = {
#define KVX_GO_NODE(kind, category)
#define KVX_GO_FIELD(kind, field, fieldKind) NodeKind::kind,
#define KVX_GO_NODE_END(kind)
#include "language/golang/ast/nodes.def"
#undef KVX_GO_NODE
#undef KVX_GO_FIELD
#undef KVX_GO_NODE_END
};

struct Tables {
  std::vector<FieldDefinition> fields;
  std::vector<NodeDefinition> nodes;
  std::unordered_map<std::string_view, NodeKind> byName;
};

struct RawNode {
  NodeKind kind;
  std::string_view name;
  Category category;
};

constexpr RawNode kNodes[] = {
#define KVX_GO_NODE(kind, category) {NodeKind::kind, #kind, Category::category},
#define KVX_GO_FIELD(kind, field, fieldKind)
#define KVX_GO_NODE_END(kind)
#include "language/golang/ast/nodes.def"
#undef KVX_GO_NODE
#undef KVX_GO_FIELD
#undef KVX_GO_NODE_END
};

// Built once, on first use. The spans in `nodes` point into the buffer of `fields`, so that vector
// must not grow after they are made, and a copied Tables would still refer to the original's
// buffer.
const Tables& GetTables() {
  static const Tables tables = [] {
    Tables t;
    t.fields.assign(std::begin(kFields), std::end(kFields));
    std::vector<std::size_t> first(std::size(kNodes) + 1, 0), count(std::size(kNodes), 0);
    for (std::size_t i = 0; i < t.fields.size(); ++i) {
      auto owner = static_cast<std::size_t>(kFieldOwners[i]);
      // Numbers fields per owner: owners A, A, B give indexes 0, 1, 0 and leave counts 2 and 1.
      t.fields[i].index = static_cast<int>(count[owner]++);
    }
    std::size_t at = 0;
    for (std::size_t k = 0; k < std::size(kNodes); ++k) {
      // nodes.def lists the fields of each kind together, in kind order
      std::span<const FieldDefinition> span(t.fields.data() + at, count[k]);
      // Kinds are pushed in enum order, so Definition can index by kind. With counts 2, 0, 3 the
      // spans start at 0, 2, 2, and the second is empty.
      t.nodes.push_back({kNodes[k].kind, kNodes[k].name, kNodes[k].category, span});
      t.byName.emplace(kNodes[k].name, kNodes[k].kind);
      at += count[k];
    }
    return t;
  }();
  return tables;
}

}  // namespace

const NodeDefinition& Definition(NodeKind kind) { return GetTables().nodes[static_cast<std::size_t>(kind)]; }

std::span<const NodeDefinition> Definitions() { return GetTables().nodes; }

std::optional<NodeKind> NodeKindNamed(std::string_view name) {
  const auto& m = GetTables().byName;
  auto it = m.find(name);
  if (it == m.end()) return std::nullopt;
  return it->second;
}

const FieldDefinition& Definition(Field field) { return GetTables().fields[static_cast<std::size_t>(field)]; }

// Reads the constant array directly, so it does not need the tables.
NodeKind KindOf(Field field) { return kFieldOwners[static_cast<std::size_t>(field)]; }

std::string_view Name(NodeKind kind) { return Definition(kind).name; }

}  // namespace kelvatrix::language::golang::ast
