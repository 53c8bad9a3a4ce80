#pragma once
// Intrusive, atomically counted references to Java syntax-tree nodes.
//
// `Ref<T>` holds a node of kind T (a node class), any node (`Ref<Node>`), or a node of
// a family (`Ref<Expression>`). Families are tags with a bit set, not base classes:
// a kind belongs to every family whose bit it carries. Conversions that always hold
// are implicit; the others go through `As<T>`.

#include <cstddef>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "language/java/ast/node_kind_gen.h"

namespace kelvatrix::language::java::ast {

class Node;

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
}  // namespace detail

// Defined in node.h, where `Node` is complete.
inline void RefAcquire(Node* n) noexcept;
inline void RefRelease(Node* n) noexcept;

/// Whether a `Ref<From>` always holds a node that a `Ref<To>` may hold.
template <class From, class To>
concept RefConvertible =
    std::is_same_v<From, To> || std::is_same_v<To, Node> ||
    (FamilyTag<To> && !std::is_same_v<From, Node> && (From::kFamilies & Bit(To::kFamily)) != 0);

/// A shared reference to a node; null is no node (an absent field).
template <class T>
class Ref {
 public:
  using Target = typename detail::RefTarget<T>::type;

  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  /// Takes a share of `n`, which must be a T.
  explicit Ref(Target* n) noexcept : p_(n) { RefAcquire(p_); }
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

  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }

  Target* get() const noexcept { return static_cast<Target*>(p_); }
  Target* operator->() const noexcept { return get(); }
  Target& operator*() const noexcept { return *get(); }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  /// The node as a `Node`, without a share.
  Node* raw() const noexcept { return p_; }
  /// Gives up the share without releasing it.
  Node* Detach() noexcept { return std::exchange(p_, nullptr); }
  /// Takes a share of a node already known to be a T.
  static Ref FromNode(Node* n) noexcept {
    Ref r;
    r.p_ = n;
    RefAcquire(n);
    return r;
  }

 private:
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

/// A list of children: absent (no value) is kept apart from present and empty.
template <class T>
using List = std::optional<std::vector<T>>;

/// A `List` held through one pointer, for a list that nearly every node leaves absent
/// (its orphan comments): a library's declarations are millions of nodes. It reads and
/// is set as the optional it stands for.
template <class T>
class CompactList {
 public:
  CompactList() = default;
  CompactList(std::vector<T> items) : items_(std::make_unique<std::vector<T>>(std::move(items))) {}
  CompactList(const CompactList& other)
      : items_(other.items_ ? std::make_unique<std::vector<T>>(*other.items_) : nullptr) {}
  CompactList(CompactList&&) noexcept = default;
  CompactList& operator=(const CompactList& other) {
    if (this != &other) items_ = other.items_ ? std::make_unique<std::vector<T>>(*other.items_) : nullptr;
    return *this;
  }
  CompactList& operator=(CompactList&&) noexcept = default;
  CompactList& operator=(std::vector<T> items) {
    items_ = std::make_unique<std::vector<T>>(std::move(items));
    return *this;
  }
  CompactList& operator=(std::nullopt_t) {
    items_.reset();
    return *this;
  }

  /// A present, empty list in place of whatever was there.
  std::vector<T>& emplace() {
    items_ = std::make_unique<std::vector<T>>();
    return *items_;
  }
  bool has_value() const { return items_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  std::vector<T>& operator*() const { return *items_; }
  std::vector<T>* operator->() const { return items_.get(); }

 private:
  std::unique_ptr<std::vector<T>> items_;
};

}  // namespace kelvatrix::language::java::ast
