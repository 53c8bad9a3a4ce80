#pragma once
// How Java sees the model's primitive types: boxed classes stand for them, and the
// printer writes Java's keywords for the tree's primitive type names. The tables are
// built once, on first use, and only read afterwards.

#include <map>
#include <string>
#include <tuple>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::language::java::ast {

/// A boxed class's model path to the predefined model primitive type it stands for
/// ("java/lang/Integer" to `TypeInteger32`, "java/lang/String" to the UCS-2 string).
const std::map<std::string, model::ast::Ref<model::ast::TypePrimitive>>& JavaBoxedTypeToPrimitiveType();

/// The whole value of a model primitive type: kind, size, signedness and position.
using PrimitiveTypeValue = std::tuple<std::string, uint8_t, bool, uint64_t, uint64_t>;
PrimitiveTypeValue ValueOfPrimitiveType(const model::ast::TypePrimitive& t);

/// The boxed class of each predefined primitive type, keyed by the whole value, so a
/// primitive type with a source position is not found.
const std::map<PrimitiveTypeValue, std::string>& JavaPrimitiveTypeToBoxedType();

/// The Java keyword of a `PrimitiveType` node's type ("Integer" to "int").
const std::map<std::string, std::string>& JavaPrimitiveTypeToTypeKind();

/// The class that stands in for an interface when a sample value is needed
/// ("java/util/List" to "java/util/ArrayList").
const std::map<std::string, std::string>& ImplementationTypeForInterfaceType();

/// For a boxed class, its first non-private constructor with exactly one parameter of
/// the class's primitive type; null for any other class or when there is none.
model::ast::Ref<model::ast::Function> DefaultConstructorForBoxedType(const model::ast::Scope& scope,
                                                                     const model::ast::TypeStruct& ts);

/// Whether Java counts the type as primitive: a model primitive type, or a pointer to
/// the named type java/lang/String.
bool IsPrimitiveType(const model::ast::Ref<model::ast::Type>& typ);

}  // namespace kelvatrix::language::java::ast
