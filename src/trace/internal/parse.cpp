#include "trace/internal/parse.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "fmt/errorf.h"

#include "trace/internal/byte_reader.h"
#include "trace/internal/order.h"
#include "trace/internal/parse_events.h"
#include "trace/internal/post_process.h"
#include "trace/internal/read_trace.h"
#include "trace/internal/remove_futile.h"

namespace kelvatrix::trace::internal {

const Error ErrTimeOrder = NewError("time stamps out of order");

namespace {

// Room for the events of the rest of a seekable stream, so that the list is not
// moved while it grows: touching fresh memory is the main cost of a large trace.
// Real traces take three or more bytes per event; reserved room that stays unused
// is never touched. At most an eighth of the machine's memory is reserved.
std::size_t EstimatedEvents(std::streambuf* buf) {
  if (!buf) return 0;
  const auto here = buf->pubseekoff(0, std::ios::cur, std::ios::in);
  if (here < 0) return 0;
  const auto end = buf->pubseekoff(0, std::ios::end, std::ios::in);
  if (buf->pubseekpos(here, std::ios::in) != here || end < here) return 0;
  const auto pages = ::sysconf(_SC_PHYS_PAGES);
  const auto pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  const auto cap = static_cast<std::size_t>(pages) / 8 * static_cast<std::size_t>(pageSize) / sizeof(Event);
  return std::min(static_cast<std::size_t>(end - here) / 3, cap);
}

// Reserves room for n events; large room is asked to be backed by huge pages,
// which take a fraction of the page faults.
void ReserveEvents(std::vector<Event>& events, std::size_t n) {
  events.reserve(n);
  const std::size_t bytes = events.capacity() * sizeof(Event);
  constexpr std::size_t kHugePage = 2 << 20;
  if (bytes < 4 * kHugePage) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(events.data());
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Reads every record, building events as they come. A record that cannot become an
// event stops the building, but the reading goes on: an unreadable stream is the
// error to report first.
Error ReadAndBuild(std::istream& r, int ver, StringTable& strings, EventBuilder& builder) {
  ReserveEvents(builder.batches().events, EstimatedEvents(r.rdbuf()));
  ByteReader in(r.rdbuf(), 16);
  RecordReader records(in, ver, strings);
  RawRecord rec;
  Error buildErr;
  Error readErr;
  while (records.Next(rec, readErr)) {
    if (!buildErr) buildErr = builder.Add(rec);
  }
  if (readErr) return readErr;
  return buildErr;
}

// Go's conversion of an out-of-range float to int64 on x86-64 gives the smallest
// value; a cast would be undefined here.
std::int64_t TruncateToInt64(double v) {
  if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) {
    return std::numeric_limits<std::int64_t>::min();
  }
  return static_cast<std::int64_t>(v);
}

// Moves events into the merged order in place, following the permutation's cycles.
void Permute(std::vector<Event>& events, EventIndexes& order) {
  constexpr std::uint32_t kDone = std::numeric_limits<std::uint32_t>::max();
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] == kDone) continue;
    if (order[i] == i) {
      order[i] = kDone;
      continue;
    }
    Event held = std::move(events[i]);
    std::size_t j = i;
    for (;;) {
      const std::uint32_t k = order[j];
      order[j] = kDone;
      if (k == i) {
        events[j] = std::move(held);
        break;
      }
      events[j] = std::move(events[k]);
      j = k;
    }
  }
}

Error parseEvents(std::istream& r, int ver, std::vector<Event>& out) {
  StringTable strings;
  EventBuilder builder(ver, strings);
  if (Error err = ReadAndBuild(r, ver, strings, builder)) return err;
  if (Error err = builder.Finish()) return err;
  Batches& b = builder.batches();
  OrderResult merged = ver < 1007 ? order1005(b) : order1007(b);
  if (merged.err) return merged.err;

  std::vector<Event>& events = b.events;
  const std::int64_t minTs = events[merged.order.front()].Ts;
  const double freq = 1e9 / static_cast<double>(builder.ticksPerSec());
  for (Event& ev : events) {
    const auto delta = static_cast<std::int64_t>(static_cast<std::uint64_t>(ev.Ts) -
                                                 static_cast<std::uint64_t>(minTs));
    ev.Ts = TruncateToInt64(static_cast<double>(delta) * freq);
    if (ev.Type == EvGoUnblock && builder.IsTimerGoroutine(ev.G)) ev.P = TimerP;
    if (ev.Type == EvGoSysExit) ev.P = SyscallP;
  }
  Permute(events, merged.order);
  out = std::move(events);
  return nullptr;
}

}  // namespace

ParseResult Parse(std::istream& r) {
  ParseResult res;
  VersionResult header = ReadVersion(r);
  if (header.Err) {
    res.Err = header.Err;
    return res;
  }
  const int ver = header.Version;
  if (!SupportedVersion(ver)) {
    res.Err = fmt::Errorf("unsupported trace file version %v.%v (update Go toolchain) %v",
                          ver / 1000, ver % 1000, ver);
    return res;
  }
  std::vector<Event> events;
  if (Error err = parseEvents(r, ver, events)) {
    res.Err = err;
    return res;
  }
  removeFutile(events);
  if (Error err = postProcessTrace(ver, events)) {
    res.Err = err;
    return res;
  }
  if (ver < 1007) {
    res.Err = NewError("for traces produced by go 1.6 or below, the binary argument must be provided");
    return res;
  }
  res.Events = std::move(events);
  return res;
}

}  // namespace kelvatrix::trace::internal
