#pragma once
// Type parameters named by references, for comparing and matching types outside the
// scope that binds them.

#include "model/ast/nodes.h"

namespace kelvatrix::model::ast {

/// `t` with every type parameter below its top replaced by a reference of the same
/// name. Types share nodes with declarations, so the replacement runs on a copy; `t`
/// itself comes back when it holds no parameter below the top.
TypeResult TypeParametersBelowTopByName(const Ref<Type>& t);

/// As `TypeParametersBelowTopByName`, and a type that is itself a parameter gives a new
/// reference too.
TypeResult TypeParametersByName(const Ref<Type>& t);

}  // namespace kelvatrix::model::ast
