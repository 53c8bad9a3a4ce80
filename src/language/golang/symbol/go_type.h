#pragma once
// Types of the Go type checker as model types.

#include "language/golang/ast/type_records.h"
#include "model/ast/nodes.h"
#include "model/errors/error.h"

namespace kelvatrix::language::golang::symbol {

struct ConvertedType {
  model::ast::Ref<model::ast::Type> Type;
  Error Err;
};

/// The model type of a type checker's type: basic types by Go's predeclared names,
/// arrays and slices, named types as references to their qualified names (every "."
/// of "path.T" written "/"), pointers. Other types (maps, functions, channels,
/// structures and interfaces written in place, type parameters) are unsupported.
ConvertedType ConvertGoTypeToSymbolicType(const ast::TypeTables& types, ast::TypeID type);

}  // namespace kelvatrix::language::golang::symbol
