#pragma once
// Values as Go source text, the form in which error reports carry their data.

#include <string>

#include "reflect/any.h"

namespace kelvatrix::bytesutil {

/// The value as the value printer writes it with "%# v", quoting and the lazy form on
/// (zero fields left out).
std::string FormatToGoObject(const reflect::Any& value);

}  // namespace kelvatrix::bytesutil
