#pragma once
// Reading an open descriptor to its end, shared by the readers of whole files, which
// each report a failure in their own error type.

#include <functional>
#include <string_view>

namespace kelvatrix::executil {

/// Reads `fd` until end of file and hands each chunk to `sink`; a read interrupted by
/// a signal is retried. Returns 0, or the errno of the read that failed. `fd` stays
/// open.
int ReadToEnd(int fd, const std::function<void(std::string_view)>& sink);

}  // namespace kelvatrix::executil
