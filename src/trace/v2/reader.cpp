/*
 * Turns a trace stream into single events. New checks the header, and ReadEvent hands out events
 * from a queue that readGeneration refills when it runs empty. readGeneration first collects all
 * batches of one generation, since the string table and the frequency may come after the events
 * that need them; then DecodeEvents decodes the event batches and the result is sorted by time.
 * Unless the stream ends, a generation's end shows only in the first batch of the next one, which
 * waits in spill_ for the next call. The first error ends the trace for good.
 */
#include "trace/v2/reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "fmt/sprintf.h"
#include "trace/v2/batch.h"
#include "trace/v2/wire.h"

namespace kelvatrix::trace::v2 {
namespace {

constexpr std::size_t kHeaderSize = 16;

// "go 1.N trace" padded with zero bytes to 16 bytes; the minor version or -1.
int HeaderMinor(std::string_view h) {
  constexpr std::string_view prefix = "go 1.", suffix = " trace";
  if (h.size() != kHeaderSize || h.substr(0, prefix.size()) != prefix) return -1;
  std::size_t i = prefix.size();
  int minor = 0, digits = 0;
  // At most four digits are taken, which bounds minor. In "go 1.22 trace" the digits end at index
  // 7 and the suffix at 13, so the last three bytes must be zero.
  for (; i < h.size() && h[i] >= '0' && h[i] <= '9' && digits < 4; ++i, ++digits) minor = minor * 10 + (h[i] - '0');
  if (digits == 0 || h.substr(i, suffix.size()) != suffix) return -1;
  for (i += suffix.size(); i < h.size(); ++i) {
    if (h[i] != '\0') return -1;
  }
  return minor;
}

// The clock of one generation: ticks to nanoseconds.
struct Clock {
  double nsPerTick = 0;

  bool Mul(std::uint64_t ticks, std::int64_t& ns) const {
    double v = static_cast<double>(ticks) * nsPerTick;
    // The bound lies just below 2^63, about 9.22e18, because casting a double outside the range of
    // int64 is undefined.
    if (!(v < 9.2e18)) return false;  // also NaN
    ns = static_cast<std::int64_t>(v);
    return true;
  }
};

using StringTable = std::map<std::uint64_t, std::string>;

// Adds one batch's entries to the table of the whole generation, so an ID repeated in another of
// its batches is refused too. The batch must not be empty; readGeneration picks this function by
// the first byte.
Error AddStrings(ByteCursor c, StringTable& strings) {
  std::uint8_t b;
  c.Byte(b);  // EvStrings
  while (!c.Empty()) {
    c.Byte(b);
    if (b != EvString) return NewError(fmt::Sprintf("expected string event, got %d", b));
    std::uint64_t id = 0, size = 0;
    if (!c.Uvarint(id) || !c.Uvarint(size)) return NewError("invalid string table: cut value");
    if (size > kMaxStringSize) {
      return NewError(fmt::Sprintf("invalid string size %d, max is %d", size, kMaxStringSize));
    }
    std::string_view text;
    // A failed Bytes leaves the cursor in place, so Left still gives the number of bytes there
    // were.
    if (!c.Bytes(size, text)) {
      return NewError(fmt::Sprintf("failed to read full string: read %d but wanted %d", c.Left(), size));
    }
    if (!strings.emplace(id, std::string(text)).second) {
      return NewError(fmt::Sprintf("multiple strings with the same ID: id=%d", id));
    }
  }
  return nullptr;
}

// Stacks and CPU samples are checked for their form only; the task trees need neither.
Error CheckStacks(ByteCursor c) {
  std::uint8_t b;
  c.Byte(b);  // EvStacks
  while (!c.Empty()) {
    c.Byte(b);
    if (b != EvStack) return NewError(fmt::Sprintf("expected stack event, got %d", b));
    std::uint64_t id = 0, frames = 0, v = 0;
    if (!c.Uvarint(id) || !c.Uvarint(frames)) return NewError("invalid stack table: cut value");
    if (frames > kMaxFramesPerStack) {
      return NewError(fmt::Sprintf("invalid stack size %d, maximum is %d", frames, kMaxFramesPerStack));
    }
    for (std::uint64_t i = 0; i < 4 * frames; ++i) {
      if (!c.Uvarint(v)) return NewError("invalid stack table: cut value");
    }
  }
  return nullptr;
}

Error CheckCPUSamples(ByteCursor c) {
  std::uint8_t b;
  c.Byte(b);  // EvCPUSamples
  while (!c.Empty()) {
    c.Byte(b);
    if (b != EvCPUSample) return NewError(fmt::Sprintf("expected CPU sample event, got %d", b));
    std::uint64_t v = 0;
    for (int i = 0; i < 5; ++i) {
      if (!c.Uvarint(v)) return NewError("invalid CPU samples: cut value");
    }
  }
  return nullptr;
}

struct FrequencyResult {
  double nsPerTick = 0;
  Error Err;
};

// Turns ticks per second into nanoseconds per tick: 15625000 gives 1e9 / 15625000 = 64.
FrequencyResult ParseFrequency(ByteCursor c) {
  std::uint8_t b;
  c.Byte(b);  // EvFrequency
  std::uint64_t freq = 0;
  if (!c.Uvarint(freq)) return {0, NewError("invalid frequency varint")};
  // A zero frequency would make every time infinite.
  if (freq == 0) return {0, NewError("invalid frequency 0")};
  return {1e9 / static_cast<double>(freq), nullptr};
}

// Remembers the first unknown ID instead of returning an error, so that DecodeEvents can call Get
// inside an initializer and check err once per event.
struct StringLookup {
  const StringTable& strings;
  Error err;

