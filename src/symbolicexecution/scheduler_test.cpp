/*
 * Checks the order in which both queues hand out paths, by draining them and comparing path
 * addresses. Paths differ in how many loop iterations they have under way, which decides the order
 * in the priority queue and must not matter in the first-in-first-out one.
 */
#include "symbolicexecution/scheduler.h"

#include <gtest/gtest.h>

#include "symbolicexecution/path_test_support.h"

namespace kelvatrix::symbolicexecution {
namespace {

PathRef pathAtLoopDepth(int64_t depth) {
  auto p = Path::NewPath(testing::EngineScope());
  p->metrics.LoopOpen();
  for (int64_t i = 0; i < depth; ++i) p->metrics.LoopIteration();
  return p;
}

// The raw pointers stay valid after the queue drops its references only while the caller holds its
// own PathRefs.
std::vector<Path*> drain(Scheduler& s) {
  std::vector<Path*> out;
  while (auto p = s.NextPath()) out.push_back(p.get());
  return out;
}

TEST(Scheduler, PriorityQueuePrefersShallowPathsAndThenTheEarliest) {
  auto s = defaultScheduler(nullptr, testing::EngineScope(), nullptr);
  auto a = pathAtLoopDepth(0), b = pathAtLoopDepth(1), c = pathAtLoopDepth(0);
  s->AddPath(a);
  s->AddPath(b);
  s->AddPath(c);
  EXPECT_EQ(s->Length(), 3u);
  // b was added before c, but its one iteration under way puts it behind both paths with none.
  EXPECT_EQ(drain(*s), (std::vector<Path*>{a.get(), c.get(), b.get()}));
  EXPECT_EQ(s->Length(), 0u);
  EXPECT_EQ(s->NextPath(), nullptr);

  std::vector<PathRef> same;
  for (int i = 0; i < 5; ++i) same.push_back(pathAtLoopDepth(2));
  for (auto& p : same) s->AddPath(p);
  auto order = drain(*s);
  for (std::size_t i = 0; i < same.size(); ++i) EXPECT_EQ(order[i], same[i].get());
}

TEST(Scheduler, FIFOGivesPathsInTheOrderAdded) {
  FIFO q;
  EXPECT_EQ(q.NextPath(), nullptr);
  EXPECT_EQ(q.Length(), 0u);
  auto a = pathAtLoopDepth(3), b = pathAtLoopDepth(0);
  q.AddPath(a);
  q.AddPath(b);
  EXPECT_EQ(drain(q), (std::vector<Path*>{a.get(), b.get()}));
  // After the last path is taken, a new one is head and tail at once.
  q.AddPath(b);
  q.AddPath(a);
  EXPECT_EQ(drain(q), (std::vector<Path*>{b.get(), a.get()}));
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution
