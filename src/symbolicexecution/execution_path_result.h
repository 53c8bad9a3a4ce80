#pragma once
// `PathResult`: how a path ended, which decides the problem its test carries.

#include <cstdint>

#include "model/ast/location/compact_file_location.h"
#include "reflect/type.h"

namespace kelvatrix::symbolicexecution {

enum PathResultKind : int8_t {
  PathResultKindOK = 0,
  PathResultKindAssertViolation = 1,
  PathResultKindAssumeViolation = 2,
  PathResultKindDivisionByZero = 3,
  PathResultKindException = 4,
  PathResultKindIndexOutOfRange = 5,
  PathResultKindLengthOutOfRange = 6,
  PathResultKindNilDereference = 7,
  PathResultKindOverflowAddition = 8,
  PathResultKindOverflowDivision = 9,
  PathResultKindOverflowMultiplication = 10,
  PathResultKindOverflowNegation = 11,
  PathResultKindOverflowSubtraction = 12,
  PathResultKindNilMapAssignment = 13,
  PathResultKindNegativeShiftAmount = 14,
};

const reflect::Type* ReflectType(reflect::Tag<PathResultKind>);

/// The way a path ended and the node where its problem arises (none: no location).
struct PathResult {
  PathResultKind Kind = PathResultKindOK;
  model::ast::location::CompactFileRange ProblemLocation = model::ast::location::NoCompactFileRange;

  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::symbolicexecution
