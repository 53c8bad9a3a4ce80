#pragma once
// Whether a path that called a nondeterministic function (java.util.Random's) decided
// anything on its results.

#include <string_view>

namespace kelvatrix::symbolicexecution {

class Path;

/// The temporary name given to each result of a nondeterministic function.
inline constexpr std::string_view kNondeterministicResult = "nondeterministic";

/// Whether no decision of the path (a branch, a check, an assumption) depends on a
/// result of a nondeterministic function: the same inputs then take the same path to
/// the same end, whatever those results are.
bool DecisionsIgnoreNondeterministicResults(const Path& path);

}  // namespace kelvatrix::symbolicexecution
