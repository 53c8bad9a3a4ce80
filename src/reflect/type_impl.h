/*
 * Gives supported C++ types a runtime descriptor that reads and changes values through void
 * pointers. TypeOf drops the outer const and volatile and asks Make, which chooses at compile time
 * between a built-in scalar, the type's own ReflectType and a Describe specialization for a
 * standard container or reference. Built-in scalar and container descriptors are created on first
 * use, kept in function-local statics and not freed. A pointer handed to a descriptor has to point
 * to an object of the described C++ type, because the methods cast without a check.
 */
#pragma once
// Template machinery behind `TypeOf<T>()`. Included by type.h only.

#include <array>
#include <map>
#include <optional>
#include <type_traits>

namespace kelvatrix::reflect {

class Any;

namespace detail {

template <class T>
class TypedBase : public Type {
 public:
  // The shared_ptr<void> keeps the deleter of T, so the object is destroyed as a T. A type without
  // a default constructor yields nullptr, so callers have to test the result.
  std::shared_ptr<void> New() const override {
    if constexpr (std::is_default_constructible_v<T>) return std::make_shared<T>();
    else return nullptr;
  }
  void Copy(void* dst, const void* src) const override {
    if constexpr (std::is_copy_assignable_v<T>) *static_cast<T*>(dst) = *static_cast<const T*>(src);
  }
};

template <class T>
class ScalarType final : public TypedBase<T> {};

template <class T, bool = std::is_enum_v<T>>
struct Underlying {
  using type = T;
};
template <class T>
struct Underlying<T, true> {
  using type = std::underlying_type_t<T>;
};

// An enumeration counts as its underlying type, so an enum over uint8_t gives Uint8. long long is
// tested ahead of int64_t: where int64_t is long, the two give Int and Int64, and where it is long
// long, both give Int. Invalid sends Make on to its other branches.
template <class T>
constexpr Kind ScalarKind() {
  using U = typename Underlying<T>::type;
  if constexpr (std::is_same_v<U, bool>) return Kind::Bool;
  else if constexpr (std::is_same_v<U, long long>) return Kind::Int;
  else if constexpr (std::is_same_v<U, unsigned long long>) return Kind::Uint;
  else if constexpr (std::is_same_v<U, int8_t> || std::is_same_v<U, char>) return Kind::Int8;
  else if constexpr (std::is_same_v<U, int16_t>) return Kind::Int16;
  else if constexpr (std::is_same_v<U, int32_t>) return Kind::Int32;
  else if constexpr (std::is_same_v<U, int64_t>) return Kind::Int64;
  else if constexpr (std::is_same_v<U, uint8_t>) return Kind::Uint8;
  else if constexpr (std::is_same_v<U, uint16_t>) return Kind::Uint16;
  else if constexpr (std::is_same_v<U, uint32_t>) return Kind::Uint32;
  else if constexpr (std::is_same_v<U, uint64_t>) return Kind::Uint64;
  else if constexpr (std::is_same_v<U, float>) return Kind::Float32;
  else if constexpr (std::is_same_v<U, double>) return Kind::Float64;
  else if constexpr (std::is_same_v<U, std::string>) return Kind::String;
  else return Kind::Invalid;
}

template <class T>
const Type* BuiltinScalar(std::string_view name) {
  static const Type* t = [&] {
    auto* s = new ScalarType<T>();
    s->kind = ScalarKind<T>();
    s->name = std::string(name);
    s->size = sizeof(T);
    return s;
  }();
  return t;
}

// Lists. `Nilable` lists are std::optional<std::vector<E>>.
template <class L, class E, bool Nilable>
class SliceType final : public TypedBase<L> {
  // Write access first turns a nil optional list into an empty one, so even Resize(p, 0) ends the
  // nil state. Reads go through CV, which leaves nil alone and returns nullptr for it.
  static std::vector<E>& V(void* p) {
    if constexpr (Nilable) {
      auto& o = *static_cast<L*>(p);
      if (!o) o.emplace();
      return *o;
    } else {
      return *static_cast<L*>(p);
    }
  }
  static const std::vector<E>* CV(const void* p) {
    if constexpr (Nilable) {
      auto& o = *static_cast<const L*>(p);
      return o ? &*o : nullptr;
    } else {
      return static_cast<const L*>(p);
    }
  }

