#pragma once
// Gathers the user tasks of a trace, whichever reader delivers their events, and
// arranges them into trees.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/errors/error.h"
#include "trace/task.h"

namespace kelvatrix::trace {

/// The tasks of one trace by id. Owns every task: the trees handed out by `Roots`
/// live as long as the collector.
class TaskCollector {
 public:
  TaskCollector() = default;
  TaskCollector(const TaskCollector&) = delete;
  TaskCollector& operator=(const TaskCollector&) = delete;
  /// Takes the trees apart level by level, so that a deep chain of tasks cannot
  /// exhaust the stack while it is destroyed.
  ~TaskCollector();

  /// A task was created; a task of the same id seen before is replaced.
  void Begin(std::uint64_t id, std::uint64_t parent, std::string name, std::int64_t time);
  /// `ErrTaskEndWithoutStart` (internal, with the id) for an unknown task.
  Error End(std::uint64_t id, std::int64_t time);
  /// `ErrLogWithoutTask` (internal, with category and id) for an unknown task; a later
  /// entry of a category replaces the earlier.
  Error Log(std::uint64_t id, std::string category, std::string message);

  /// Hangs every task below its parent and sorts roots and children by start time;
  /// `ErrParentTaskDoesNotExist` (internal, with task and parent id) for a parent id
  /// that names no task.
  Error Arrange();
  /// The trees, once arranged.
  const std::vector<std::shared_ptr<Task>>& Roots() const { return roots_; }

 private:
  std::map<std::uint64_t, std::shared_ptr<Task>> tasks_;
  std::vector<std::shared_ptr<Task>> roots_;
};

}  // namespace kelvatrix::trace
