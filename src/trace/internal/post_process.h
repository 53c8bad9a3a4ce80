#pragma once
// The consistency walk over a merged trace: the life of goroutines and processors,
// the pairing of collection, stop-the-world, sweep and mark-assist phases, and the
// nesting of user tasks and regions.

#include <vector>

#include "model/errors/error.h"
#include "trace/internal/event.h"

namespace kelvatrix::trace::internal {

/// The first contradiction in `events` (a trace of version `ver`), or none.
/// Collection starts move to `GCP`, and unblocks of goroutines that waited on the
/// network to `NetpollP`, as the trace's other fake processors do.
Error postProcessTrace(int ver, std::vector<Event>& events);

}  // namespace kelvatrix::trace::internal