 public:
  SliceType() {
    this->kind = Kind::Slice;
    this->size = sizeof(L);
    // Stores the function, not its result: calling TypeOf<E> here would re-enter the static still
    // being initialized when E leads back to this list type.
    this->elem_ = &TypeOf<E>;
  }
  bool IsNil(const void* p) const override {
    auto* v = CV(p);
    // An optional list is nil only when it holds no vector, so an engaged empty one is not nil
    // although Len gives 0. A plain vector cannot show the difference and counts as nil when
    // empty.
    return v == nullptr || (!Nilable && v->empty());
  }
  void SetNil(void* p) const override {
    if constexpr (Nilable) static_cast<L*>(p)->reset();
    else static_cast<L*>(p)->clear();
  }
  std::size_t Len(const void* p) const override {
    auto* v = CV(p);
    return v ? v->size() : 0;
  }
  const void* Index(const void* p, std::size_t i) const override {
    if constexpr (std::is_same_v<E, bool>) {
      static_assert(!std::is_same_v<E, bool>, "std::vector<bool> cannot be described");
    }
    // i must be below Len(p). A nil list has length 0 and so no valid index, which is why nullptr
    // from CV is not tested.
    return &(*CV(p))[i];
  }
  void* IndexMut(void* p, std::size_t i) const override { return &V(p)[i]; }
  // New elements are value-initialized. Growth beyond the capacity moves the storage, so pointers
  // from Index or IndexMut must be fetched again.
  void Resize(void* p, std::size_t n) const override { V(p).resize(n); }
};

template <class A, class E, std::size_t N>
class ArrayType final : public TypedBase<A> {
 public:
  ArrayType() {
    this->kind = Kind::Array;
    this->size = sizeof(A);
    this->elem_ = &TypeOf<E>;
    this->arrayLen_ = N;
  }
  std::size_t Len(const void*) const override { return N; }
  const void* Index(const void* p, std::size_t i) const override { return &(*static_cast<const A*>(p))[i]; }
  void* IndexMut(void* p, std::size_t i) const override { return &(*static_cast<A*>(p))[i]; }
};

template <class M, class K, class V, bool Nilable>
class MapType final : public TypedBase<M> {
  static std::map<K, V>& Mv(void* p) {
    if constexpr (Nilable) {
      auto& o = *static_cast<M*>(p);
      if (!o) o.emplace();
      return *o;
    } else {
      return *static_cast<M*>(p);
    }
  }
  static const std::map<K, V>* CM(const void* p) {
    if constexpr (Nilable) {
      auto& o = *static_cast<const M*>(p);
      return o ? &*o : nullptr;
    } else {
      return static_cast<const M*>(p);
    }
  }

