#include "language/typescript/typescript/ast/treesitter/unmarshaller.h"

#include "language/typescript/typescript/ast/treesitter/unmarshal_gen.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {

namespace {

constexpr TSSymbol kErrorSymbol = 65535;

Point PointOf(TSPoint p) { return Point{p.row, p.column}; }

}  // namespace

void Unmarshaller::SetPositions(Node& n, TSNode node) {
  n.startPoint = PointOf(ts_node_start_point(node));
  n.endPoint = PointOf(ts_node_end_point(node));
  n.startByte = ts_node_start_byte(node);
  n.endByte = ts_node_end_byte(node);
}

void Unmarshaller::addError(const kelvatrix::Error& reason, TSNode node) {
  auto e = std::make_shared<Error>();
  e->Reason = reason;
  e->Type = ts_node_type(node);
  e->Content = Text(node);
  e->Start = PointOf(ts_node_start_point(node));
  e->End = PointOf(ts_node_end_point(node));
  errors.push_back(std::move(e));
}

ChildNodes Unmarshaller::childNodes(TSNode node) {
  ChildNodes out;
  if (!cursor) cursor.emplace(node);
  cursor->Reset(node);
  if (!cursor->GotoFirstChild()) return out;
  do {
    TSNode child = cursor->CurrentNode();
    if (ts_node_symbol(child) == kErrorSymbol || IsDroppedType(ts_node_type(child))) {
      addError(ErrParse, child);
    } else if (ts_node_is_missing(child)) {
      addError(ErrParseMissingNode, child);
    } else if (ts_node_is_extra(child)) {
      // Comments are leaves: reading them leaves the cursor where it is.
      if (NodeRef n = UnmarshalNode(*this, child)) extraNodes.push_back(std::move(n));
    } else if (const char* field = cursor->CurrentFieldName(); field != nullptr && *field != 0) {
      std::string_view name(field);
      auto it = out.fieldNodes.begin();
      while (it != out.fieldNodes.end() && it->first != name) ++it;
      if (it == out.fieldNodes.end()) {
        out.fieldNodes.emplace_back(name, std::vector<TSNode>{});
        it = out.fieldNodes.end() - 1;
      }
      it->second.push_back(child);
    } else {
      out.additionalChildren.push_back(child);
    }
  } while (cursor->GotoNextSibling());
  return out;
}

DepthGuard::DepthGuard(Unmarshaller& u, TSNode node) : u_(u) {
  entered_ = ++u_.depth <= kMaxReadDepth;
  if (!entered_) {
    u_.addError(ErrParse, node);
    u_.droppedForDepth = node.id;
  }
}

NodeRef UnmarshalNode(Unmarshaller& u, TSNode node) {
  std::string_view type = ts_node_type(node);
  NodeKind kind;
  if (KindOfName(type, kind)) return UnmarshalKind(u, kind, node);
  NodeRef out;
  if (UnmarshalSupertype(u, type, node, out)) return out;
  if (ts_node_is_named(node)) return nullptr;
  return UnmarshalToken(u, node);
}

std::unique_ptr<Token> UnmarshalToken(Unmarshaller& u, TSNode node) {
  auto t = std::make_unique<Token>();
  Unmarshaller::SetPositions(*t, node);
  t->Identifier = u.Text(node);
  return t;
}

std::vector<NodeRef> UnmarshalRootNode(Unmarshaller& u, TSNode root) {
  u.cursor.emplace(root);
  std::vector<NodeRef> nodes;
  // A cursor of its own walks the root's children: indexing them one by one would
  // cost quadratic time on a file of many top-level items.
  kelvatrix::language::treesitter::TreeCursor top(root);
  bool more = top.GotoFirstChild();
  for (; more; more = top.GotoNextSibling()) {
    TSNode child = top.CurrentNode();
    // Error and missing nodes right below the root are errors as anywhere else: a
    // file that does not parse must never read as clean. They leave no entry, so the
    // walks of the file's nodes meet records only.
    if (ts_node_symbol(child) == kErrorSymbol) {
      u.addError(ErrParse, child);
      continue;
    }
    if (ts_node_is_missing(child)) {
      u.addError(ErrParseMissingNode, child);
      continue;
    }
    NodeRef n = UnmarshalNode(u, child);
    if (n == nullptr) continue;
    if (ts_node_is_extra(child)) {
      u.extraNodes.push_back(std::move(n));
    } else {
      nodes.push_back(std::move(n));
    }
  }
  // The root itself may be the error node, or hide one that no record was read for.
  if (u.errors.empty() && ts_node_has_error(root)) u.addError(ErrParse, root);
  return nodes;
}

}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
