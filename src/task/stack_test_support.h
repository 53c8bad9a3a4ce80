#pragma once
// Test support for threads with large stacks: a recursion far deeper than a
// default stack holds.

namespace kelvatrix::task::testing {

/// Recurses `n` levels with a frame of about 4 KiB each and returns `n`: 20,000
/// levels need some 80 MiB, far beyond the default 8 MiB stack.
inline int Deep(int n) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(n);
  if (n == 0) return frame[0];
  return Deep(n - 1) + 1 + frame[0] * 0;
}

}  // namespace kelvatrix::task::testing
