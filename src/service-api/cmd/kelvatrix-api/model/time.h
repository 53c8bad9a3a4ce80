#pragma once
// `Time`: a point in time as the records of the API service carry it.

#include <cstdint>

#include "reflect/type.h"

namespace kelvatrix::service_api::cmd::kelvatrix_api::model {

/// Seconds and nanoseconds since 1970 (UTC) with the offset of the zone it was
/// taken in; all zero is the zero time.
struct Time {
  int64_t Seconds = 0;
  int64_t Nanoseconds = 0;
  /// Seconds east of UTC.
  int64_t ZoneOffset = 0;

  bool IsZero() const { return Seconds == 0 && Nanoseconds == 0 && ZoneOffset == 0; }
  bool operator==(const Time&) const = default;

  /// The current time in the local zone.
  static Time Now();
  /// Seconds since 1970 as a time in the local zone.
  static Time FromUnixLocal(int64_t seconds);

  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::service_api::cmd::kelvatrix_api::model
