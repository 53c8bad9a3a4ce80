#pragma once
// Declaring the descriptors of records and interface-like types.
//
//   const reflect::Type* FileRange::ReflectType() {
//     static const reflect::Type* t = reflect::RecordBuilder<FileRange>("model/ast/location", "FileRange")
//         .Field<&FileRange::Start>("Start", {.json = "start"})
//         .Field<&FileRange::End>("End", {.json = "end"})
//         .Build();
//     return t;
//   }

#include "reflect/type.h"

namespace kelvatrix::reflect {

namespace detail {
template <class M>
struct MemberPointer;
template <class R, class F>
struct MemberPointer<F R::*> {
  using Record = R;
  using FieldType = F;
};

template <class R>
class RecordType final : public TypedBase<R> {};

template <class I>
class InterfaceType final : public TypedBase<I> {
 public:
  std::function<const Type*(const I&, const void**)> get;
  std::function<bool(I&, const Type*, const void*)> set;
  const Type* Dynamic(const void* p, const void** value) const override {
    return get(*static_cast<const I*>(p), value);
  }
  bool SetDynamic(void* p, const Type* t, const void* value) const override {
    return set ? set(*static_cast<I*>(p), t, value) : false;
  }
  bool IsNil(const void* p) const override {
    const void* v;
    return get(*static_cast<const I*>(p), &v) == nullptr;
  }
  void SetNil(void* p) const override { *static_cast<I*>(p) = I{}; }
};
}  // namespace detail

void SplitPackagePath(Type* t, std::string_view pkgPath);

template <class R>
class RecordBuilder {
 public:
  RecordBuilder(std::string_view pkgPath, std::string_view name) : t_(new detail::RecordType<R>()) {
    t_->kind = Kind::Struct;
    SplitPackagePath(t_, pkgPath);
    t_->name = std::string(name);
    t_->size = sizeof(R);
  }

  template <auto M>
  RecordBuilder& Field(std::string_view name, FieldTags tags = {}) {
    using MP = detail::MemberPointer<decltype(M)>;
    static_assert(std::is_same_v<typename MP::Record, R> || std::is_base_of_v<typename MP::Record, R>);
    using F = typename MP::FieldType;
    reflect::Field f;
    f.name = std::string(name);
    f.type = &TypeOf<F>;
    f.access = [](void* r) -> void* { return &(static_cast<R*>(r)->*M); };
    f.accessConst = [](const void* r) -> const void* { return &(static_cast<const R*>(r)->*M); };
    f.tags = std::move(tags);
    t_->fields_.push_back(std::move(f));
    return *this;
  }

  /// A read-only field computed by `const F* (R::*G)() const` (the pointer must stay
  /// valid as long as the record).
  template <auto G>
  RecordBuilder& Computed(std::string_view name, FieldTags tags = {}) {
    using F = std::remove_cv_t<std::remove_pointer_t<decltype((std::declval<const R&>().*G)())>>;
    reflect::Field f;
    f.name = std::string(name);
    f.type = &TypeOf<F>;
    f.access = nullptr;
    f.accessConst = [](const void* r) -> const void* { return (static_cast<const R*>(r)->*G)(); };
    f.tags = std::move(tags);
    t_->fields_.push_back(std::move(f));
    return *this;
  }

  RecordBuilder& StringGo(std::function<std::string(const R&, bool viaPointer)> fn) {
    t_->hooks.stringGo = [fn](const void* v, bool p) { return fn(*static_cast<const R*>(v), p); };
    return *this;
  }
  RecordBuilder& String(std::function<std::string(const R&)> fn) {
    t_->hooks.string = [fn](const void* v) { return fn(*static_cast<const R*>(v)); };
    return *this;
  }
  Type* Build() { return t_; }

 private:
  Type* t_;
};

/// Describes an interface-like C++ type I (a handle whose target has a dynamic type):
/// `get` returns the dynamic type and sets the value address, or returns null for nil;
/// `set` stores a value of a given dynamic type (may be empty when I is read-only).
template <class I>
Type* NewInterface(std::string_view pkgPath, std::string_view name,
                   std::function<const Type*(const I&, const void**)> get,
                   std::function<bool(I&, const Type*, const void*)> set = nullptr) {
  auto* t = new detail::InterfaceType<I>();
  t->kind = Kind::Interface;
  SplitPackagePath(t, pkgPath);
  t->name = std::string(name);
  t->size = sizeof(I);
  t->get = std::move(get);
  t->set = std::move(set);
  return t;
}

/// The descriptor of "a reference to `record`" whose value address is the record
/// itself: what an interface-like handle (an error, a node) shows as its dynamic value.
/// One descriptor per record, made on first use.
const Type* SelfPointerTo(const Type* record);

/// Attaches Go-source and default-text hooks to a scalar-backed named type.
template <class E>
Type* WithStringGo(Type* t, std::function<std::string(E, bool)> fn) {
  t->hooks.stringGo = [fn](const void* v, bool p) { return fn(*static_cast<const E*>(v), p); };
  return t;
}
template <class E>
Type* WithString(Type* t, std::function<std::string(E)> fn) {
  t->hooks.string = [fn](const void* v) { return fn(*static_cast<const E*>(v)); };
  return t;
}

}  // namespace kelvatrix::reflect
