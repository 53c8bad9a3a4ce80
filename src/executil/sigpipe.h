#pragma once
// Writing to a pipe whose reader is gone must give EPIPE, not end the program.

namespace kelvatrix::executil {

/// Ignores SIGPIPE for the whole program; the program entry calls it first thing.
/// Children get the default disposition back.
void IgnoreSigpipe();

}  // namespace kelvatrix::executil
