#pragma once
// The library methods whose stubs leave the path open for the engine to complete by
// running Java (`Kelvatrix.evaluatePartialPath()`) rather than marking it unsupported.

#include <set>
#include <string>

namespace kelvatrix::language::java::stub {

/// Keys "class path//member name" (no overload suffix); built on first use and only
/// read afterwards.
const std::set<std::string, std::less<>>& allowedPartialPaths();

}  // namespace kelvatrix::language::java::stub
