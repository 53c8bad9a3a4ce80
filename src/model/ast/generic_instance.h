#pragma once
// Generic instances: the unique names of type arguments that instance type names are
// made of. The instance's other operations are members of `TypeGenericInstance`.

#include <string>

#include "model/ast/nodes.h"

namespace kelvatrix::model::ast {

/// Appends the unique name of a type argument: arrays, primitives and wildcards by
/// their parts, named types by their type name. Another type is a programming error.
void writeUniqueNameForType(std::string& b, const Ref<Type>& t);

}  // namespace kelvatrix::model::ast
