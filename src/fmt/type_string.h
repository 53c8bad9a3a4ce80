#pragma once
// Go's text of a type (reflect.Type.String): "int", "location.FileRange", "[]string",
// "map[string]int", "*errors.errorString".

#include <string>

#include "reflect/type.h"

namespace kelvatrix::fmt {

/// The Go text of t; "<nil>" for no type.
std::string TypeString(const reflect::Type* t);

}  // namespace kelvatrix::fmt
