#pragma once
// The events of a Go 1.22 execution trace as the task trees need them: their kind and
// time, and the task or log they carry.

#include <cstdint>
#include <string>

namespace kelvatrix::trace::v2 {

enum class EventKind : std::uint8_t { TaskBegin, TaskEnd, Log, Other };

/// The task of a task begin or end; `Parent` and `Type` are known at the begin only.
struct Task {
  std::uint64_t ID = 0;
  std::uint64_t Parent = 0;
  std::string Type;
};

/// The entry of a log event.
struct Log {
  std::uint64_t Task = 0;
  std::string Category;
  std::string Message;
};

struct Event {
  EventKind Kind = EventKind::Other;
  /// Nanoseconds on the trace's clock.
  std::int64_t Time = 0;
  Task TaskInfo;
  Log LogInfo;
};

}  // namespace kelvatrix::trace::v2
