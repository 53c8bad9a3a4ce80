#pragma once
// Why a path ended, and the counter of the symbol metrics each reason increments.

#include <string>

#include "model/metrics/metrics.h"

namespace kelvatrix::symbolicexecution::metrics {

/// The reason a path ended; one of the constants below.
using PathClosedReason = std::string;

inline const PathClosedReason PathClosedReasonTimeout = "timeout";
inline const PathClosedReason PathClosedReasonLeftover = "leftover";
inline const PathClosedReason PathClosedReasonTestCase = "test-case";
inline const PathClosedReason PathClosedReasonTestPartialCase = "test-partial-case";
inline const PathClosedReason PathClosedReasonUnsupported = "unsupported";
inline const PathClosedReason PathClosedReasonTestCovered = "test-covered";
inline const PathClosedReason PathClosedReasonAssumeViolated = "assume-violated";
inline const PathClosedReason PathClosedReasonTestDuplicate = "test-duplicate";
inline const PathClosedReason PathClosedReasonPrunedBySolver = "pruned-by-solver";

/// Counts one path closed for `reason` in the symbol's metrics; a text that is no
/// reason is a programming error.
void UpdateSymbolMetrics(const PathClosedReason& reason, model::metrics::Symbol& symbol);

}  // namespace kelvatrix::symbolicexecution::metrics
