#pragma once
// A check that recursive readers of outside input make before going one level
// deeper: besides their depth limits, they stop while the thread's stack still has
// room, whatever stack size the calling thread was given.

namespace kelvatrix::encoding::detail {

/// Whether the calling thread's stack is nearly used up.
bool StackNearlyFull();

}  // namespace kelvatrix::encoding::detail
