#pragma once
// The generated table behind `IsPrint`: printable runes as sorted inclusive ranges.

#include <cstddef>
#include <cstdint>

namespace kelvatrix::strconv::detail {

struct PrintRange {
  uint32_t lo;
  uint32_t hi;
};

extern const PrintRange kPrintRanges[];
extern const std::size_t kPrintRangeCount;

}  // namespace kelvatrix::strconv::detail
