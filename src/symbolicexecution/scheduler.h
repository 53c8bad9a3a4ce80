#pragma once
// Path schedulers: which waiting path the exploration evaluates next. A
// first-in-first-out queue, and a priority queue that prefers paths with fewer loop
// iterations under way (the one every analysis uses).

#include <cstdint>
#include <memory>
#include <queue>
#include <vector>

#include "symbolicexecution/path.h"

namespace kelvatrix::symbolicexecution {

class kelvatrixExecution;

/// Holds the waiting paths.
class Scheduler {
 public:
  virtual ~Scheduler() = default;
  virtual void AddPath(PathRef path) = 0;
  virtual uint64_t Length() const = 0;
  /// Removes and gives the chosen path; none when empty.
  virtual PathRef NextPath() = 0;
};

/// How promising a path is; higher is better.
class Heuristic {
 public:
  virtual ~Heuristic() = default;
  virtual int64_t Fitness(const Path& path) const = 0;
};

/// Paths in the order they were added.
class FIFO final : public Scheduler {
 public:
  void AddPath(PathRef path) override;
  uint64_t Length() const override { return length; }
  PathRef NextPath() override;
  ~FIFO() override;

 private:
  struct fifoItem {
    PathRef Path;
    std::unique_ptr<fifoItem> Next;
  };
  std::unique_ptr<fifoItem> head;
  fifoItem* tail = nullptr;
  uint64_t length = 0;
};

/// The path of the highest fitness next, among equals the one added first. A path's
/// fitness is taken when it is added: a waiting path does not change.
class PriorityQueue final : public Scheduler {
 public:
  explicit PriorityQueue(std::unique_ptr<Heuristic> heuristic) : heuristic(std::move(heuristic)) {}
  void AddPath(PathRef path) override;
  uint64_t Length() const override { return queue.size(); }
  PathRef NextPath() override;

 private:
  struct priorityQueueItem {
    int64_t fitness;
    uint64_t order;
    PathRef Path;
  };
  struct Before {
    // The heap's top is the greatest: higher fitness, then earlier.
    bool operator()(const priorityQueueItem& a, const priorityQueueItem& b) const {
      return a.fitness != b.fitness ? a.fitness < b.fitness : a.order > b.order;
    }
  };
  std::unique_ptr<Heuristic> heuristic;
  std::priority_queue<priorityQueueItem, std::vector<priorityQueueItem>, Before> queue;
  uint64_t added = 0;
};

/// -10 per loop iteration under way on the path.
class FitnessHeuristic final : public Heuristic {
 public:
  explicit FitnessHeuristic(const kelvatrixExecution* execution) : execution(execution) {}
  int64_t Fitness(const Path& path) const override { return -10 * path.metrics.LoopDepth; }

 private:
  const kelvatrixExecution* execution;
};

/// The scheduler of every analysis: a priority queue by loop depth.
std::unique_ptr<Scheduler> defaultScheduler(const kelvatrixExecution* execution, const ast::Scope& scope,
                                            const ast::Ref<ast::Function>& function);

}  // namespace kelvatrix::symbolicexecution
