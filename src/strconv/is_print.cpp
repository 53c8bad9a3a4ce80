/*
 * Answers `IsPrint` with a plain comparison for ASCII and a binary search of the sorted range
 * table for the rest.
 */
#include "strconv/is_print.h"

#include <algorithm>

#include "strconv/is_print_table.h"

namespace kelvatrix::strconv {

bool IsPrint(char32_t r) {
  if (r < 0x80) return r >= 0x20 && r < 0x7f;
  const auto* begin = detail::kPrintRanges;
  const auto* end = begin + detail::kPrintRangeCount;
  // Finds the first range starting after `r`, so only the range before it can hold `r`.
  const auto* it = std::upper_bound(begin, end, static_cast<uint32_t>(r),
                                    [](uint32_t v, const detail::PrintRange& p) { return v < p.lo; });
  return it != begin && r <= (it - 1)->hi;
}

}  // namespace kelvatrix::strconv
