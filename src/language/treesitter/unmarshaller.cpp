#include "language/treesitter/unmarshaller.h"

#include "language/treesitter/errors.h"

namespace kelvatrix::language::treesitter {

namespace {

constexpr TSSymbol kErrorSymbol = 65535;

Point PointOf(TSPoint p) { return Point{p.row, p.column}; }

}  // namespace

void Unmarshaller::SetPositions(NodeBase& n, TSNode node) {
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

void Unmarshaller::addExtra(TSNode node) {
  std::unique_ptr<NodeBase> n = readers_.ReadNode(*this, node);
  if (n != nullptr || !readers_.RecordsOnly) extraNodes.push_back(std::move(n));
}

ChildNodes Unmarshaller::childNodes(TSNode node) {
  ChildNodes out;
  if (!cursor) cursor.emplace(node);
  cursor->Reset(node);
  if (!cursor->GotoFirstChild()) return out;
  do {
    TSNode child = cursor->CurrentNode();
    if (ts_node_symbol(child) == kErrorSymbol || readers_.IsDroppedType(ts_node_type(child))) {
      addError(ErrParse, child);
    } else if (ts_node_is_missing(child)) {
      addError(ErrParseMissingNode, child);
    } else if (ts_node_is_extra(child)) {
      // Comments are leaves: reading them leaves the cursor where it is.
      addExtra(child);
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

std::vector<std::unique_ptr<NodeBase>> Unmarshaller::ReadRoot(TSNode root) {
  cursor.emplace(root);
  std::vector<std::unique_ptr<NodeBase>> nodes;
  // A cursor of its own walks the root's children: indexing them one by one would
  // cost quadratic time on a file of many top-level items.
  TreeCursor top(root);
  for (bool more = top.GotoFirstChild(); more; more = top.GotoNextSibling()) {
    TSNode child = top.CurrentNode();
    // Error and missing nodes right below the root are errors as anywhere else: a
    // file that does not parse must never read as clean.
    if (ts_node_symbol(child) == kErrorSymbol) {
      addError(ErrParse, child);
      if (!readers_.RecordsOnly) nodes.push_back(nullptr);
      continue;
    }
    if (ts_node_is_missing(child)) {
      addError(ErrParseMissingNode, child);
      continue;
    }
    if (ts_node_is_extra(child)) {
      addExtra(child);
      continue;
    }
    std::unique_ptr<NodeBase> n = readers_.ReadNode(*this, child);
    if (n != nullptr || !readers_.RecordsOnly) nodes.push_back(std::move(n));
  }
  // The root itself may be the error node, or hide one that no record was read for.
  if (errors.empty() && ts_node_has_error(root)) addError(ErrParse, root);
  return nodes;
}

DepthGuard::DepthGuard(Unmarshaller& u, TSNode node) : u_(u) {
  entered_ = ++u_.depth <= kMaxReadDepth;
  if (!entered_) {
    u_.addError(ErrParse, node);
    u_.droppedForDepth = node.id;
  }
}

}  // namespace kelvatrix::language::treesitter
