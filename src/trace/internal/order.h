#pragma once
// Merging the per-processor event lists into one order: by global sequence number
// for version 1.5 traces, by a goroutine-state driven frontier for later ones.

#include <cstdint>

#include "model/errors/error.h"
#include "trace/internal/batches.h"

namespace kelvatrix::trace::internal {

/// The merged order: positions into `Batches::events`; with an error, none.
struct OrderResult {
  EventIndexes order;
  Error err;
};

/// Merges traces of version 1.7 and later. Turns the "Local" event types into their
/// plain forms and gives system-call exits their real time.
OrderResult order1007(Batches& b);

/// Merges version 1.5 traces by sequence number.
OrderResult order1005(Batches& b);

}  // namespace kelvatrix::trace::internal
