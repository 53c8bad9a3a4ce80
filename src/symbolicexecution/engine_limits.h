#pragma once
// The engine's limits, which can be changed before an analysis starts, and its fixed
// bounds (the size bounds of the solver encoding are in smtlibv2_limits.h).

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace kelvatrix::symbolicexecution {

/// Iterations of one loop on one path before the path stops with the loop-limit problem.
inline std::atomic<int64_t> ExecutionMaxLoopDepth{30};
/// Activations of one function on one path before the recursion-limit problem.
inline std::atomic<int64_t> ExecutionMaxRecursionDepth{30};
/// The time limit of an analysis when the configuration gives 0.
inline std::atomic<int64_t> ExecutionTimeoutInSeconds{600};

/// Whether the engine saves solver processes where the answer is known: a condition
/// constant on the path, a script found satisfiable before, a finished path that covers
/// nothing new (no second model query). KELVATRIX_NO_SOLVER_SHORTCUTS=1 turns them off,
/// to check that they change nothing that is written.
inline std::atomic<bool> ExecutionSolverShortcuts{std::getenv("KELVATRIX_NO_SOLVER_SHORTCUTS") == nullptr};

/// How deep the readable forms of the trace log go.
inline constexpr int humanReadableMaxDepth = 4;

}  // namespace kelvatrix::symbolicexecution
