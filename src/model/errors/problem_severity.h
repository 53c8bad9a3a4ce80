#pragma once
// How grave a problem is; smaller numbers are graver and sort first.

#include <string>

#include "reflect/type.h"

namespace kelvatrix {

/// Severity of a problem; 0 means that none was given.
enum ProblemSeverity : Int {
  ProblemSeverityUnknown = 0,
  ProblemSeverityInternal = 1,
  ProblemSeverityError = 2,
  ProblemSeverityCritical = 3,
  ProblemSeverityWarning = 4,
  ProblemSeverityNotice = 5,
  ProblemSeverityInfo = 6,
  ProblemSeverityUnsupported = 7,
};

/// Whether a problem of this severity stops the work it concerns (unknown, internal
/// and error; critical is not fatal).
inline bool Fatal(ProblemSeverity s) { return s <= ProblemSeverityError; }
/// The user-facing text ("error"); a value outside 1 to 7 is a programming error.
std::string String(ProblemSeverity s);
/// The bare constant name ("ProblemSeverityError"); a value outside 1 to 7 is a
/// programming error.
std::string StringGo(ProblemSeverity s, bool viaPointer = false);

const reflect::Type* ReflectType(reflect::Tag<ProblemSeverity>);

}  // namespace kelvatrix
