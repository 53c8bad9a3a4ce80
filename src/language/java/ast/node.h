#pragma once
// `Node`: the base of every Java syntax-tree kind. A node has a kind and a family bit
// set and is shared through intrusive `Ref`s; every kind but `NewLine` also carries the
// common fields of `CommonNode`. The kinds themselves are generated from nodes.def
// (nodes_gen.h); include language/java/ast/nodes.h.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "language/java/ast/ref.h"
#include "model/errors/error.h"

namespace kelvatrix::language::java::ast {

/// Where a node stands in its source file: 1-based lines and columns, the end being
/// the position of the last character. Nodes hold it by shared reference, so nodes
/// that share one record see each other's changes.
struct Range {
  int64_t BeginLine = 0;
  int64_t BeginColumn = 0;
  int64_t EndLine = 0;
  int64_t EndColumn = 0;

  bool operator==(const Range&) const = default;
};

/// Spacing of `DecorationsRecord::Before` and `After`.
inline constexpr int64_t SpacingNone = 0;
inline constexpr int64_t SpacingLineBreak = 1;
inline constexpr int64_t SpacingEmptyLine = 2;

/// Layout hints for generated code; a new node's record is all zero and empty.
struct DecorationsRecord {
  int64_t Before = SpacingNone;
  std::vector<std::string> Start;
  std::vector<std::string> End;
  int64_t After = SpacingNone;
};

/// The answer of a walk's visit: whether to descend (pre-order only) and an error.
struct VisitAnswer {
  bool forward = true;
  Error err;
};
/// The visit function of `Walk`: each node arrives with its concrete kind.
using WalkVisitor = std::function<VisitAnswer(Node& node)>;

/// How a field of a kind holds its value.
enum class FieldShape : uint8_t { Child, List, Text, Flag, Enumeration };
/// One own field of a kind, in declaration order.
struct FieldInfo {
  std::string_view name;
  /// The kind or family of a child or list, else the value's type.
  std::string_view kind;
  FieldShape shape;
};

/// The name of a node kind ("BinaryExpr").
std::string_view NodeKindName(NodeKind k);
/// The families of a node kind, implied ones included.
FamilySet NodeKindFamilies(NodeKind k);
/// The own fields of a node kind in declaration order (without the common ones).
std::span<const FieldInfo> NodeKindFields(NodeKind k);

/// How deeply `Walk` may nest before it gives up with an error instead of overflowing
/// the stack.
inline constexpr int kMaxWalkDepth = 5000;

/// The base of every node. Nodes are plain mutable records shared by reference; a
/// node may stand in several places of a tree (`EmptyLineStatement`).
class Node {
 public:
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  virtual ~Node() = default;

  NodeKind KindOf() const { return kind_; }
  FamilySet Families() const { return families_; }
  bool IsFamily(Family f) const { return (families_ & Bit(f)) != 0; }

  /// Structural equality: same kind and equal own fields; ranges, comments and
  /// decorations take no part. An absent `other` is unequal.
  bool Equals(const Node* other) const;

  /// The attached comment (possibly absent).
  virtual Ref<ast::Comment> NodeComment() const { return nullptr; }
  /// The decorations record of the node, changeable in place (made on first use);
  /// none for `NewLine`.
  virtual DecorationsRecord* NodeDecorations() { return nullptr; }
  /// The orphan comments.
  virtual const CompactList<Ref<ast::Comment>>& NodeOrphanComments() const;
  /// The range record (possibly absent).
  virtual const std::shared_ptr<ast::Range>& NodeRange() const;

  /// Hands this node and its descendants to `visit`, each before its children
  /// (`postOrder` false; a false `forward` skips the node's children) or after them.
  /// The first error of a visit ends the walk and comes back unchanged; a tree nested
  /// deeper than `kMaxWalkDepth` gives an error.
  Error Walk(bool postOrder, const WalkVisitor& visit);

 protected:
  Node(NodeKind kind, FamilySet families) : kind_(kind), families_(families) {}
  /// Walks the node-valued fields in declaration order (generated).
  virtual Error WalkChildren(bool postOrder, const WalkVisitor& visit) { return nullptr; }

 private:
  friend void RefAcquire(Node* n) noexcept;
  friend void RefRelease(Node* n) noexcept;

  mutable std::atomic<uint32_t> refs_{0};
  NodeKind kind_;
  FamilySet families_;
};

/// The fields that every kind but `NewLine` has before and after its own. Orphan
/// comments and decorations, which only a few nodes have, are held by pointer.
class CommonNode : public Node {
 public:
  std::shared_ptr<ast::Range> Range;
  Ref<ast::Comment> Comment;
  CompactList<Ref<ast::Comment>> OrphanComments;

  Ref<ast::Comment> NodeComment() const override { return Comment; }
  DecorationsRecord* NodeDecorations() override;
  const CompactList<Ref<ast::Comment>>& NodeOrphanComments() const override { return OrphanComments; }
  const std::shared_ptr<ast::Range>& NodeRange() const override { return Range; }
  /// The decorations, all zero and empty when none were set.
  const DecorationsRecord& Decorations() const;

 protected:
  CommonNode(NodeKind kind, FamilySet families) : Node(kind, families) {}

 private:
  std::unique_ptr<DecorationsRecord> decorations_;
};

namespace detail {
/// Frees a node whose last reference went; children are queued, not freed
/// recursively, so arbitrarily deep trees free within the stack.
void Free(Node* n) noexcept;
}  // namespace detail

inline void RefAcquire(Node* n) noexcept {
  if (n != nullptr) n->refs_.fetch_add(1, std::memory_order_relaxed);
}
inline void RefRelease(Node* n) noexcept {
  if (n != nullptr && n->refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) detail::Free(n);
}

/// Structural equality of two possibly absent nodes: two absent nodes are equal.
bool Equals(const Node* a, const Node* b);
template <class T, class U>
bool Equals(const Ref<T>& a, const Ref<U>& b) {
  return Equals(a.raw(), b.raw());
}

/// Whether the node is a T (a node class, a family tag or `Node`).
template <class T>
bool IsA(const Node& n) {
  if constexpr (std::is_same_v<T, Node>) {
    return true;
  } else if constexpr (FamilyTag<T>) {
    return n.IsFamily(T::kFamily);
  } else {
    return n.KindOf() == T::kKind;
  }
}

/// The node as a `Ref<T>` when it is a T; null otherwise.
template <class T, class U>
Ref<T> As(const Ref<U>& r) {
  Node* n = r.raw();
  if (n == nullptr || !IsA<T>(*n)) return nullptr;
  return Ref<T>::FromNode(n);
}
template <class T>
Ref<T> As(Node& n) {
  if (!IsA<T>(n)) return nullptr;
  return Ref<T>::FromNode(&n);
}

/// A new node of kind T with the given own fields.
template <class T, class... A>
Ref<T> MakeNode(A&&... args) {
  return Ref<T>(new T(std::forward<A>(args)...));
}

}  // namespace kelvatrix::language::java::ast
