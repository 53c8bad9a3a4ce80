/*
 * Maps the numeric reason of a stop-the-world event to its text through a fixed table, whose order
 * is therefore part of the trace format.
 */
#include "trace/internal/stw_reasons.h"

namespace kelvatrix::trace::internal {

const std::array<std::string_view, 17> stwReasonStringsGo121 = {
    "unknown",
    "GC mark termination",
    "GC sweep termination",
    "write heap dump",
    "goroutine profile",
    "goroutine profile cleanup",
    "all goroutines stack trace",
    "read mem stats",
    "AllThreadsSyscall",
    "GOMAXPROCS",
    "start trace",
    "stop trace",
    "CountPagesInUse (test)",
    "ReadMetricsSlow (test)",
    "ReadMemStatsSlow (test)",
    "PageCachePagesLeaked (test)",
    "ResetDebugLog (test)",
};

std::string_view StwReasonGo121(std::uint64_t kind) {
  // Index 16 is the last entry; 17 and above give "unknown", the same text as index 0.
  return kind < stwReasonStringsGo121.size() ? stwReasonStringsGo121[kind] : "unknown";
}

}  // namespace kelvatrix::trace::internal
