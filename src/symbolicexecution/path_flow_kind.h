#pragma once
// How the evaluation of a path goes on after a handler: with the next item, or
// unwinding for a return, break, continue, fallthrough or throw, or not at all.

#include <cstdint>

namespace kelvatrix::symbolicexecution {

enum flowKind : uint8_t {
  flowKindNext = 0,
  flowKindReturning = 1,
  flowKindBreaking = 2,
  flowKindContinue = 3,
  flowKindFallthrough = 4,
  flowKindThrowing = 5,
  flowKindExit = 6,
};

}  // namespace kelvatrix::symbolicexecution
