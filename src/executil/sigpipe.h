#pragma once
// Writing to a pipe whose reader is gone must give EPIPE, and a write past the
// file-size limit EFBIG, not end the program.

namespace kelvatrix::executil {

/// Ignores SIGPIPE and SIGXFSZ for the whole program; the program entry calls it
/// first thing.
/// Children get the default disposition back.
void IgnoreSigpipe();

}  // namespace kelvatrix::executil
