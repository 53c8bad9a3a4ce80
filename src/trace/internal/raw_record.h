#pragma once
// One record of the trace's byte stream as read, before it becomes an event.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvatrix::trace::internal {

/// A record: its head byte's offset, its type and its values. Only the first values
/// are kept (no event type carries more than `kKeptValues`; a stack keeps its id and
/// frame count), the rest are counted, so a record never allocates.
struct RawRecord {
  static constexpr std::size_t kKeptValues = 8;

  std::int64_t off = 0;
  std::uint8_t typ = 0;
  /// How many values the record carried.
  std::size_t count = 0;
  std::array<std::uint64_t, kKeptValues> args{};
  /// The message of a user log record.
  std::string sargs;

  void Push(std::uint64_t v) {
    if (count < kKeptValues) args[count] = v;
    ++count;
  }
};

}  // namespace kelvatrix::trace::internal
