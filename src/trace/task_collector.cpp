/*
 * Collects tasks in a map ordered by id while events arrive, and links them into trees only when
 * `Arrange` runs. Parents are therefore looked up after all tasks are known, whatever order they
 * began in. `tasks_` and the trees share the same task objects.
 */
#include "trace/task_collector.h"

#include <algorithm>

#include "model/errors/internal_error.h"
#include "reflect/any.h"
#include "trace/errors.h"

namespace kelvatrix::trace {
namespace {

// Both 0 and 18446744073709551615 (all bits set) mark a root.
bool HasParent(std::uint64_t parent) { return parent != 0 && parent != ~std::uint64_t{0}; }

void SortByStartTime(std::vector<std::shared_ptr<Task>>& tasks) {
  // Stable, so tasks with equal start times keep the ascending id order in which `Arrange` adds
  // them.
  std::stable_sort(tasks.begin(), tasks.end(),
                   [](const auto& a, const auto& b) { return a->StartTime < b->StartTime; });
}

}  // namespace

TaskCollector::~TaskCollector() {
  roots_.clear();
  // Cutting the links while `tasks_` still holds the tasks also breaks parent cycles, whose shared
  // pointers would otherwise keep each other alive.
  for (auto& [id, task] : tasks_) task->Children.clear();
}

void TaskCollector::Begin(std::uint64_t id, std::uint64_t parent, std::string name, std::int64_t time) {
  auto task = std::make_shared<Task>();
  task->TaskID = id;
  task->ParentID = parent;
  task->Name = std::move(name);
  task->StartTime = time;
  tasks_[id] = std::move(task);
}

Error TaskCollector::End(std::uint64_t id, std::int64_t time) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) return NewInternalError(ErrTaskEndWithoutStart, std::vector<reflect::Any>{id});
  it->second->EndTime = time;
  return nullptr;
}

Error TaskCollector::Log(std::uint64_t id, std::string category, std::string message) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) {
    return NewInternalError(ErrLogWithoutTask, std::vector<reflect::Any>{category, id});
  }
  it->second->Logs[std::move(category)] = std::move(message);
  return nullptr;
}

Error TaskCollector::Arrange() {
  roots_.clear();
  for (auto& [id, task] : tasks_) task->Children.clear();
  for (auto& [id, task] : tasks_) {
    if (!HasParent(task->ParentID)) {
      roots_.push_back(task);
      continue;
    }
    auto parent = tasks_.find(task->ParentID);
    if (parent == tasks_.end()) {
      // Returning here leaves the trees partly linked and unsorted.
      return NewInternalError(ErrParentTaskDoesNotExist, std::vector<reflect::Any>{task->TaskID, task->ParentID});
    }
    parent->second->Children.push_back(task);
  }
  // Tasks whose parents form a cycle hang below no root and are not reached here.
  SortByStartTime(roots_);
  // An explicit stack replaces recursion, so depth costs heap memory and not call stack.
  std::vector<Task*> pending;
  for (const auto& root : roots_) pending.push_back(root.get());
  while (!pending.empty()) {
    Task* task = pending.back();
    pending.pop_back();
    SortByStartTime(task->Children);
    for (const auto& child : task->Children) pending.push_back(child.get());
  }
  return nullptr;
}

}  // namespace kelvatrix::trace
