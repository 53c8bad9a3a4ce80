#pragma once
// Joining texts with a separator.

#include <string>
#include <string_view>
#include <vector>

namespace kelvatrix::bytesutil {

/// The parts with `separator` between each two, as Go's strings.Join.
std::string Join(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace kelvatrix::bytesutil
