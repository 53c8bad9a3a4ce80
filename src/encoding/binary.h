#pragma once
// Registration for the binary record encoding.

#include "reflect/type.h"

namespace kelvatrix::encoding {

/// Makes a type known by its travelling name (its full name, "*" and the full name
/// for a reference to a named record, else its Go type text) to the binary reader,
/// for values behind interfaces whose type `reflect::Register` cannot name: references
/// and unnamed composites. Named types registered with `reflect::Register` need
/// nothing more.
void RegisterInterfaceType(const reflect::Type* t);

}  // namespace kelvatrix::encoding
