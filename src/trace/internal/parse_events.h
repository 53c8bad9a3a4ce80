#pragma once
// Turning raw records into events: argument counts checked, the running timestamp
// and current goroutine of each processor followed, texts attached.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "model/errors/error.h"
#include "trace/internal/batches.h"
#include "trace/internal/raw_record.h"
#include "trace/internal/read_trace.h"

namespace kelvatrix::trace::internal {

/// How many values a record of `raw`'s type must carry in version `ver`.
std::size_t argNum(const RawRecord& raw, int ver);

/// Builds the events of one trace, one record at a time in file order.
class EventBuilder {
 public:
  EventBuilder(int ver, const StringTable& strings) : ver_(ver), strings_(strings) {}

  /// Takes the next record (its message may be moved out).
  Error Add(RawRecord& raw);

  /// After the last record: attaches the texts of the string table, which may come
  /// after the events that name them; "trace is empty" or "no EvFrequency event".
  Error Finish();

  Batches& batches() { return batches_; }
  std::int64_t ticksPerSec() const { return ticksPerSec_; }
  /// Whether goroutine g was announced as a timer goroutine.
  bool IsTimerGoroutine(std::uint64_t g) const { return timerGoids_.count(g) != 0; }

 private:
  Error AddEvent(RawRecord& raw, std::size_t narg);
  void SetProcessor(std::int64_t p);
  const std::string& Text(std::uint64_t id) const;

  // An event whose first text is the string table's entry `id`.
  struct PendingText {
    std::uint32_t event;
    std::uint64_t id;
  };

  int ver_;
  const StringTable& strings_;
  Batches batches_;
  std::int64_t ticksPerSec_ = 0;
  std::int64_t lastSeq_ = 0;
  std::int64_t lastTs_ = 0;
  std::uint64_t lastG_ = 0;
  std::int64_t lastP_ = 0;
  EventIndexes* lastList_ = nullptr;
  std::vector<PendingText> pendingTexts_;
  std::unordered_set<std::uint64_t> timerGoids_;
  std::unordered_map<std::int64_t, std::uint64_t> lastGs_;
};

}  // namespace kelvatrix::trace::internal