  std::string Get(std::uint64_t id, std::string_view event) {
    // ID 0 stands for the empty text and needs no table entry.
    if (id == 0) return "";
    auto it = strings.find(id);
    if (it != strings.end()) return it->second;
    if (!err) err = NewError(fmt::Sprintf("invalid string ID %d for %s event", id, event));
    return "";
  }
};

// Each event is a type byte, a time delta and its arguments. Deltas add up from the batch's own
// time: at 1 ns per tick, base 1000 with deltas 0, 1 and 10 gives 1000, 1001 and 1011.
Error DecodeEvents(const Reader::Batch& b, const Clock& clock, const StringTable& strings, std::vector<Event>& out) {
  ByteCursor c(b.Data);
  std::int64_t last = 0;
  if (!clock.Mul(b.Time, last)) return NewError("batch timestamp out of range");
  // The counts in kEventArgCount include the delta, so args takes n - 1 values and no count in
  // that table may exceed 6.
  std::uint64_t args[5];
  StringLookup lookup{strings, nullptr};
  while (!c.Empty()) {
    std::uint8_t typ;
    c.Byte(typ);
    if (typ >= EvCount) return NewError(fmt::Sprintf("found invalid event type: %d", typ));
    std::size_t n = kEventArgCount[typ];
    if (n == 0) return NewError(fmt::Sprintf("found event without a timestamp: type=%d", typ));
    std::uint64_t dt = 0;
    if (!c.Uvarint(dt)) return NewError("found invalid uvarint for timestamp");
    for (std::size_t i = 0; i + 1 < n; ++i) {
      if (!c.Uvarint(args[i])) return NewError("found invalid uvarint");
    }
    std::int64_t delta = 0;
    // Each delta is below 9.2e18 ns by itself, but the sum can still pass the int64 limit.
    if (!clock.Mul(dt, delta) || __builtin_add_overflow(last, delta, &last)) {
      return NewError("event timestamp out of range");
    }
    Event ev;
    ev.Time = last;
    switch (typ) {
      case EvUserTaskBegin:
        ev.Kind = EventKind::TaskBegin;
        ev.TaskInfo = {args[0], args[1], lookup.Get(args[2], "UserTaskBegin")};
        break;
      case EvUserTaskEnd:
        ev.Kind = EventKind::TaskEnd;
        ev.TaskInfo.ID = args[0];
        break;
      case EvUserLog:
        ev.Kind = EventKind::Log;
        ev.LogInfo = {args[0], lookup.Get(args[1], "UserLog"), lookup.Get(args[2], "UserLog")};
        break;
      // Other events keep EventKind::Other and are still handed out with their time.
      default:
        break;
    }
    if (lookup.err) return lookup.err;
    out.push_back(std::move(ev));
  }
  return nullptr;
}

}  // namespace

// The reader keeps a reference to the stream, so the stream must outlive it.
Reader::NewResult Reader::New(std::istream& in) {
  std::string header(kHeaderSize, '\0');
  in.read(header.data(), kHeaderSize);
  header.resize(static_cast<std::size_t>(in.gcount()));
  int minor = HeaderMinor(header);
  if (minor < 0) return {nullptr, NewError("bad file format: not a Go execution trace?")};
  if (minor != 22) return {nullptr, NewError(fmt::Sprintf("unknown or unsupported trace version go 1.%d", minor))};
  return {std::unique_ptr<Reader>(new Reader(in)), nullptr};
}

// Loops because a generation may hold no events. done_ is looked at only when the queue is empty,
// so the last generation's events still come out after the stream has ended. After an error, later
// calls report the end of the trace.
Reader::ReadResult Reader::ReadEvent() {
  while (events_.empty()) {
    if (done_) return {};
    if (Error err = readGeneration()) {
      done_ = true;
      return {std::nullopt, err};
    }
  }
  ReadResult r{std::move(events_.front()), nullptr};
  events_.pop_front();
  return r;
}

Error Reader::readGeneration() {
  std::uint64_t gen = 0;
  std::map<std::uint64_t, std::vector<Batch>> perM;  // by thread, so that ties keep a fixed order
  StringTable strings;
  std::optional<double> nsPerTick;
  for (;;) {
    Batch b;
    if (spill_) {
      b = std::move(*spill_);
      spill_.reset();
    } else {
      BatchResult r = ReadBatch(in_);
      if (r.Err) return r.Err;
      // The batches gathered so far still form the last generation and are decoded below.
      if (r.End) {
        done_ = true;
        break;
      }
      b = std::move(r.B);
    }
    // In gen, 0 means that no batch has been seen yet, so it cannot also be a real number.
    if (b.Gen == 0) return NewError("invalid generation number 0");
    if (gen == 0) {
      if (b.Gen <= gen_) return NewError("generations out of order");
      gen = b.Gen;
    } else if (b.Gen == gen + 1) {
      // After a batch of generation 1 only 1 or 2 may follow; 2 closes the generation and is kept
      // for the next call, 3 is refused.
      spill_ = std::move(b);
      break;
    } else if (b.Gen != gen) {
      return NewError("generations out of order");
    }
    // An empty body has no first byte; it goes to the event batches, where it decodes to nothing.
    std::uint8_t kind = b.Data.empty() ? std::uint8_t{EvEventBatch} : static_cast<std::uint8_t>(b.Data.front());
    Error err;
    switch (kind) {
      case EvStrings: err = AddStrings(ByteCursor(b.Data), strings); break;
      case EvStacks: err = CheckStacks(ByteCursor(b.Data)); break;
      case EvCPUSamples: err = CheckCPUSamples(ByteCursor(b.Data)); break;
      case EvFrequency: {
        if (nsPerTick) return NewError("found multiple frequency events");
        FrequencyResult f = ParseFrequency(ByteCursor(b.Data));
        err = f.Err;
        nsPerTick = f.nsPerTick;
        break;
      }
      default: perM[b.M].push_back(std::move(b)); break;
    }
    if (err) return err;
  }
  if (gen == 0) return nullptr;  // the trace ended after the previous generation
  gen_ = gen;
  if (!nsPerTick) return NewError("no frequency event found");
  Clock clock{*nsPerTick};
  std::vector<Event> events;
  for (const auto& [m, batches] : perM) {
    for (const Batch& b : batches) {
      if (Error err = DecodeEvents(b, clock, strings, events)) return err;
    }
  }
  // Stable, so events of equal time keep the order of perM: lower thread number first, then the
  // order in which they were read.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.Time < b.Time; });
  events_.assign(std::make_move_iterator(events.begin()), std::make_move_iterator(events.end()));
  return nullptr;
}

}  // namespace kelvatrix::trace::v2
