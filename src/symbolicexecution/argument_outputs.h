#pragma once
// The objects and arrays a test passes, as a path leaves them: what the written test
// checks of its arguments after the call.

#include <set>
#include <string>
#include <vector>

#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::symbolicexecution {

class Path;

/// The names of `function`'s parameters that its body assigns (plain or compound
/// assignment, also of several targets at once): afterwards they hold another value
/// than the caller's. All of them where the body cannot be walked to its end.
std::set<std::string> ReassignedParameters(model::ast::Scope& scope, const model::ast::Function& function);

/// One solver name per argument of the path: the version the argument holds where the
/// path ends in the function under test itself, or empty where the path cannot have
/// changed what the test passed (a value that is no object or array, a mock, a
/// parameter the body assigns anew, the version the path began with). All empty while
/// the path is inside a callee.
std::vector<std::string> ArgumentOutputNames(Path& path);

}  // namespace kelvatrix::symbolicexecution
