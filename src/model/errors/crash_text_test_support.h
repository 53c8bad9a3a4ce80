#pragma once
// Test support for crashes: the message of the crash that a call raises.

#include <string>

#include "model/errors/panic.h"

namespace kelvatrix::model::testing {

/// The message of the crash that `f` raises, or "" when it does not crash.
template <class F>
std::string CrashText(F&& f) {
  try {
    f();
  } catch (const Panic& p) {
    return p.what();
  }
  return "";
}

}  // namespace kelvatrix::model::testing
