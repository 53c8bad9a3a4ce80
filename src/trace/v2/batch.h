#pragma once
// Reading one batch of a Go 1.22 trace from the stream, and the values inside the
// bytes of a batch.

#include <cstdint>
#include <istream>
#include <string_view>

#include "model/errors/error.h"
#include "trace/v2/reader.h"

namespace kelvatrix::trace::v2 {

/// One batch; `end` is set (and no error) when the stream ends before its first byte.
struct BatchResult {
  Reader::Batch B;
  bool End = false;
  Error Err;
};
BatchResult ReadBatch(std::istream& in);

/// Reads the values of a batch's bytes from the front.
class ByteCursor {
 public:
  explicit ByteCursor(std::string_view data) : data_(data) {}
  bool Empty() const { return data_.empty(); }
  std::size_t Left() const { return data_.size(); }
  bool Byte(std::uint8_t& b);
  /// An unsigned varint of at most 10 bytes; false when cut or too long.
  bool Uvarint(std::uint64_t& v);
  /// `n` bytes; false when fewer are left.
  bool Bytes(std::size_t n, std::string_view& out);

 private:
  std::string_view data_;
};

}  // namespace kelvatrix::trace::v2
