#pragma once
// `List<T>`: a list member that the protocol requires, written as "[]" when it holds
// nothing (a plain `std::vector` member writes null when empty).

#include <vector>

#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp {

template <class E>
class List : public std::vector<E> {
 public:
  using std::vector<E>::vector;
  List() = default;
  List(std::vector<E> v) : std::vector<E>(std::move(v)) {}  // NOLINT: lists convert freely

  static const reflect::Type* ReflectType();
};

namespace detail {

template <class E>
class ListType final : public reflect::detail::TypedBase<List<E>> {
  static List<E>& L(void* p) { return *static_cast<List<E>*>(p); }
  static const List<E>& L(const void* p) { return *static_cast<const List<E>*>(p); }

 public:
  ListType() {
    this->kind = reflect::Kind::Slice;
    this->size = sizeof(List<E>);
    this->elem_ = &reflect::TypeOf<E>;
  }
  bool IsNil(const void*) const override { return false; }
  void SetNil(void* p) const override { L(p).clear(); }
  std::size_t Len(const void* p) const override { return L(p).size(); }
  const void* Index(const void* p, std::size_t i) const override { return &L(p)[i]; }
  void* IndexMut(void* p, std::size_t i) const override { return &L(p)[i]; }
  void Resize(void* p, std::size_t n) const override { L(p).resize(n); }
};

}  // namespace detail

template <class E>
const reflect::Type* List<E>::ReflectType() {
  static const reflect::Type* t = new detail::ListType<E>();
  return t;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp
