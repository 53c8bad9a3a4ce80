#pragma once
// The generated tables behind `IsSpace`, `IsUpper`, `IsLower`, `IsLetter`, `IsNumber` and `ToUpper`.

#include <cstddef>
#include <cstdint>

namespace kelvatrix::mathutil::detail {

struct RuneRange {
  uint32_t lo;
  uint32_t hi;
};

/// Runes lo to hi become rune + delta in upper case.
struct CaseMove {
  uint32_t lo;
  uint32_t hi;
  int32_t delta;
};

extern const RuneRange kSpaceRanges[];
extern const std::size_t kSpaceRangesCount;
extern const RuneRange kUpperRanges[];
extern const std::size_t kUpperRangesCount;
extern const RuneRange kLowerRanges[];
extern const std::size_t kLowerRangesCount;
extern const RuneRange kLetterRanges[];
extern const std::size_t kLetterRangesCount;
extern const RuneRange kNumberRanges[];
extern const std::size_t kNumberRangesCount;
extern const CaseMove kToUpperMoves[];
extern const std::size_t kToUpperMovesCount;

}  // namespace kelvatrix::mathutil::detail
