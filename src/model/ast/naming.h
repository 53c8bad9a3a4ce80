#pragma once
// Names of declarations: symbol paths and the overload suffix of mangled names.

#include <string>
#include <string_view>
#include <utility>

namespace kelvatrix::model::ast {

/// Splits an overloaded function's name into the name without its suffix and the
/// digest: a trailing "!" is dropped (empty digest); a name of at least 33 characters
/// whose 33rd character from the end is "!" is cut there; other names stay whole.
std::pair<std::string, std::string> SplitMangledName(std::string_view name);

}  // namespace kelvatrix::model::ast
