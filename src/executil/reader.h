#pragma once
// `Reader`: a source of bytes fed to a child's standard input.

#include <cstddef>
#include <memory>
#include <string>

#include "model/errors/error.h"

namespace kelvatrix::executil {

/// What one `Read` gave: `N` bytes, and whether the source is exhausted or failed.
struct ReadResult {
  std::size_t N = 0;
  bool Eof = false;
  Error Err;
};

/// A byte source. The runner pulls from it while it watches the child, so `Read`
/// must not block for long; a source that is an open file descriptor says so with
/// `Fd`, and the child then reads that descriptor directly.
class Reader {
 public:
  virtual ~Reader() = default;
  /// Fills up to `n` bytes of `buf`.
  virtual ReadResult Read(char* buf, std::size_t n) = 0;
  /// A descriptor to hand to the child as its standard input, or -1.
  virtual int Fd() const { return -1; }
};

/// A reader over bytes held in memory.
std::shared_ptr<Reader> NewStringReader(std::string bytes);

/// A reader that hands the open descriptor `fd` to the child (not owned, not closed).
std::shared_ptr<Reader> NewFdReader(int fd);

}  // namespace kelvatrix::executil
