/*
 * Turns raw trace records into events and files the index of each event under a processor, ready
 * for the merge. Add checks a record's argument count against argNum, then either updates the
 * running context, such as processor and clock, or hands the record to AddEvent. Times and, in old
 * traces, sequence numbers are stored as differences, and the running goroutine follows from
 * earlier events, so records must be added in stream order. Finish comes last: it fills in texts
 * and rejects traces with no events or no clock frequency.
 */
#include "trace/internal/parse_events.h"

#include <limits>

#include "fmt/errorf.h"
#include "trace/internal/parse.h"
#include "trace/internal/stw_reasons.h"

namespace kelvatrix::trace::internal {

namespace {

constexpr std::uint64_t kMaxFrames = 1000;

// Timestamps and sequence numbers wrap around like the writer's 64-bit counters.
std::int64_t Add64(std::int64_t a, std::uint64_t b) {
  // Unsigned arithmetic wraps by definition, while signed overflow is undefined; adding 2^64 - 1
  // steps back by one.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + b);
}

}  // namespace

std::size_t argNum(const RawRecord& raw, int ver) {
  const EventDescription& desc = EventDescriptions[raw.typ];
  // A stack record has no fixed length, so its own count is returned and Add checks the length
  // against the frame count.
  if (raw.typ == EvStack) return raw.count;
  std::size_t narg = desc.Args.size() + (desc.Stack ? 1 : 0);
  switch (raw.typ) {
    case EvBatch:
    case EvFrequency:
    case EvTimerGoroutine:
      return ver < 1007 ? narg + 1 : narg;  // an unused value before 1.7
    default:
      break;
  }
  // An event with two described arguments and a stack thus has 2 + 1 + 1 = 4 values from 1.7 on
  // and 5 before, apart from the exceptions below.
  ++narg;                   // timestamp
  if (ver < 1007) ++narg;  // sequence
  switch (raw.typ) {
    case EvGCSweepDone:
      if (ver < 1009) narg -= 2;
      break;
    case EvGCStart:
    case EvGoStart:
    case EvGoUnblock:
      if (ver < 1007) --narg;
      break;
    case EvSTWStart:
      if (ver < 1010) --narg;
      break;
    default:
      break;
  }
  return narg;
}

void EventBuilder::SetProcessor(std::int64_t p) {
  // Saved before the lookup, so another batch of the same processor gets its goroutine back.
  lastGs_[lastP_] = lastG_;
  lastP_ = p;
  auto it = lastGs_.find(p);
  lastG_ = it == lastGs_.end() ? 0 : it->second;
  lastList_ = &batches_.byP[p];
}

const std::string& EventBuilder::Text(std::uint64_t id) const {
  static const std::string kEmpty;
  auto it = strings_.find(id);
  return it == strings_.end() ? kEmpty : it->second;
}

Error EventBuilder::Add(RawRecord& raw) {
  const EventDescription& desc = EventDescriptions[raw.typ];
  const std::size_t narg = argNum(raw, ver_);
  if (raw.count != narg) {
    return fmt::Errorf("%v has wrong number of arguments at offset 0x%x: want %v, got %v",
                       desc.Name, raw.off, narg, raw.count);
  }
  switch (raw.typ) {
    case EvBatch:
      SetProcessor(static_cast<std::int64_t>(raw.args[0]));
      if (ver_ < 1007) {
        lastSeq_ = static_cast<std::int64_t>(raw.args[1]);
        lastTs_ = static_cast<std::int64_t>(raw.args[2]);
      } else {
        lastTs_ = static_cast<std::int64_t>(raw.args[1]);
      }
      return nullptr;
    case EvFrequency:
      ticksPerSec_ = static_cast<std::int64_t>(raw.args[0]);
      if (ticksPerSec_ <= 0) return ErrTimeOrder;
      return nullptr;
    case EvTimerGoroutine:
      timerGoids_.insert(raw.args[0]);
      return nullptr;
    case EvStack: {
      if (raw.count < 2) {
        return fmt::Errorf(
            "EvStack has wrong number of arguments at offset 0x%x: want at least 2, got %v",
            raw.off, raw.count);
      }
      const std::uint64_t size = raw.args[1];
      // Bounding the frame count first also keeps `4 * size` below from overflowing.
      if (size > kMaxFrames) {
        return fmt::Errorf("EvStack has bad number of frames at offset 0x%x: %v", raw.off, size);
      }
      // Three frames take 2 + 3 = 5 values before 1.7 and 2 + 4 * 3 = 14 from then on.
      const std::uint64_t want = ver_ < 1007 ? 2 + size : 2 + 4 * size;
      if (raw.count != want) {
        return fmt::Errorf("EvStack has wrong number of arguments at offset 0x%x: want %v, got %v",
                           raw.off, want, raw.count);
      }
      return nullptr;
    }
    default:
      return AddEvent(raw, narg);
  }
}

Error EventBuilder::AddEvent(RawRecord& raw, std::size_t narg) {
  const EventDescription& desc = EventDescriptions[raw.typ];
  if (!lastList_) lastList_ = &batches_.byP[lastP_];
  // Indexes are 32-bit and Permute uses 2^32 - 1 as its marker, so the largest index given out is
  // 2^32 - 2.
  if (batches_.events.size() >= std::numeric_limits<std::uint32_t>::max()) {
    return fmt::Errorf("trace has more than %d events", std::numeric_limits<std::uint32_t>::max() - 1);
  }
  Event& e = batches_.events.emplace_back();
  const auto index = static_cast<std::uint32_t>(batches_.events.size() - 1);
  auto NameLater = [&](std::uint64_t id) {
    // The text is looked up in Finish, once the whole stream has been read. The slot added here
    // must be the first, since Finish writes to SArgs[0].
    e.SArgs.emplace_back();
    pendingTexts_.push_back({index, id});
  };
  e.Off = raw.off;
  e.Type = raw.typ;
  e.P = lastP_;
  e.G = lastG_;
  std::size_t argOffset;
  if (ver_ < 1007) {
    e.seq = Add64(lastSeq_, raw.args[0]);
    e.Ts = Add64(lastTs_, raw.args[1]);
    lastSeq_ = e.seq;
    argOffset = 2;
  } else {
    e.Ts = Add64(lastTs_, raw.args[0]);
    argOffset = 1;
  }
  // Stored before a CPU sample replaces its own time below, so the next difference still counts
  // from the stream's clock.
  lastTs_ = e.Ts;
  for (std::size_t i = argOffset; i < narg; ++i) {
    if (i == narg - 1 && desc.Stack) break;  // the stack id is not kept
    e.Args[i - argOffset] = raw.args[i];
  }
  switch (raw.typ) {
    case EvGoStart:
    case EvGoStartLocal:
    case EvGoStartLabel:
      lastG_ = e.Args[0];
      e.G = lastG_;
      if (raw.typ == EvGoStartLabel) NameLater(e.Args[2]);
      break;
    case EvSTWStart:
      e.G = 0;
      if (ver_ < 1021) {
        switch (e.Args[0]) {
          case 0:
            e.SArgs.emplace_back("mark termination");
            break;
          case 1:
            e.SArgs.emplace_back("sweep termination");
            break;
          default: {
            // Formatted before the event is dropped, as `e` refers to it; its index is not in any
            // list yet.
            Error err = fmt::Errorf("unknown STW kind %d", e.Args[0]);
            batches_.events.pop_back();
            return err;
          }
        }
      } else {
        e.SArgs.emplace_back(StwReasonGo121(e.Args[0]));
      }
      break;
    case EvGCStart:
    case EvGCDone:
    case EvSTWDone:
      e.G = 0;
      break;
    case EvGoEnd:
    case EvGoStop:
    case EvGoSched:
    case EvGoPreempt:
    case EvGoSleep:
    case EvGoBlock:
    case EvGoBlockSend:
    case EvGoBlockRecv:
    case EvGoBlockSelect:
    case EvGoBlockSync:
    case EvGoBlockCond:
    case EvGoBlockNet:
    case EvGoSysBlock:
    case EvGoBlockGC:
      // The event keeps its goroutine in `e.G`; later events of this processor belong to none
      // until the next start.
      lastG_ = 0;
      break;
    case EvGoSysExit:
    case EvGoWaiting:
    case EvGoInSyscall:
      // These records name their goroutine themselves and leave the processor's current one
      // unchanged.
      e.G = e.Args[0];
      break;
    case EvUserTaskCreate:
    case EvUserRegion:
      NameLater(e.Args[2]);
      break;
    case EvUserLog:
      NameLater(e.Args[1]);
      e.SArgs.push_back(std::move(raw.sargs));
      break;
    case EvCPUSample:
      e.Ts = static_cast<std::int64_t>(e.Args[0]);
      e.P = static_cast<std::int64_t>(e.Args[1]);
      e.G = e.Args[2];
      e.Args[0] = 0;
      break;
    default:
      break;
  }
  if (raw.typ == EvCPUSample) {
    // Samples reach the trace late, from their own buffer: they are merged by the
    // time the signal handler took.
    batches_.byP[ProfileP].push_back(index);
  } else {
    lastList_->push_back(index);
  }
  return nullptr;
}

Error EventBuilder::Finish() {
  for (const PendingText& t : pendingTexts_) batches_.events[t.event].SArgs[0] = Text(t.id);
  pendingTexts_.clear();
  // Parsing reads the first merged event and divides by the clock rate, so neither may be missing.
  if (batches_.events.empty()) return NewError("trace is empty");
  if (ticksPerSec_ == 0) return NewError("no EvFrequency event");
  return nullptr;
}

}  // namespace kelvatrix::trace::internal
