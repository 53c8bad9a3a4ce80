#pragma once
// Work that the memory watchdog may give up instead of ending the process. The
// translation of one library is such work: given up, only that library is missing
// (a problem of the library), and the analysis of the project goes on once the
// translation's memory is freed.

#include "model/errors/error.h"

namespace kelvatrix::task {

/// Marks the work of its lifetime as abandonable; nested marks share one state.
class AbandonableWork {
 public:
  AbandonableWork();
  ~AbandonableWork();
  AbandonableWork(const AbandonableWork&) = delete;
  AbandonableWork& operator=(const AbandonableWork&) = delete;
};

/// Gives up the abandonable work under way; false when there is none.
bool AbandonWork();

/// The error an abandonable step returns once its work was given up (checked at
/// points where stopping loses nothing but that work), else null.
Error WorkAbandoned();

/// The error value of abandoned work, for matching.
const Error& ErrWorkAbandoned();

}  // namespace kelvatrix::task
