#pragma once
// UUIDs in their 36-character text form (RFC 4122): random ones (version 4) for
// sessions and traces, time-based ones (version 1) for the generated machine id.

#include <string>

#include "model/errors/error.h"

namespace kelvatrix::osutils {

struct UUIDResult {
  std::string UUID;
  Error Err;
};

/// A random (version 4) UUID; fails only when the system has no randomness to give.
UUIDResult NewRandomUUID();
/// A time-based (version 1) UUID with a random clock sequence and a random node
/// marked as not being a hardware address.
UUIDResult NewTimeUUID();

/// Whether the text is a UUID in the 36-character form (any version).
bool IsUUIDText(std::string_view text);

}  // namespace kelvatrix::osutils
