#pragma once
// `ForEachOnLargeStacks`: independent pieces of work shared out among a few threads
// with large stacks, for readers that recurse over deep input and must reach the
// same depth on every thread.

#include <cstddef>
#include <functional>

namespace kelvatrix::task {

/// Runs `fn(i)` for every i below `count` on up to `workers` threads of
/// `kLargeStackSize` (at least one, so the stack never depends on the caller's),
/// and returns when all have run. Each i runs once, in no set order. A crash
/// escaping `fn` is raised again on the caller after all threads have stopped:
/// the one of the lowest i; the pieces not yet started are then skipped.
void ForEachOnLargeStacks(std::size_t count, std::size_t workers, const std::function<void(std::size_t)>& fn);

/// A worker count for CPU-bound pieces: the cores the process may run on (its
/// affinity), at most `limit`.
std::size_t WorkersForCores(std::size_t limit);

}  // namespace kelvatrix::task
