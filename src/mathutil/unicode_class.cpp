/*
 * Answers character class questions by binary search in range tables. The predicates and ToUpper
 * share Find and differ only in the table they pass; the predicates ask whether a range was found,
 * ToUpper uses its delta.
 */
#include "mathutil/unicode_class.h"

#include <algorithm>

#include "mathutil/unicode_class_table.h"

namespace kelvatrix::mathutil {

namespace {

template <class R>
const R* Find(const R* begin, std::size_t count, char32_t r) {
  const R* end = begin + count;
  // The table must be sorted by lo without overlaps: upper_bound finds the first range starting
  // after r, so only the one before it can hold r.
  const R* it = std::upper_bound(begin, end, static_cast<uint32_t>(r),
                                 [](uint32_t v, const R& range) { return v < range.lo; });
  if (it == begin || r > (it - 1)->hi) return nullptr;
  return it - 1;
}

}  // namespace

bool IsSpace(char32_t r) { return Find(detail::kSpaceRanges, detail::kSpaceRangesCount, r) != nullptr; }

bool IsUpper(char32_t r) { return Find(detail::kUpperRanges, detail::kUpperRangesCount, r) != nullptr; }
bool IsLower(char32_t r) { return Find(detail::kLowerRanges, detail::kLowerRangesCount, r) != nullptr; }
bool IsLetter(char32_t r) { return Find(detail::kLetterRanges, detail::kLetterRangesCount, r) != nullptr; }
bool IsNumber(char32_t r) { return Find(detail::kNumberRanges, detail::kNumberRangesCount, r) != nullptr; }

char32_t ToUpper(char32_t r) {
  const auto* m = Find(detail::kToUpperMoves, detail::kToUpperMovesCount, r);
  // Signed arithmetic lets a delta lead downwards, as from 'a' to 'A'.
  return m == nullptr ? r : static_cast<char32_t>(static_cast<int32_t>(r) + m->delta);
}

}  // namespace kelvatrix::mathutil
