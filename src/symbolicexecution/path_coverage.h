#pragma once
// The coverage questions that need a path: whether a goal is still worth exploring on
// it, and applying a finished path's coverage trail to the coverage state.

#include "symbolicexecution/coverage/state.h"
#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

/// True while an error path of a problem on this path is under way, else whether all
/// `goals` are still open for the node (an untracked node is a programming error).
bool needsCoverage(const coverage::State& state, const Path& path, const ast::Node* node,
                   coverage::NodeCoverage goals);
/// Covers every item of the path's trail, newest first; whether any goal was new.
bool updateCoverage(coverage::State& state, const Path& path);

}  // namespace kelvatrix::symbolicexecution
