#pragma once
// `Expressions` and `Types`: lists of expressions and of types with an order of their
// own (the argument and return values of test data are sorted and compared as such).

#include <algorithm>
#include <string>
#include <vector>

#include "model/ast/node.h"
#include "model/ast/node_support.h"

namespace kelvatrix::model::ast {

/// A list of nodes of one family; empty counts as absent.
template <class T>
class NodeList : public std::vector<Ref<T>> {
 public:
  using std::vector<Ref<T>>::vector;

  std::size_t Len() const { return this->size(); }
  void Swap(std::size_t i, std::size_t j) { std::swap((*this)[i], (*this)[j]); }
  /// Whether element i orders before element j by node comparison.
  bool Less(std::size_t i, std::size_t j) const { return CompareNodes((*this)[i].raw(), (*this)[j].raw()) < 0; }
  /// Sorts the list in node order.
  void Sort() {
    std::stable_sort(this->begin(), this->end(),
                     [](const Ref<T>& a, const Ref<T>& b) { return CompareNodes(a.raw(), b.raw()) < 0; });
  }
  /// The shorter list first, then element by element.
  int Compare(const NodeList& o) const {
    if (this->size() != o.size()) return this->size() < o.size() ? -1 : 1;
    for (std::size_t i = 0; i < this->size(); ++i) {
      if (int c = CompareNodes((*this)[i].raw(), o[i].raw())) return c;
    }
    return 0;
  }
  /// "[" the elements' text forms joined by ", " "]".
  std::string String() const {
    std::string s = "[";
    for (std::size_t i = 0; i < this->size(); ++i) {
      if (i > 0) s += ", ";
      s += NodeText((*this)[i].raw());
    }
    return s + "]";
  }
};

/// A list of expressions (values of test data).
class Expressions : public NodeList<Expression> {
 public:
  using NodeList<Expression>::NodeList;
  /// Each element's own checks, in order; the first error is returned.
  Error Verify(Scope& scope) const;
  static const reflect::Type* ReflectType();
};

/// A list of types; its verification accepts whatever it holds.
class Types : public NodeList<Type> {
 public:
  using NodeList<Type>::NodeList;
  Error Verify(Scope&) const { return nullptr; }
  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::model::ast
