/*
 * Pins the exact text and JSON of the metrics, and checks what the reset and the sum include.
 */
#include "model/metrics/metrics.h"

#include <gtest/gtest.h>

#include "encoding/json.h"

namespace kelvatrix::model::metrics {
namespace {

// Zero fields are printed too, so adding, renaming or reordering a field in any nested struct
// changes this text.
TEST(MetricsSymbol, PrintsAsGoCompositeLiteral) {
  Symbol s;
  s.Call.Solver = 3;
  s.Path.Closed.Test.Case = 2;
  s.Time.Solver = 1500;
  EXPECT_EQ(s.String(),
            "Symbol Metrics: &metrics.Symbol{Call:metrics.Call{Solver:3, SchedulePath:0}, "
            "MemoryUsage:metrics.MemoryUsage{Solver:0}, "
            "Optimized:metrics.Optimized{Loops:metrics.OptimizedLoops{Optimized:0, NonOptimized:0}}, "
            "Path:metrics.Path{Closed:metrics.PathClosed{Leftover:0, Pruned:metrics.PathClosedPruned{BySolver:0}, "
            "Test:metrics.PathClosedTest{AlreadyCovered:0, Case:2, Duplicate:0, PartialCase:0}, Timeout:0, "
            "Unsupported:0}, Generated:0}, "
            "Time:metrics.Time{Execution:0, PathHandling:0, Scheduler:0, Solver:1500}}");
}

TEST(MetricsSymbol, ResetKeepsCountsAndSumLeavesOutGenerated) {
  Symbol s;
  s.Call.SchedulePath = 4;
  s.MemoryUsage.Solver = 1 << 20;
  s.Time = {1, 2, 3, 4};
  s.Path.Generated = 100;
  // The eight leaves hold 1 to 8, which add up to 36. As the values all differ, a single forgotten
  // leaf shows by how much the total falls short, and counting the generated paths would give 136.
  s.Path.Closed = {1, {2}, {3, 4, 5, 6}, 7, 8};
  s.ResetNondeterministicMetrics();
  EXPECT_EQ(s.Call.SchedulePath, 4);
  EXPECT_EQ(s.MemoryUsage.Solver, 0);
  EXPECT_EQ(s.Time.Execution + s.Time.PathHandling + s.Time.Scheduler + s.Time.Solver, 0);
  EXPECT_EQ(s.Path.Closed.Sum(), 36);
}

// Keys are the field names unchanged, and a zero count is written rather than omitted.
TEST(MetricsSymbol, JSONFieldByField) {
  Symbol s;
  s.Optimized.Loops.NonOptimized = 1;
  auto r = encoding::JSONMarshal(s.Optimized);
  ASSERT_EQ(r.err, nullptr);
  EXPECT_EQ(r.bytes, R"({"Loops":{"Optimized":0,"NonOptimized":1}})");
}

}  // namespace
}  // namespace kelvatrix::model::metrics
