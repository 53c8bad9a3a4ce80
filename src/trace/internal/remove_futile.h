#pragma once
// Dropping futile wakeups: a goroutine woken only to block again at once leaves no
// trace of the wakeup.

#include <vector>

#include "trace/internal/event.h"

namespace kelvatrix::trace::internal {

/// Removes from the merged list every wakeup sequence that a futile-wakeup event
/// marks, with the block that ends it; the other events keep their order.
void removeFutile(std::vector<Event>& events);

}  // namespace kelvatrix::trace::internal
