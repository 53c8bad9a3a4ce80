#pragma once
// The kinds of Go syntax nodes and their fields, one definition per go/ast node
// type (nodes.def, generated from the Go helper's schema of go/ast itself).

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kelvatrix::language::golang::ast {

/// A go/ast node type.
enum class NodeKind : std::uint8_t {
#define KVX_GO_NODE(kind, category) kind,
#define KVX_GO_FIELD(kind, field, fieldKind)
#define KVX_GO_NODE_END(kind)
#include "language/golang/ast/nodes.def"
#undef KVX_GO_NODE
#undef KVX_GO_FIELD
#undef KVX_GO_NODE_END
};

/// Which go/ast interface a node kind implements.
enum class Category : std::uint8_t { Expr, Stmt, Decl, Spec, Other };

/// What a field holds.
enum class FieldKind : std::uint8_t {
  Node,      // one child node, may be absent
  List,      // child nodes
  Pos,       // a file offset, -1 when absent
  Token,     // token text: "+", "var", "INT", ...
  String,    // an identifier's name
  Source,    // bytes read from the file (a literal's value, a comment's text)
  Bool,      // a flag
  Int,       // a small number (a channel's direction)
  Comments,  // index of a comment group of the file, -1 when absent
  Object,    // index of the parser's object of an identifier, -1 when absent
};

/// Every field of every node kind, named Kind_Field (IfStmt_Cond).
enum class Field : std::uint16_t {
#define KVX_GO_NODE(kind, category)
#define KVX_GO_FIELD(kind, field, fieldKind) kind##_##field,
#define KVX_GO_NODE_END(kind)
#include "language/golang/ast/nodes.def"
#undef KVX_GO_NODE
#undef KVX_GO_FIELD
#undef KVX_GO_NODE_END
};

/// One field of a node kind; `index` is its place among the kind's fields.
struct FieldDefinition {
  Field id;
  std::string_view name;
  FieldKind kind;
  int index;
};

/// One node kind: its go/ast type name and its fields in go/ast's order.
struct NodeDefinition {
  NodeKind kind;
  std::string_view name;
  Category category;
  std::span<const FieldDefinition> fields;
};

/// The definition of a kind.
const NodeDefinition& Definition(NodeKind kind);
/// All definitions, in the order of `NodeKind`.
std::span<const NodeDefinition> Definitions();
/// The kind with the go/ast type name `name` ("IfStmt").
std::optional<NodeKind> NodeKindNamed(std::string_view name);
/// The definition of a field, and the kind it belongs to.
const FieldDefinition& Definition(Field field);
NodeKind KindOf(Field field);
/// The go/ast type name of a kind.
std::string_view Name(NodeKind kind);

}  // namespace kelvatrix::language::golang::ast
