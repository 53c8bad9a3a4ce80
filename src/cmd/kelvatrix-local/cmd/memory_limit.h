#pragma once
// The memory watchdog: checks the allocated heap against a limit at once and then
// every 500 ms, for the rest of the process.

#include <chrono>
#include <cstdint>
#include <functional>

#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// Bytes of heap the program has allocated; given the limit in bytes, a measure may
/// answer any size within it while the heap is within it.
using MemoryMeasure = std::function<uint64_t(uint64_t limitBytes)>;

/// The heap in use as the allocator counts it (mallinfo2: small and mapped blocks).
uint64_t AllocatedHeapBytes();

/// The private writable memory of the process (the data segment of /proc/self/statm),
/// which holds the whole heap; 0 when it cannot be read.
uint64_t DataSegmentBytes();

/// The watchdog's measure: the data segment without the large threads' stacks while
/// that is within the limit, else the heap as the allocator counts it. The allocator
/// walks its free lists for that under its locks, which on a large heap took longer
/// than the work and held up every allocation meanwhile.
uint64_t HeapBytesAgainst(uint64_t limitBytes);

/// Called with the measured size and the limit, both in MiB, when the size exceeds
/// the limit.
using MemoryLimitCallback = std::function<void(Uint usedMiB, Uint limitMiB)>;

/// Starts the watchdog for `limitMiB` (0 starts nothing). The task measures at once
/// and then every `period` and never ends by itself.
void enforceMemoryLimit(Uint limitMiB, MemoryLimitCallback callback, MemoryMeasure measure = HeapBytesAgainst,
                        std::chrono::milliseconds period = std::chrono::milliseconds(500));

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
