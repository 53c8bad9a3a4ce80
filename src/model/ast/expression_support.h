#pragma once
// Small helpers shared by the checks of expressions and statements: the failure with a
// node as data, the resolution option sets in use, and the index types of collections.

#include <utility>
#include <vector>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast::detail {

/// A counted reference to a node of the tree from inside one of its methods.
template <class T>
Ref<T> Self(T& node) {
  return Ref<T>::FromNode(&node);
}

/// `err` (a catalogue value or a callee's error) wrapped with `node` as data.
template <class T>
Error Fail(const Error& err, T& node) {
  return NewInternalError(err, Ref<Node>::FromNode(&node));
}

/// Two nodes as the data of one failure.
inline std::vector<Ref<Node>> PairOf(const Ref<Node>& a, const Ref<Node>& b) { return {a, b}; }

/// Whether two types compare equal; an absent type equals no other type.
inline bool SameType(const Ref<Node>& a, const Ref<Node>& b) {
  return a && b && CompareNodes(a.raw(), b.raw()) == 0;
}

/// Whether `t` is a primitive of kind `kind`.
inline bool IsPrimitiveOfKind(const Ref<Node>& t, std::string_view kind) {
  auto p = As<TypePrimitive>(t);
  return p && p->Kind == kind;
}

/// The type of positions into a collection: an array's index type, a map's key type, a
/// string's length type; others are `ErrUnsupportedIndexOperator`.
TypeResult getIndexType(const Ref<Type>& t);

}  // namespace kelvatrix::model::ast::detail
