#pragma once
// Intrusive, atomically counted references to syntax-tree nodes, and the family tags
// through which node fields name the families of their children.
//
// `Ref<T>` holds a node of type T (a node class), of any node (`Ref<Node>`), or of a
// family (`Ref<Expression>`, `Ref<Type>`, ...). Families are tags, not base classes: a
// node's membership is its family bit set, so one node type can be an expression, a
// type and a declaration at once without multiple inheritance. Conversions that are
// sure to hold are implicit; the others go through `As<T>`.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace kelvatrix::model::ast {

class Node;

/// The families of the tree; a node's families are a set of these bits.
enum class Family : uint16_t {
  Expression = 1 << 0,
  Statement = 1 << 1,
  Type = 1 << 2,
  TypeNamed = 1 << 3,
  TypeWithMethods = 1 << 4,
  Declaration = 1 << 5,
  DeclarationComposed = 1 << 6,
  Annotation = 1 << 7,
  Evaluable = 1 << 8,
};
using FamilySet = uint16_t;
constexpr FamilySet Bit(Family f) { return static_cast<FamilySet>(f); }

// Family tags. `kFamilies` holds the family and every family it implies (an expression
// is also a statement, a named type also a type, ...).
#define KVX_AST_FAMILY(NAME, IMPLIED)                                      \
  struct NAME {                                                            \
    static constexpr Family kFamily = Family::NAME;                        \
    static constexpr FamilySet kFamilies = Bit(Family::NAME) | (IMPLIED);  \
    NAME() = delete;                                                       \
  };
KVX_AST_FAMILY(Statement, 0)
KVX_AST_FAMILY(Expression, Bit(Family::Statement))
KVX_AST_FAMILY(Type, 0)
KVX_AST_FAMILY(TypeNamed, Bit(Family::Type))
KVX_AST_FAMILY(TypeWithMethods, Bit(Family::TypeNamed) | Bit(Family::Type))
KVX_AST_FAMILY(Declaration, 0)
KVX_AST_FAMILY(DeclarationComposed, Bit(Family::Declaration))
KVX_AST_FAMILY(Annotation, 0)
KVX_AST_FAMILY(Evaluable, 0)
#undef KVX_AST_FAMILY

template <class T>
concept FamilyTag = requires { T::kFamily; };

namespace detail {
template <class T, bool = FamilyTag<T>>
struct RefTarget {
  using type = T;
};
template <class T>
struct RefTarget<T, true> {
  using type = Node;
};

void ReleaseSlow(Node* n) noexcept;
}  // namespace detail

// Defined in node.h, where `Node` is complete.
inline void RefAcquire(Node* n) noexcept;
inline void RefRelease(Node* n) noexcept;

/// Whether a `Ref<From>` always holds a node that a `Ref<To>` may hold.
template <class From, class To>
concept RefConvertible =
    std::is_same_v<From, To> || std::is_same_v<To, Node> ||
    (FamilyTag<To> && !std::is_same_v<From, Node> && (From::kFamilies & Bit(To::kFamily)) != 0);

/// A shared reference to a node; null is no node. Copies share the node.
template <class T>
class Ref {
 public:
  using Target = typename detail::RefTarget<T>::type;

  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  /// Takes a share of `n`, which must be of type T.
  explicit Ref(Target* n) noexcept : p_(AsNode(n)) { RefAcquire(p_); }
  Ref(const Ref& o) noexcept : p_(o.p_) { RefAcquire(p_); }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
    requires(RefConvertible<U, T> && !std::is_same_v<U, T>)
  Ref(const Ref<U>& o) noexcept : p_(o.raw()) {
    RefAcquire(p_);
  }
  template <class U>
    requires(RefConvertible<U, T> && !std::is_same_v<U, T>)
  Ref(Ref<U>&& o) noexcept : p_(o.Detach()) {}
  ~Ref() { RefRelease(p_); }

  Ref& operator=(const Ref& o) noexcept {
    Ref(o).SwapWith(*this);
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    Ref(std::move(o)).SwapWith(*this);
    return *this;
  }
  Ref& operator=(std::nullptr_t) noexcept {
    Ref().SwapWith(*this);
    return *this;
  }

  Target* get() const noexcept { return static_cast<Target*>(p_); }
  Target* operator->() const noexcept { return get(); }
  Target& operator*() const noexcept { return *get(); }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  /// The node as a `Node`, without a share.
  Node* raw() const noexcept { return p_; }

  /// Gives up the share without releasing it (for conversions).
  Node* Detach() noexcept { return std::exchange(p_, nullptr); }
  /// Takes a share of a node already known to be of type T.
  static Ref FromNode(Node* n) noexcept {
    Ref r;
    r.p_ = n;
    RefAcquire(n);
    return r;
  }

  void SwapWith(Ref& o) noexcept { std::swap(p_, o.p_); }

 private:
  static Node* AsNode(Target* n) noexcept { return n; }
  Node* p_ = nullptr;
};

/// Identity of the nodes held.
template <class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) noexcept {
  return a.raw() == b.raw();
}
template <class T>
bool operator==(const Ref<T>& a, std::nullptr_t) noexcept {
  return !a;
}

/// A list of the tree: absent (null) is kept apart from present and empty.
template <class T>
using List = std::optional<std::vector<T>>;
/// A map from text of the tree, ordered by key; absent is kept apart from empty.
template <class T>
using Map = std::optional<std::map<std::string, T>>;

}  // namespace kelvatrix::model::ast
