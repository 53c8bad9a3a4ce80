/*
 * Checks the bookkeeping of a path's metrics and the counting of closed paths. The path tests
 * clone a path midway and change both sides, so that a change leaking through shared state shows
 * up in the other side's numbers. Misuse is expected to end in a panic.
 */
#include "symbolicexecution/metrics/path.h"

#include <gtest/gtest.h>

#include <thread>

#include "model/ast/nodes.h"
#include "model/errors/panic.h"
#include "symbolicexecution/metrics/path_closed_reason.h"

namespace kelvatrix::symbolicexecution::metrics {
namespace {

TEST(PathMetrics, LoopDepthsOfNestedLoops) {
  auto m = Path::NewPath();
  m.LoopOpen();
  for (int i = 0; i < 3; ++i) m.LoopIteration();
  m.LoopOpen();
  m.LoopIteration();
  auto clone = m.Clone();
  // The clone shares the inner loop's item here, so this iteration has to copy it first: this path
  // goes to 3 + 2 = 5, the clone stays at 3 + 1 = 4.
  m.LoopIteration();
  EXPECT_EQ(m.LoopDepth, 5);
  EXPECT_EQ(m.NestDepth, 2);
  m.LoopClose();
  EXPECT_EQ(m.LoopDepth, 3);
  EXPECT_EQ(m.NestDepth, 1);
  EXPECT_EQ(m.CurrentLoopIterations(), 3);
  // The clone kept its own counts.
  EXPECT_EQ(clone.LoopDepth, 4);
  EXPECT_EQ(clone.CurrentLoopIterations(), 1);
  clone.LoopClose();
  // After the close, the clone's innermost loop is the outer one, still shared with `m`. Its count
  // goes from 3 to 4 on a private copy, and `m` keeps 3.
  clone.LoopIteration();
  EXPECT_EQ(clone.CurrentLoopIterations(), 4);
  EXPECT_EQ(m.CurrentLoopIterations(), 3);

  m.LoopClose();
  // One close more than there were opens: it must leave `NestDepth` at 0, not -1.
  m.LoopClose();
  EXPECT_EQ(m.NestDepth, 0);
  EXPECT_EQ(m.CurrentLoopIterations(), 0);
  try {
    m.LoopIteration();
    ADD_FAILURE() << "no crash";
  } catch (const Panic& p) {
    EXPECT_STREQ(p.what(), "PathMetrics: LoopIteration without LoopOpen");
  }
}

TEST(PathMetrics, RecursionDepthsAndHandlingTime) {
  auto f = model::ast::MakeNode<model::ast::Function>();
  f->Name = "f";
  auto m = Path::NewPath();
  m.FunctionCall(f);
  auto c = m.Clone();
  m.FunctionCall(f);
  EXPECT_EQ(m.RecursionDepthOf(f.get()), 2);
  EXPECT_EQ(c.RecursionDepthOf(f.get()), 1);
  EXPECT_EQ(m.MaxRecursionDepth().depth, 2);
  EXPECT_FALSE(Path::NewPath().MaxRecursionDepth().function);
  c.FunctionReturn(f);
  // The clone took over a depth of 1 and the return above used it up, so a second one would go
  // below zero.
  EXPECT_THROW(c.FunctionReturn(f), Panic);

  m.StopHandling();
  EXPECT_EQ(m.HandlingTime.count(), 0);
  m.StartHandling();
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  m.StopHandling();
  auto once = m.HandlingTime;
  m.StopHandling();
  EXPECT_GT(once.count(), 0);
  EXPECT_EQ(m.HandlingTime, once);
}

TEST(PathClosedReason, EachReasonCountsItsCounter) {
  model::metrics::Symbol s;
  for (const auto& r : {PathClosedReasonTimeout, PathClosedReasonLeftover, PathClosedReasonTestCase,
                        PathClosedReasonTestPartialCase, PathClosedReasonUnsupported, PathClosedReasonTestCovered,
                        PathClosedReasonAssumeViolated, PathClosedReasonTestDuplicate,
                        PathClosedReasonPrunedBySolver}) {
    UpdateSymbolMetrics(r, s);
  }
  // Two reasons, covered and assume-violated, share this counter, so nine reasons still add up to
  // nine.
  EXPECT_EQ(s.Path.Closed.Test.AlreadyCovered, 2);
  EXPECT_EQ(s.Path.Closed.Sum(), 9);
  EXPECT_EQ(s.Path.Closed.Pruned.BySolver, 1);
  try {
    UpdateSymbolMetrics("other", s);
    ADD_FAILURE() << "no crash";
  } catch (const Panic& p) {
    EXPECT_STREQ(p.what(), "unknown PathClosedReason other");
  }
}

}  // namespace
}  // namespace kelvatrix::symbolicexecution::metrics
