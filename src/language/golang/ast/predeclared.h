#pragma once
// Go's predeclared names as model types, shared by the translator, the value
// generator and the test writers. Built once, read-only afterwards.

#include <map>
#include <string>

#include "model/ast/nodes.h"

namespace kelvatrix::language::golang::ast {

/// References named "error", "int" and "uint", without source range.
const model::ast::Ref<model::ast::TypeReference>& TypeError();
const model::ast::Ref<model::ast::TypeReference>& TypeInt();
const model::ast::Ref<model::ast::TypeReference>& TypeUInt();

/// The index type of Go arrays and slices (`TypeInteger64`).
const model::ast::Ref<model::ast::TypePrimitive>& IndexType();

using TypesByName = std::map<std::string, model::ast::Ref<model::ast::Type>, std::less<>>;

/// Go's basic type names (bool, byte, rune, int, int8 to int64, uint, uint8 to
/// uint64, float32, float64, string) to model types: int and uint stay references,
/// everything else is a predefined primitive.
const TypesByName& GoPrimitiveTypeToSymbolicType();

/// The names every Go package sees: the interface error, the aliases int and uint of
/// the 64-bit integers, and every other basic type name of
/// `GoPrimitiveTypeToSymbolicType`.
const TypesByName& DefaultImports();

/// Builds the tables; called at program start so no later reader builds them.
void InitializePredeclared();

}  // namespace kelvatrix::language::golang::ast
