#pragma once
// One user task of a traced Go program, as the task tree page receives it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "reflect/type.h"

namespace kelvatrix::trace {

/// A task with its times (nanoseconds on the trace reader's scale), its log entries
/// and its child tasks. The field order is the key order of the page's data.
struct Task {
  std::uint64_t TaskID = 0;
  /// 0 or all bits set: no parent.
  std::uint64_t ParentID = 0;
  std::string Name;
  std::int64_t StartTime = 0;
  /// 0 while no end was seen.
  std::int64_t EndTime = 0;
  /// Category → message; nil until the first log.
  std::map<std::string, std::string> Logs;
  /// Sorted by start time once the trees are arranged.
  std::vector<std::shared_ptr<Task>> Children;

  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::trace
