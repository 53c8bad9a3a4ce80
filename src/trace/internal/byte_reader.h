#pragma once
// The one buffered reader a trace is read through: single bytes for record heads and
// values, whole pieces for texts, with the running offset into the file.

#include <cstdint>
#include <streambuf>
#include <string>

#include "model/errors/error.h"

namespace kelvatrix::trace::internal {

/// The longest text (string record or user log message) that is read.
inline constexpr std::uint64_t kMaxTextLength = 1000000;

class ByteReader {
 public:
  /// Reads from `buf` (may be null: then the input is empty); `off` is the offset of
  /// the first byte read.
  ByteReader(std::streambuf* buf, std::int64_t off) : buf_(buf), off_(off) {}

  /// The offset of the next byte.
  std::int64_t Offset() const { return off_; }

  /// Reads one byte; false at the end of the input.
  bool ReadByte(std::uint8_t& b) {
    if (!buf_) return false;
    int c = buf_->sbumpc();
    if (c == std::char_traits<char>::eof()) return false;
    b = static_cast<std::uint8_t>(c);
    ++off_;
    return true;
  }

  /// Reads up to n bytes into out (resized to what was read); the count read.
  std::size_t ReadFull(std::string& out, std::size_t n);

  /// One variable-length value: 7 bits per byte, least significant first, at most
  /// 10 bytes.
  Error ReadVal(std::uint64_t& v);

  /// A length-prefixed text (a length of 0 is the empty text).
  Error ReadStr(std::string& s);

 private:
  std::streambuf* buf_;
  std::int64_t off_;
};

/// The text of the error of a full read that got `n` bytes short of the end.
const char* ReadFullErrorText(std::size_t n);

}  // namespace kelvatrix::trace::internal
