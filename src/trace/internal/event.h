#pragma once
// The events of a Go execution trace (formats of Go 1.5 to 1.21): the event types
// with their argument layout, the fake processors and the text form of an event.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvatrix::trace::internal {

/// Event types; the number is the type in a record's head byte.
enum : std::uint8_t {
  EvNone = 0,
  EvBatch = 1,
  EvFrequency = 2,
  EvStack = 3,
  EvGomaxprocs = 4,
  EvProcStart = 5,
  EvProcStop = 6,
  EvGCStart = 7,
  EvGCDone = 8,
  EvSTWStart = 9,
  EvSTWDone = 10,
  EvGCSweepStart = 11,
  EvGCSweepDone = 12,
  EvGoCreate = 13,
  EvGoStart = 14,
  EvGoEnd = 15,
  EvGoStop = 16,
  EvGoSched = 17,
  EvGoPreempt = 18,
  EvGoSleep = 19,
  EvGoBlock = 20,
  EvGoUnblock = 21,
  EvGoBlockSend = 22,
  EvGoBlockRecv = 23,
  EvGoBlockSelect = 24,
  EvGoBlockSync = 25,
  EvGoBlockCond = 26,
  EvGoBlockNet = 27,
  EvGoSysCall = 28,
  EvGoSysExit = 29,
  EvGoSysBlock = 30,
  EvGoWaiting = 31,
  EvGoInSyscall = 32,
  EvHeapAlloc = 33,
  EvHeapGoal = 34,
  EvTimerGoroutine = 35,
  EvFutileWakeup = 36,
  EvString = 37,
  EvGoStartLocal = 38,
  EvGoUnblockLocal = 39,
  EvGoSysExitLocal = 40,
  EvGoStartLabel = 41,
  EvGoBlockGC = 42,
  EvGCMarkAssistStart = 43,
  EvGCMarkAssistDone = 44,
  EvUserTaskCreate = 45,
  EvUserTaskEnd = 46,
  EvUserRegion = 47,
  EvUserLog = 48,
  EvCPUSample = 49,
  EvCount = 50,
};

/// What one event type is: its name, the first trace version that may hold it,
/// whether its record ends with a stack id, its named arguments and the names of
/// the texts attached to it after reading.
struct EventDescription {
  std::string_view Name;
  int minVersion = 0;
  bool Stack = false;
  std::vector<std::string_view> Args;
  std::vector<std::string_view> SArgs;
};

/// The descriptions, indexed by event type (`EvCount` entries).
extern const std::array<EventDescription, EvCount> EventDescriptions;

/// Processors that stand for no real processor of the traced program.
inline constexpr std::int64_t FakeP = 1000000;
inline constexpr std::int64_t TimerP = 1000001;
inline constexpr std::int64_t NetpollP = 1000002;
inline constexpr std::int64_t SyscallP = 1000003;
inline constexpr std::int64_t GCP = 1000004;
inline constexpr std::int64_t ProfileP = 1000005;

/// One event of a parsed trace.
struct Event {
  /// Byte offset of the event's record in the trace file.
  std::int64_t Off = 0;
  std::uint8_t Type = EvNone;
  /// Global sequence number (version 1.5 traces only; used for ordering).
  std::int64_t seq = 0;
  /// Nanoseconds since the first event of the trace (raw ticks while parsing).
  std::int64_t Ts = 0;
  /// Processor, or one of the fake processors.
  std::int64_t P = 0;
  std::uint64_t G = 0;
  /// The named arguments of the type, in the order of its description.
  std::array<std::uint64_t, 3> Args{};
  /// The texts named by the type's description.
  std::vector<std::string> SArgs;

  /// "Ts Name p=P g=G off=Off", then " name=value" per named argument and per text.
  std::string String() const;
};

}  // namespace kelvatrix::trace::internal