 public:
  MapType() {
    this->kind = Kind::Map;
    this->size = sizeof(M);
    this->elem_ = &TypeOf<V>;
    this->key_ = &TypeOf<K>;
  }
  bool IsNil(const void* p) const override {
    auto* m = CM(p);
    return m == nullptr || (!Nilable && m->empty());
  }
  void SetNil(void* p) const override {
    if constexpr (Nilable) static_cast<M*>(p)->reset();
    else static_cast<M*>(p)->clear();
  }
  std::size_t Len(const void* p) const override {
    auto* m = CM(p);
    return m ? m->size() : 0;
  }
  void MapEach(const void* p, const std::function<void(const void*, const void*)>& f) const override {
    if (auto* m = CM(p)) {
      for (auto& [k, v] : *m) f(&k, &v);
    }
  }
  // An absent key is added with a value-initialized V; a present key keeps its value. std::map
  // does not move its nodes, so the returned pointer survives later insertions.
  void* MapInsert(void* p, const void* key) const override {
    return &Mv(p)[*static_cast<const K*>(key)];
  }
  // An optional map without a value becomes an empty, non-nil one. A plain map stays as it is and
  // still counts as nil while empty.
  void MapMake(void* p) const override { Mv(p); }
};

// References: std::shared_ptr<E> (shared identity) or std::optional<E> (owned value).
template <class P, class E>
class PointerType final : public TypedBase<P> {
 public:
  PointerType() {
    this->kind = Kind::Pointer;
    this->size = sizeof(P);
    this->elem_ = &TypeOf<E>;
  }
  const void* Deref(const void* p) const override {
    auto& r = *static_cast<const P*>(p);
    if constexpr (std::is_same_v<P, std::optional<E>>) return r ? &*r : nullptr;
    else return r.get();
  }
  // The cast removes the const of a shared_ptr<const E>. A write through a shared_ptr is seen by
  // all holders of the object, one through an optional changes just this value.
  void* DerefMut(void* p) const override {
    auto& r = *static_cast<P*>(p);
    if constexpr (std::is_same_v<P, std::optional<E>>) return r ? &*r : nullptr;
    else return const_cast<std::remove_const_t<E>*>(r.get());
  }
  void* PointerNew(void* p) const override {
    auto& r = *static_cast<P*>(p);
    if constexpr (std::is_same_v<P, std::optional<E>>) {
      r.emplace();
      return &*r;
    } else {
      // Other holders keep the old object, whereas emplace above destroys the old value in place.
      // The raw address is taken before the move empties n.
      auto n = std::make_shared<std::remove_const_t<E>>();
      void* raw = n.get();
      r = std::move(n);
      return raw;
    }
  }
  bool IsNil(const void* p) const override { return Deref(p) == nullptr; }
  void SetNil(void* p) const override { static_cast<P*>(p)->reset(); }
};

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};

template <class T>
concept HasMemberReflectType = requires { { T::ReflectType() } -> std::convertible_to<const Type*>; };
// Tag<T> names T as a template argument, so argument-dependent lookup also searches the namespace
// of T. The overload must be declared before the first TypeOf<T>, because a concept's answer may
// not change later.
template <class T>
concept HasAdlReflectType = requires { { ReflectType(Tag<T>{}) } -> std::convertible_to<const Type*>; };

// Has no general definition: a type that neither Make nor a specialization covers stops the build.
template <class T>
struct Describe;

template <class T>
const Type* Make() {
  // Enumerations are kept out of the scalar branch so that ReflectType can describe them. When a
  // type offers both forms, the member function wins over the free overload.
  if constexpr (ScalarKind<T>() != Kind::Invalid && !std::is_enum_v<T>) {
    constexpr Kind k = ScalarKind<T>();
    if constexpr (k == Kind::Bool) return BuiltinScalar<T>("bool");
    else if constexpr (k == Kind::Int) return BuiltinScalar<T>("int");
    else if constexpr (k == Kind::Uint) return BuiltinScalar<T>("uint");
    else if constexpr (k == Kind::Int8) return BuiltinScalar<T>("int8");
    else if constexpr (k == Kind::Int16) return BuiltinScalar<T>("int16");
    else if constexpr (k == Kind::Int32) return BuiltinScalar<T>("int32");
    else if constexpr (k == Kind::Int64) return BuiltinScalar<T>("int64");
    else if constexpr (k == Kind::Uint8) return BuiltinScalar<T>("uint8");
    else if constexpr (k == Kind::Uint16) return BuiltinScalar<T>("uint16");
    else if constexpr (k == Kind::Uint32) return BuiltinScalar<T>("uint32");
    else if constexpr (k == Kind::Uint64) return BuiltinScalar<T>("uint64");
    else if constexpr (k == Kind::Float32) return BuiltinScalar<T>("float32");
    else if constexpr (k == Kind::Float64) return BuiltinScalar<T>("float64");
    else return BuiltinScalar<T>("string");
  } else if constexpr (HasMemberReflectType<T>) {
    return T::ReflectType();
  } else if constexpr (HasAdlReflectType<T>) {
    return ReflectType(Tag<T>{});
  } else {
    return Describe<T>::Get();
  }
}

template <class E, class A>
struct Describe<std::vector<E, A>> {
  static const Type* Get() {
    static const Type* t = new SliceType<std::vector<E, A>, E, false>();
    return t;
  }
};
template <class E, std::size_t N>
struct Describe<std::array<E, N>> {
  static const Type* Get() {
    static const Type* t = new ArrayType<std::array<E, N>, E, N>();
    return t;
  }
};
template <class K, class V, class C, class A>
struct Describe<std::map<K, V, C, A>> {
  static const Type* Get() {
    static const Type* t = new MapType<std::map<K, V, C, A>, K, V, false>();
    return t;
  }
};
template <class E>
struct Describe<std::shared_ptr<E>> {
  static const Type* Get() {
    static const Type* t = new PointerType<std::shared_ptr<E>, std::remove_const_t<E>>();
    return t;
  }
};
template <class E>
struct Describe<std::optional<E>> {
  static const Type* Get() {
    static const Type* t = [] () -> const Type* {
      // An optional around a vector or map becomes a list or map that can be nil, not a pointer to
      // one. std::optional<int> is a pointer, std::optional<std::vector<int>> a list of int.
      if constexpr (IsVector<E>::value) {
        return new SliceType<std::optional<E>, typename E::value_type, true>();
      } else if constexpr (IsMap<E>::value) {
        return new MapType<std::optional<E>, typename E::key_type, typename E::mapped_type, true>();
      } else {
        return new PointerType<std::optional<E>, E>();
      }
    }();
    return t;
  }
};

}  // namespace detail

template <class T>
const Type* TypeOf() {
  return detail::Make<std::remove_cv_t<T>>();
}

/// Describes an enumeration or other scalar-backed named type: its storage is read
/// through the underlying integer kind. Call from a `ReflectType(Tag<E>)` overload.
template <class E>
Type* NewNamedScalar(std::string_view pkgPath, std::string_view name) {
  // Allocates anew on each call, so the ReflectType overload has to keep the result if the type is
  // to have a single descriptor.
  auto* t = new detail::ScalarType<E>();
  t->kind = detail::ScalarKind<E>();
  t->pkgPath = std::string(pkgPath);
  // "a/b/color" has its last slash at 3 and gives "color"; a path without a slash is used whole.
  auto slash = t->pkgPath.rfind('/');
  t->pkgName = slash == std::string::npos ? t->pkgPath : t->pkgPath.substr(slash + 1);
  t->name = std::string(name);
  t->size = sizeof(E);
  return t;
}

}  // namespace kelvatrix::reflect
