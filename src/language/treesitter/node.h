#pragma once
// The node base of every typed grammar tree (Java, TypeScript): positions, the kind and
// the walk. A grammar's tree instantiates `BasicNode` with its generated kind enum; its
// records (typed_tree_gen.h) derive from that.

#include <cstdint>
#include <functional>
#include <memory>

#include "model/errors/error.h"

namespace kelvatrix::language::treesitter {

/// A tree-sitter point: 0-based row and byte column.
struct Point {
  std::uint32_t Row = 0;
  std::uint32_t Column = 0;
  bool operator==(const Point&) const = default;
};

struct VisitResult {
  bool Descend = false;
  kelvatrix::Error Err;
};

/// What a record holds whatever its grammar, for the code that every grammar shares.
/// Positions are public so that a transpiler can shorten a stored end in place.
class NodeBase {
 public:
  virtual ~NodeBase() = default;
  NodeBase(const NodeBase&) = delete;
  NodeBase& operator=(const NodeBase&) = delete;

  std::uint32_t EndByte() const { return endByte; }
  Point& EndPoint() { return endPoint; }
  const Point& EndPoint() const { return endPoint; }
  void IsNode() const {}
  std::uint32_t StartByte() const { return startByte; }
  Point& StartPoint() { return startPoint; }
  const Point& StartPoint() const { return startPoint; }

  Point startPoint;
  Point endPoint;
  std::uint32_t startByte = 0;
  std::uint32_t endByte = 0;

 protected:
  explicit NodeBase(std::uint16_t kind) : kind_(kind) {}
  std::uint16_t KindNumber() const { return kind_; }

 private:
  std::uint16_t kind_;
};

template <typename K>
class BasicNode;

/// Called around the visit of every node of a walk.
template <typename K>
class BasicWalkContext {
 public:
  virtual ~BasicWalkContext() = default;
  virtual kelvatrix::Error WalkEnter(BasicNode<K>& node) = 0;
  virtual kelvatrix::Error WalkExit(BasicNode<K>& node) = 0;
};

template <typename K>
using BasicVisitFunction = std::function<VisitResult(BasicNode<K>& node)>;

/// The base of the records of the grammar whose kinds are `K`.
template <typename K>
class BasicNode : public NodeBase {
 public:
  explicit BasicNode(K kind) : NodeBase(static_cast<std::uint16_t>(kind)) {}

  K Kind() const { return static_cast<K>(KindNumber()); }

  /// Enters, visits and, when asked, walks the present children in record order (never
  /// the token list); the exit runs after every successful enter.
  kelvatrix::Error Walk(BasicWalkContext<K>* context, const BasicVisitFunction<K>& visit);

  /// Walks the present children in record order; the generated records override it.
  virtual kelvatrix::Error WalkChildren(BasicWalkContext<K>* context, const BasicVisitFunction<K>& visit) {
    return nullptr;
  }
};

/// Joins the error of a node's exit to the error of its visit (either may be null).
kelvatrix::Error JoinWalkErrors(kelvatrix::Error visitErr, kelvatrix::Error exitErr);

// Instantiated once per grammar, in its node.cpp.
template <typename K>
kelvatrix::Error BasicNode<K>::Walk(BasicWalkContext<K>* context, const BasicVisitFunction<K>& visit) {
  if (context != nullptr) {
    if (auto err = context->WalkEnter(*this)) return err;
  }
  kelvatrix::Error err;
  try {
    VisitResult r = visit(*this);
    if (r.Err) {
      err = r.Err;
    } else if (r.Descend) {
      err = WalkChildren(context, visit);
    }
  } catch (...) {
    // A crash below still closes every node that was entered; its exit error is lost.
    if (context != nullptr) (void)context->WalkExit(*this);
    throw;
  }
  if (context != nullptr) err = JoinWalkErrors(err, context->WalkExit(*this));
  return err;
}

}  // namespace kelvatrix::language::treesitter
