#pragma once
// The events of a trace grouped by the processor that wrote them.

#include <cstdint>
#include <map>
#include <vector>

#include "trace/internal/event.h"

namespace kelvatrix::trace::internal {

/// Positions of events in one event list.
using EventIndexes = std::vector<std::uint32_t>;

/// All events in file order, and per processor (fake ones included) the positions of
/// its events in that list, in file order.
struct Batches {
  std::vector<Event> events;
  std::map<std::int64_t, EventIndexes> byP;
};

}  // namespace kelvatrix::trace::internal
