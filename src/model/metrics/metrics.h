#pragma once
// Counts and times of one symbol's exploration, filled by the symbolic execution
// engine and printed with the run's result.

#include <cstdint>
#include <string>

#include "reflect/type.h"

namespace kelvatrix::model::metrics {

/// Calls of the solver and of the path scheduler.
struct Call {
  int64_t Solver = 0;
  int64_t SchedulePath = 0;
  static const reflect::Type* ReflectType();
};

/// Memory used by the solver.
struct MemoryUsage {
  int64_t Solver = 0;
  static const reflect::Type* ReflectType();
};

/// Loops handled with and without the loop optimisation.
struct OptimizedLoops {
  int64_t Optimized = 0;
  int64_t NonOptimized = 0;
  static const reflect::Type* ReflectType();
};

struct Optimized {
  OptimizedLoops Loops;
  static const reflect::Type* ReflectType();
};

/// Paths the solver pruned.
struct PathClosedPruned {
  int64_t BySolver = 0;
  static const reflect::Type* ReflectType();
};

/// Paths that ended in a test, by what became of the test.
struct PathClosedTest {
  int64_t AlreadyCovered = 0;
  int64_t Case = 0;
  int64_t Duplicate = 0;
  int64_t PartialCase = 0;
  static const reflect::Type* ReflectType();
};

/// Paths that were closed, by the reason.
struct PathClosed {
  int64_t Leftover = 0;
  PathClosedPruned Pruned;
  PathClosedTest Test;
  int64_t Timeout = 0;
  int64_t Unsupported = 0;

  /// Every closed path counted once.
  int64_t Sum() const;
  static const reflect::Type* ReflectType();
};

struct Path {
  PathClosed Closed;
  int64_t Generated = 0;
  static const reflect::Type* ReflectType();
};

/// Durations in nanoseconds.
struct Time {
  int64_t Execution = 0;
  int64_t PathHandling = 0;
  int64_t Scheduler = 0;
  int64_t Solver = 0;
  static const reflect::Type* ReflectType();
};

/// The metrics of one symbol's exploration.
struct Symbol {
  metrics::Call Call;
  metrics::MemoryUsage MemoryUsage;
  metrics::Optimized Optimized;
  metrics::Path Path;
  metrics::Time Time;

  /// "Symbol Metrics: &metrics.Symbol{...}" in Go composite-literal syntax.
  std::string String() const;
  /// Zeroes what differs between equal runs (times, solver memory); counts stay.
  void ResetNondeterministicMetrics();
  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::model::metrics
