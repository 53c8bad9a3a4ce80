#pragma once
// Our reader of the Go 1.22 execution-trace format: the header, then generations of
// batches (frequency, string table, stack table, CPU samples, per-thread events with
// time deltas). It hands out the events of one generation at a time, in time order.

#include <cstdint>
#include <deque>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "model/errors/error.h"
#include "trace/v2/event.h"

namespace kelvatrix::trace::v2 {

class Reader {
 public:
  struct NewResult;
  /// Reads and checks the header; only version 1.22 is accepted.
  static NewResult New(std::istream& in);

  /// The next event; neither event nor error at the end of the trace.
  struct ReadResult {
    std::optional<Event> Ev;
    Error Err;
  };
  ReadResult ReadEvent();

  struct Batch {
    std::uint64_t Gen = 0;
    std::uint64_t M = 0;
    std::uint64_t Time = 0;
    std::string Data;
  };

 private:
  explicit Reader(std::istream& in) : in_(in) {}
  Error readGeneration();

  std::istream& in_;
  std::uint64_t gen_ = 0;
  std::optional<Batch> spill_;
  bool done_ = false;
  std::deque<Event> events_;
};

struct Reader::NewResult {
  std::unique_ptr<Reader> R;
  Error Err;
};

}  // namespace kelvatrix::trace::v2
