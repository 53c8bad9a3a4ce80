#pragma once
// The order of reference types that keeps `throws` lists sorted and free of
// duplicates.

#include "language/java/ast/nodes.h"

namespace kelvatrix::language::java::ast {

/// -1, 0 or 1: class types by their scope chains and then their identifiers (byte
/// strings); an unscoped type orders before a scoped one at the same level. Type
/// arguments and annotations take no part.
int Compare(const ClassOrInterfaceType& n, const ClassOrInterfaceType& c);

/// `Compare` when both are class types; otherwise -1 when `a` is no class type (also
/// when neither is), 1 when only `b` is none.
int ReferenceTypesCompare(const Ref<ReferenceType>& a, const Ref<ReferenceType>& b);

}  // namespace kelvatrix::language::java::ast
