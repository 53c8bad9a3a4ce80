#pragma once
// The typed TypeScript grammar tree's shared model: positions, the node base and the walk.
// The records of every kind are generated (typed_tree_gen.h); this header is what
// they build on.

#include <cstdint>
#include <functional>
#include <memory>

#include "model/errors/error.h"

namespace kelvatrix::language::typescript::typescript::ast::treesitter {

enum class NodeKind : std::uint16_t;

/// A tree-sitter point: 0-based row and byte column.
struct Point {
  std::uint32_t Row = 0;
  std::uint32_t Column = 0;
  bool operator==(const Point&) const = default;
};

class Node;
using NodeRef = std::unique_ptr<Node>;

/// Called around the visit of every node of a walk.
class WalkContext {
 public:
  virtual ~WalkContext() = default;
  virtual kelvatrix::Error WalkEnter(Node& node) = 0;
  virtual kelvatrix::Error WalkExit(Node& node) = 0;
};

/// The context for which a walk makes no enter and exit calls.
inline constexpr WalkContext* WalkContextDefault = nullptr;

struct VisitResult {
  bool Descend = false;
  kelvatrix::Error Err;
};
using VisitFunction = std::function<VisitResult(Node& node)>;

/// The base of every typed record.
class Node {
 public:
  explicit Node(NodeKind kind) : kind_(kind) {}
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  NodeKind Kind() const { return kind_; }
  std::uint32_t EndByte() const { return endByte; }
  Point& EndPoint() { return endPoint; }
  const Point& EndPoint() const { return endPoint; }
  void IsNode() const {}
  std::uint32_t StartByte() const { return startByte; }
  Point& StartPoint() { return startPoint; }
  const Point& StartPoint() const { return startPoint; }

  /// Enters, visits and, when asked, walks the present children in record order (never
  /// the token list); the exit runs after every successful enter.
  kelvatrix::Error Walk(WalkContext* context, const VisitFunction& visit);

  /// Walks the present children in record order; the generated records override it.
  virtual kelvatrix::Error WalkChildren(WalkContext* context, const VisitFunction& visit) {
    return nullptr;
  }

  Point startPoint;
  Point endPoint;
  std::uint32_t startByte = 0;
  std::uint32_t endByte = 0;

 private:
  NodeKind kind_;
};

}  // namespace kelvatrix::language::typescript::typescript::ast::treesitter
