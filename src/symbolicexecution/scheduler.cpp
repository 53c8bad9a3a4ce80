/*
 * Implements two queues of waiting paths and the choice of the one used by default. The linked
 * queue gives paths back in arrival order; the priority queue scores a path on entry and gives out
 * the highest score, the earlier path winning ties. Both answer null when empty.
 */
#include "symbolicexecution/scheduler.h"

#include "model/errors/panic.h"

namespace kelvatrix::symbolicexecution {

FIFO::~FIFO() {
  // Unlink iteratively: a long queue must not free itself recursively.
  while (head) head = std::move(head->Next);
}

void FIFO::AddPath(PathRef path) {
  auto item = std::make_unique<fifoItem>();
  item->Path = std::move(path);
  fifoItem* raw = item.get();
  if (tail == nullptr) {
    head = std::move(item);
  } else {
    tail->Next = std::move(item);
  }
  tail = raw;
  ++length;
}

PathRef FIFO::NextPath() {
  if (!head) return nullptr;
  auto item = std::move(head);
  head = std::move(item->Next);
  // Without this reset the next AddPath would write through a pointer to the freed item instead of
  // setting head.
  if (!head) tail = nullptr;
  --length;
  return std::move(item->Path);
}

void PriorityQueue::AddPath(PathRef path) {
  int64_t fitness = heuristic->Fitness(*path);
  queue.push(priorityQueueItem{fitness, added++, std::move(path)});
}

PathRef PriorityQueue::NextPath() {
  if (queue.empty()) return nullptr;
  // top() gives a const reference, so the item is copied before pop() destroys it.
  auto item = queue.top();
  queue.pop();
#ifndef NDEBUG
  // The order rests on waiting paths keeping their fitness.
  if (heuristic->Fitness(*item.Path) != item.fitness) PanicWith("PriorityQueue: a waiting path changed its fitness");
#endif
  return std::move(item.Path);
}

std::unique_ptr<Scheduler> defaultScheduler(const kelvatrixExecution* execution, const ast::Scope&,
                                            const ast::Ref<ast::Function>&) {
  return std::make_unique<PriorityQueue>(std::make_unique<FitnessHeuristic>(execution));
}

}  // namespace kelvatrix::symbolicexecution
