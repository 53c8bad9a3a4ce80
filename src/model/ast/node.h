#pragma once
// `Node`: the base of every syntax-tree node. A node has a kind and a family bit set,
// embeds its packed source range, is shared through intrusive `Ref`s, compares itself
// in a strict total order and prints itself in prefix notation. The node classes
// themselves are generated from nodes.def (nodes_gen.h); include model/ast/nodes.h.

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

#include "model/ast/location/compact_file_location.h"
#include "model/ast/modifier.h"
#include "model/ast/node_kind_gen.h"
#include "model/ast/operator_kind.h"
#include "model/ast/ref.h"
#include "model/ast/request_mapping.h"
#include "model/errors/error.h"
#include "reflect/record.h"

namespace kelvatrix::model::ast {

class Scope;

/// For each language, the library dependencies a package needs.
using Dependencies = std::optional<std::map<std::string, std::vector<std::string>>>;

/// The answer of a walk's visitor: whether to descend (pre-order only) and an error.
struct WalkAnswer {
  bool forward = true;
  Error err;
};
/// The visitor of `Walk`: the walk's scope (null when it has none) and the node.
using WalkVisitor = std::function<WalkAnswer(Scope* scope, Node& node)>;

/// The answer of a replacement callback: a replacement (null keeps the child) and an
/// error.
struct SwapAnswer {
  Ref<Node> node;
  Error err;
};
/// The callback of `Swap`: the scope (null when none) and one child.
using SwapCallback = std::function<SwapAnswer(Scope* scope, Node& child)>;

/// The type-reconciling callback of type inference: (scope, node, expected type, met
/// type) to the type both are to take (null: nothing changes), and an error.
struct InferredType {
  Ref<Type> type;
  Error err;
};
using InferZeroSizeTypeFn =
    std::function<InferredType(Scope& scope, Node& node, const Ref<Type>& x, const Ref<Type>& y)>;

/// The answer of folding one node (family Evaluable): the folded replacement (null:
/// not folded), the findings such as overflow warnings, and an error.
struct Evaluation {
  Ref<Expression> result;
  std::vector<Error> problems;
  Error err;
};

/// A type or an error; the answer of type queries (also declared by type_resolve.h).
using TypeResult = std::pair<Ref<Type>, Error>;

/// The name of a node kind ("ExpressionBinary").
std::string_view NodeKindName(NodeKind k);
/// The families of a node kind.
FamilySet NodeKindFamilies(NodeKind k);
/// The fixed node order of a kind; -1 for the variadic parameter, whose order is that
/// of its array type.
int64_t NodeKindOrder(NodeKind k);

/// The base of every node. Nodes are shared by reference and compared by identity
/// where identity matters; copying a node is an explicit operation of its type.
class Node {
 public:
  /// The packed source range; never part of comparison or text form.
  location::CompactFileRange CompactFileRange;

  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  virtual ~Node() = default;

  NodeKind KindOf() const { return kind_; }
  FamilySet Families() const { return families_; }
  bool IsFamily(Family f) const { return (families_ & Bit(f)) != 0; }

  /// The node's rank among node types (Compare orders different types by it).
  virtual int64_t NodeOrder() const { return NodeKindOrder(kind_); }

  /// -1, 0 or 1: a strict total order over nodes. Different node types order by node
  /// order and, at an equal order, by kind; an absent `other` orders first; nodes of
  /// one type compare their defining fields in field order. Ranges never count.
  int Compare(const Node* other) const;

  /// The prefix-notation text form, for logs, problems and debugging.
  virtual std::string String() const = 0;

  /// Visits this node and every node below it (generated from the field list).
  virtual Error Walk(Scope* scope, bool postOrder, const WalkVisitor& f) = 0;
  /// Hands every descendant to `f` and stores the replacements it returns (generated).
  virtual Error Swap(Scope* scope, bool postOrder, const SwapCallback& f) = 0;

