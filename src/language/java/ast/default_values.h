#pragma once
// Java's sample values for the types that have no built-in one, and the Java source
// text of primitive zero values.

#include <string>
#include <string_view>
#include <utility>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"
#include "model/ast/zero_value.h"

namespace kelvatrix::language::java::ast {

/// The hook of the model's default values for Java: a replacement type for a generic
/// interface with a stand-in class (java/util/List gives java/util/ArrayList), a
/// ready value for java/lang/String and java/time/LocalDate, and an error problem
/// "unknown type" for any other class, which asks the caller to use a constructor.
model::ast::HandledType DefaultModelValueOfType(const model::ast::Scope& scope,
                                                const model::ast::Ref<model::ast::Type>& from);

/// The Java source text of the zero value of a primitive kind ("0", "false", '\0',
/// "0.0", ""); other kinds are "unsupported type".
std::pair<std::string, Error> ZeroValue(const model::ast::TypePrimitive& primitive);

/// Whether `value` is exactly the text `ZeroValue` gives for the type's kind.
bool IsZeroValue(const model::ast::TypePrimitive& primitive, std::string_view value);

}  // namespace kelvatrix::language::java::ast
