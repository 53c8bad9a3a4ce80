#pragma once
// The wire layout of the Go 1.22 trace format: batch and event type numbers, the
// argument count of each event type and the format's limits.

#include <cstdint>

namespace kelvatrix::trace::v2 {

enum : std::uint8_t {
  EvNone = 0,
  EvEventBatch = 1,  // [generation, M, timestamp, length], then `length` bytes
  EvStacks = 2,      // stack table section: EvStack...
  EvStack = 3,       // [id, frame count, {pc, function, file, line}...]
  EvStrings = 4,     // string table section: EvString...
  EvString = 5,      // [id, length, bytes]
  EvCPUSamples = 6,  // CPU sample section: EvCPUSample...
  EvCPUSample = 7,   // [timestamp, M, P, goroutine, stack]
  EvFrequency = 8,   // [ticks per second]
  EvUserTaskBegin = 40,  // [dt, task, parent task, name string, stack]
  EvUserTaskEnd = 41,    // [dt, task, stack]
  EvUserLog = 44,        // [dt, task, key string, value string, stack]
  EvCount = 45,
};

/// The number of values (time delta included) of each event type that may stand in an
/// event batch; 0 for the structural types, which may not.
inline constexpr std::uint8_t kEventArgCount[EvCount] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0,  // none, the structural batch types
    3, 3, 1, 4, 3,              // ProcsChange, ProcStart, ProcStop, ProcSteal, ProcStatus
    4, 2, 3, 1, 1,              // GoCreate, GoCreateSyscall, GoStart, GoDestroy, GoDestroySyscall
    3, 3, 4, 3, 1, 1, 4,        // GoStop, GoBlock, GoUnblock, GoSyscallBegin, GoSyscallEnd,
                                // GoSyscallEndBlocked, GoStatus
    3, 1,                       // STWBegin (with its stack), STWEnd
    2, 3, 2, 2, 2, 3, 2, 2, 1,  // GCActive, GCBegin, GCEnd, GCSweepActive, GCSweepBegin,
                                // GCSweepEnd, GCMarkAssistActive, GCMarkAssistBegin, GCMarkAssistEnd
    2, 2,                       // HeapAlloc, HeapGoal
    2, 5, 3, 4, 4, 5,           // GoLabel, UserTaskBegin, UserTaskEnd, UserRegionBegin,
                                // UserRegionEnd, UserLog
};

inline constexpr std::uint64_t kMaxBatchSize = 64 << 10;
inline constexpr std::uint64_t kMaxStringSize = 1 << 10;
inline constexpr std::uint64_t kMaxFramesPerStack = 128;

}  // namespace kelvatrix::trace::v2
