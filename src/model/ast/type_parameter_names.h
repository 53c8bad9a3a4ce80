#pragma once
// Type parameters named by references, for comparing and matching types outside the
// scope that binds them.

#include <cstdint>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::model::ast {

/// `t` with every type parameter below its top replaced by a reference of the same
/// name. Types share nodes with declarations, so the replacement runs on a copy; `t`
/// itself comes back when it holds no parameter below the top.
TypeResult TypeParametersBelowTopByName(const Ref<Type>& t);

/// As `TypeParametersBelowTopByName`, and a type that is itself a parameter gives a new
/// reference too.
TypeResult TypeParametersByName(const Ref<Type>& t);

/// A new level of `scope`, for the object's lifetime, that binds each of the class's
/// type parameters to itself: the methods of a generic interface seen from outside
/// any instance of it (a mock of the interface) resolve their parameters' types.
class OwnTypeParametersLevel {
 public:
  OwnTypeParametersLevel(Scope& scope, const TypeStruct& cls);
  ~OwnTypeParametersLevel();
  OwnTypeParametersLevel(const OwnTypeParametersLevel&) = delete;
  OwnTypeParametersLevel& operator=(const OwnTypeParametersLevel&) = delete;

 private:
  Scope& scope_;
  int64_t level_;
};

}  // namespace kelvatrix::model::ast
