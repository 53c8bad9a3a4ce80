#pragma once
// Relations between types that the passes ask about: assignability, inheritance and
// interfaces, compatibility with an expected type, exact matches, nilability, and how
// constants without a width get their types (the inference callback and the literal
// casts). Nothing here changes the tree except the literal casts, which re-type
// literals in place, and `SetValueTypes`, which completes a composite literal.

#include <string>
#include <utility>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::model::ast {

/// A yes/no answer or an error (then the answer is false).
using BoolResult = std::pair<bool, Error>;

/// Whether a value of `valueType` may be stored in a variable of `variableType`.
BoolResult IsAssignable(const Scope& scope, const Ref<Type>& valueType, const Ref<Type>& variableType);
/// Whether `t` inherits from or implements `super`.
BoolResult InheritsOrImplements(const Scope& scope, const Ref<Type>& t, const Ref<Type>& super);
/// Whether the class behind `t` inherits from the class behind `super`; a `super`
/// that is no class answers false.
BoolResult Inherits(const Scope& scope, const Ref<Type>& t, const Ref<Type>& super);
/// Whether the class behind `t` implements the interface behind `super` (an interface
/// implements the interfaces it extends).
BoolResult Implements(const Scope& scope, const Ref<Type>& t, const Ref<Type>& super);
/// Whether the type (through aliases and one pointer) is an interface.
BoolResult IsInterface(const Scope& scope, const Ref<Type>& typ);
/// Whether the type (through aliases) is an array.
BoolResult IsArray(const Scope& scope, const Ref<Type>& typ);
/// The name at the bottom of arrays, instances and pointers, without a scope.
std::pair<std::string, Error> UnderlyingBaseType(const Ref<Type>& typ);

/// Whether `source` fits the expected `target`, with wildcards and generic instances.
BoolResult IsCompatibleType(const Scope& scope, const Ref<Type>& target, const Ref<Type>& source);
/// Whether `source` is exactly `target` (aliases, classes and instances by name).
BoolResult IsExactType(const Scope& scope, const Ref<Type>& source, const Ref<Type>& target);
/// `target` with its wildcard type arguments replaced where `source` fixes them; the
/// target's nodes are never changed.
TypeResult TypeWithReplacedWildcardMatches(const Scope& scope, const Ref<Type>& target, const Ref<Type>& source);

/// Whether the type admits the nil value (an absent type does).
BoolResult IsNilable(const Scope& scope, const Ref<Type>& t);
/// Whether a sized primitive kind (int, char, float) without a size occurs in the type.
BoolResult HasZeroPrimitive(Scope& scope, const Ref<Type>& t);

/// The usual type-inference callback: the type both `x` (expected) and `y` (met) are
/// to take when one of them is a primitive without a width; null when nothing changes.
InferredType InferZeroSizeType(Scope& scope, Node& n, const Ref<Type>& x, const Ref<Type>& y);
/// Re-types the literals of an expression to the primitive behind `t`; identifiers,
/// calls, casts and index expressions are passed over.
Error SetLiteralTypes(const Scope& scope, const Ref<Node>& n, const Ref<Type>& t);
/// Re-types one literal to `t`; the errors are the bare catalogue and conversion
/// values, and a failed cast changes nothing.
Error CastLiteralToType(Literal& literal, const Ref<TypePrimitive>& t);
/// Passes the callback's answer `zeroType` on to a declared value; without one, a
/// composite literal without its own type takes the declared `nodeType`.
Error SetValueTypes(Scope& scope, const Ref<Type>& nodeType, const Ref<Node>& nodeValue, const Ref<Type>& valueType,
                    const Ref<Type>& zeroType);

}  // namespace kelvatrix::model::ast
