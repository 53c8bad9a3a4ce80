/*
 * Turns the text a path was closed with into one more count in a symbol's metrics. A table pairs
 * each known text with a function that returns a reference to the matching counter, so the
 * increment is written once for all reasons. A text outside the table panics before any counter
 * changes.
 */
#include "symbolicexecution/metrics/path_closed_reason.h"

#include <cstdint>
#include <map>

#include "model/errors/panic.h"

namespace kelvatrix::symbolicexecution::metrics {

void UpdateSymbolMetrics(const PathClosedReason& reason, model::metrics::Symbol& symbol) {
  using Counter = int64_t& (*)(model::metrics::Symbol&);
  // Built once, on the first call, and reused afterwards. The lambdas capture nothing, which lets
  // them convert to the plain function pointer `Counter`. A new reason constant needs an entry
  // here, or closing a path with it panics.
  static const std::map<std::string, Counter> kCounters = {
      {PathClosedReasonTimeout, [](model::metrics::Symbol& s) -> int64_t& { return s.Path.Closed.Timeout; }},
      {PathClosedReasonLeftover, [](model::metrics::Symbol& s) -> int64_t& { return s.Path.Closed.Leftover; }},
      {PathClosedReasonTestCase, [](model::metrics::Symbol& s) -> int64_t& { return s.Path.Closed.Test.Case; }},
      {PathClosedReasonTestPartialCase,
       [](model::metrics::Symbol& s) -> int64_t& { return s.Path.Closed.Test.PartialCase; }},
      {PathClosedReasonUnsupported, [](model::metrics::Symbol& s) -> int64_t& { return s.Path.Closed.Unsupported; }},
      {PathClosedReasonTestCovered,
       [](model::metrics::Symbol& s) -> int64_t& { return s.Path.Closed.Test.AlreadyCovered; }},
      // Counted with the covered tests: no closing of the engine uses it.
      {PathClosedReasonAssumeViolated,
       [](model::metrics::Symbol& s) -> int64_t& { return s.Path.Closed.Test.AlreadyCovered; }},
      {PathClosedReasonTestDuplicate,
       [](model::metrics::Symbol& s) -> int64_t& { return s.Path.Closed.Test.Duplicate; }},
      {PathClosedReasonPrunedBySolver,
       [](model::metrics::Symbol& s) -> int64_t& { return s.Path.Closed.Pruned.BySolver; }},
  };
  auto it = kCounters.find(reason);
  // Has to come before the increment, which would otherwise dereference the end iterator.
  if (it == kCounters.end()) PanicWith("unknown PathClosedReason " + reason);
  ++it->second(symbol);
}

}  // namespace kelvatrix::symbolicexecution::metrics