  /// Opens the scope levels this node brings into being; walks call it at the place
  /// its field tags give. Nodes that open nothing keep the default.
  virtual Error ScopeVisit(Scope& scope) { return nullptr; }
  /// Closes what `ScopeVisit` opened.
  virtual void ScopeExit(Scope& scope) {}

  /// Checks this one node against a scope (children are reached by the verifying
  /// walk). Node types that check something override it.
  virtual Error Verify(Scope& scope) { return nullptr; }
  /// Infers the types of this one node; most nodes have nothing to infer.
  virtual Error InferType(Scope& scope, const InferZeroSizeTypeFn& inferZeroSizeType) {
    return nullptr;
  }
  /// Folds this one node when its operands are constant (family Evaluable; the
  /// folding pass reaches the children). The scope is null when the pass has none.
  virtual Evaluation Evaluate(Scope* scope) { return {}; }

  /// The type of this node used as an expression in `scope` (an absent type without
  /// error for nodes without one, such as nil). Node types that have a type override
  /// it; the default reports the node with `ErrUnknownNodeType` (expression_type.cpp).
  virtual TypeResult ExpressionType(Scope& scope);
  /// Puts back the type information that context type `t` implies and that test data
  /// leaves out; the default reports the node with `ErrUnsupportedNode`
  /// (redundant_type.cpp).
  virtual Error AddRedundantType(Scope& scope, const Ref<Type>& t);
  /// Takes out the type information that context type `t` implies; the default
  /// reports the node with `ErrUnsupportedNode` (redundant_type.cpp).
  virtual Error RemoveRedundantType(Scope& scope, const Ref<Type>& t);

  /// The name of a named type (family TypeNamed); a programming error elsewhere.
  virtual std::string TypeName() const;
  /// The declared name (family Declaration); a programming error elsewhere.
  virtual std::string DeclarationName() const;

  /// Adds a member declaration (family DeclarationComposed: packages, classes and
  /// aliases); a programming error elsewhere.
  virtual Error AddDeclaration(const Ref<Declaration>& declaration);
  /// Calls `f` with each member declaration in order (family DeclarationComposed).
  virtual void IterateDeclarations(const std::function<void(const Ref<Declaration>&)>& f) const;

  /// The descriptor of the node as a reference to its concrete record.
  virtual const reflect::Type* DynamicType() const = 0;

  location::CompactFileRange EmbeddedCompactFileRange() const { return CompactFileRange; }
  void SetCompactFileRange(const location::CompactFileRange& r) { CompactFileRange = r; }
  location::Range Range() const { return CompactFileRange.Range(); }
  location::FileRange FileRange(const location::FileSet& files) const {
    return CompactFileRange.FileRange(files);
  }

 protected:
  Node(NodeKind kind, FamilySet families) : kind_(kind), families_(families) {}
  /// Compares the fields of two nodes of this very type.
  virtual int CompareFields(const Node& other) const = 0;

 private:
  friend void RefAcquire(Node* n) noexcept;
  friend void RefRelease(Node* n) noexcept;
  friend void detail::ReleaseSlow(Node* n) noexcept;
  friend void MakePermanent(Node* n);

