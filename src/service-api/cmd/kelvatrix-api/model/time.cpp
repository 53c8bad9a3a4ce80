/*
 * Makes time values that carry the local zone's offset, either for the current moment or for a
 * given count of seconds, and describes the type for the record encoding.
 */
#include "service-api/cmd/kelvatrix-api/model/time.h"

#include <chrono>
#include <ctime>

#include "reflect/record.h"

namespace kelvatrix::service_api::cmd::kelvatrix_api::model {

namespace {

// The offset is the one in force at that moment, so summer and winter dates can differ. If the
// conversion fails, the result is 0, the same as UTC.
int64_t LocalOffset(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!::localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

}  // namespace

Time Time::Now() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  Time t;
  // For example, 1700000000250000000 ns splits into 1700000000 s and 250000000 ns.
  t.Seconds = ns / 1000000000;
  t.Nanoseconds = ns % 1000000000;
  t.ZoneOffset = LocalOffset(t.Seconds);
  return t;
}

Time Time::FromUnixLocal(int64_t seconds) { return Time{seconds, 0, LocalOffset(seconds)}; }

const reflect::Type* Time::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<Time>("service-api/cmd/kelvatrix-api/model", "Time")
                                      .Field<&Time::Seconds>("Seconds")
                                      .Field<&Time::Nanoseconds>("Nanoseconds")
                                      .Field<&Time::ZoneOffset>("ZoneOffset")
                                      .Build();
  return t;
}

}  // namespace kelvatrix::service_api::cmd::kelvatrix_api::model
