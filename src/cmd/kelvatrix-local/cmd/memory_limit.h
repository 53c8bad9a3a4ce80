#pragma once
// The memory watchdog: checks the allocated heap against a limit at once and then
// every 500 ms, for the rest of the process.

#include <chrono>
#include <cstdint>
#include <functional>

#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// Bytes of heap the program has allocated.
using MemoryMeasure = std::function<uint64_t()>;

/// The heap in use as the allocator counts it (mallinfo2: small and mapped blocks).
uint64_t AllocatedHeapBytes();

/// Called with the measured size and the limit, both in MiB, when the size exceeds
/// the limit.
using MemoryLimitCallback = std::function<void(Uint usedMiB, Uint limitMiB)>;

/// Starts the watchdog for `limitMiB` (0 starts nothing). The task measures at once
/// and then every `period` and never ends by itself.
void enforceMemoryLimit(Uint limitMiB, MemoryLimitCallback callback, MemoryMeasure measure = AllocatedHeapBytes,
                        std::chrono::milliseconds period = std::chrono::milliseconds(500));

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