  mutable std::atomic<uint32_t> refs_{0};
  NodeKind kind_;
  FamilySet families_;
};

namespace detail {
// The count of a node that is never freed. Such nodes are never counted: every
// translation thread refers to the predefined types all the time, and counting them
// made the threads wait on one another for the same cache line.
inline constexpr uint32_t kPermanentRefs = uint32_t{1} << 31;
}  // namespace detail

inline void RefAcquire(Node* n) noexcept {
  if (n == nullptr || n->refs_.load(std::memory_order_relaxed) == detail::kPermanentRefs) return;
  n->refs_.fetch_add(1, std::memory_order_relaxed);
}
inline void RefRelease(Node* n) noexcept {
  if (n == nullptr || n->refs_.load(std::memory_order_relaxed) == detail::kPermanentRefs) return;
  if (n->refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) detail::ReleaseSlow(n);
}

/// Makes a node that is never freed (the shared predefined nodes), before any other
/// thread can see it.
void MakePermanent(Node* n);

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

/// A new node of type T with the given fields.
template <class T, class... A>
Ref<T> MakeNode(A&&... args) {
  return Ref<T>(new T(std::forward<A>(args)...));
}

/// `Compare` with absent nodes: two absent are equal, an absent one orders first.
int CompareNodes(const Node* a, const Node* b);

/// Lists of nodes: the shorter first, then element by element.
template <class T>
int CompareSlicesNode(const List<Ref<T>>& a, const List<Ref<T>>& b) {
  std::size_t na = a ? a->size() : 0, nb = b ? b->size() : 0;
  if (na != nb) return na < nb ? -1 : 1;
  for (std::size_t i = 0; i < na; ++i) {
    if (int c = CompareNodes((*a)[i].raw(), (*b)[i].raw())) return c;
  }
  return 0;
}

/// The text form of a node inside another one's; "<nil>" for an absent node.
std::string NodeText(const Node* n);

/// The descriptor of "a reference to R" for a node record R, where the value address
/// is the node itself (the dynamic value of the family interfaces).
const reflect::Type* NodePointerType(const reflect::Type* record);
/// The descriptor of a family interface or of `Node` ("model/ast.Expression").
const reflect::Type* NodeInterfaceType(std::string_view name);

namespace detail {
// A `Ref<T>` of a node class T, described as Go's `*T`.
template <class T>
class RefPointerType final : public reflect::Type {
 public:
  RefPointerType() {
    kind = reflect::Kind::Pointer;
    size = sizeof(Ref<T>);
    elem_ = [] { return T::ReflectType(); };
  }
  std::shared_ptr<void> New() const override { return std::make_shared<Ref<T>>(); }
  void Copy(void* dst, const void* src) const override {
    *static_cast<Ref<T>*>(dst) = *static_cast<const Ref<T>*>(src);
  }
  const void* Deref(const void* p) const override { return static_cast<const Ref<T>*>(p)->get(); }
  void* DerefMut(void* p) const override { return static_cast<Ref<T>*>(p)->get(); }
  void* PointerNew(void* p) const override {
    auto r = MakeNode<T>();
    *static_cast<Ref<T>*>(p) = r;
    return r.get();
  }
  bool IsNil(const void* p) const override { return !*static_cast<const Ref<T>*>(p); }
  void SetNil(void* p) const override { *static_cast<Ref<T>*>(p) = nullptr; }
};

template <class T>
constexpr std::string_view FamilyName() {
  if constexpr (std::is_same_v<T, Node>) return "Node";
  else if constexpr (std::is_same_v<T, Expression>) return "Expression";
  else if constexpr (std::is_same_v<T, Statement>) return "Statement";
  else if constexpr (std::is_same_v<T, Type>) return "Type";
  else if constexpr (std::is_same_v<T, TypeNamed>) return "TypeNamed";
  else if constexpr (std::is_same_v<T, TypeWithMethods>) return "TypeWithMethods";
  else if constexpr (std::is_same_v<T, Declaration>) return "Declaration";
  else if constexpr (std::is_same_v<T, DeclarationComposed>) return "DeclarationComposed";
  else if constexpr (std::is_same_v<T, Annotation>) return "Annotation";
  else return "Evaluable";
}
}  // namespace detail

/// Descriptors of references: a family or `Node` is an interface whose dynamic value
/// is a reference to the concrete node record; a node class is a reference to it.
template <class T>
const reflect::Type* ReflectType(reflect::Tag<Ref<T>>) {
  if constexpr (FamilyTag<T> || std::is_same_v<T, Node>) {
    static const reflect::Type* t = NodeInterfaceType(detail::FamilyName<T>());
    return t;
  } else {
    static const reflect::Type* t = new detail::RefPointerType<T>();
    return t;
  }
}

}  // namespace kelvatrix::model::ast
