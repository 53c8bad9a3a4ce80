#pragma once
// Reading a whole Go execution trace of versions 1.5 to 1.21 into one time-ordered,
// consistency-checked list of events.

#include <cstdint>
#include <istream>
#include <vector>

#include "model/errors/error.h"
#include "trace/internal/event.h"

namespace kelvatrix::trace::internal {

/// "time stamps out of order": the trace's clocks contradict its event order.
extern const Error ErrTimeOrder;

/// A trace header's version (major × 1000 + minor) and the bytes consumed.
struct VersionResult {
  int Version = 0;
  int BytesRead = 0;
  Error Err;
};

/// Reads exactly the 16 header bytes from `r` and decodes the version; does not check
/// whether this reader supports it.
VersionResult ReadVersion(std::istream& r);

/// The events of a parsed trace; with an error, no events.
struct ParseResult {
  std::vector<Event> Events;
  Error Err;
};

/// Reads the trace in `r` from its start to its end: header, records, events per
/// processor, their merge, futile-wakeup removal and the consistency check.
ParseResult Parse(std::istream& r);

}  // namespace kelvatrix::trace::internal
