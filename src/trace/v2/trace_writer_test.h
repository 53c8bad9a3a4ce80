#pragma once
// Test support: writes traces in the Go 1.22 layout (header, batches with their
// generation, thread and base time, frequency, string and stack tables, events with
// time deltas), since no Go 1.22 is at hand to record real ones.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "trace/v2/wire.h"

namespace kelvatrix::trace::v2::testing {

inline void PutUvarint(std::string& out, std::uint64_t v) {
  while (v >= 0x80) {
    out += static_cast<char>((v & 0x7f) | 0x80);
    v >>= 7;
  }
  out += static_cast<char>(v);
}

/// The bytes of one batch's body; `Event` takes the time delta first.
class BatchBody {
 public:
  BatchBody& Event(std::uint8_t type, std::initializer_list<std::uint64_t> values) {
    bytes_ += static_cast<char>(type);
    for (std::uint64_t v : values) PutUvarint(bytes_, v);
    return *this;
  }
  BatchBody& Raw(std::string_view bytes) {
    bytes_ += bytes;
    return *this;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class TraceWriter {
 public:
  explicit TraceWriter(std::string_view header = "go 1.22 trace") {
    bytes_ = std::string(header);
    bytes_.resize(16, '\0');
  }

  TraceWriter& Batch(std::uint64_t gen, std::uint64_t m, std::uint64_t time, const BatchBody& body) {
    bytes_ += static_cast<char>(EvEventBatch);
    PutUvarint(bytes_, gen);
    PutUvarint(bytes_, m);
    PutUvarint(bytes_, time);
    PutUvarint(bytes_, body.Bytes().size());
    bytes_ += body.Bytes();
    return *this;
  }
  TraceWriter& Frequency(std::uint64_t gen, std::uint64_t ticksPerSecond) {
    BatchBody body;
    body.Event(EvFrequency, {ticksPerSecond});
    return Batch(gen, 0, 0, body);
  }
  TraceWriter& Strings(std::uint64_t gen, std::initializer_list<std::pair<std::uint64_t, std::string_view>> strings) {
    BatchBody body;
    body.Raw(std::string(1, static_cast<char>(EvStrings)));
    for (const auto& [id, text] : strings) {
      std::string entry(1, static_cast<char>(EvString));
      PutUvarint(entry, id);
      PutUvarint(entry, text.size());
      entry += text;
      body.Raw(entry);
    }
    return Batch(gen, 0, 0, body);
  }
  /// A stack table with one stack of `frames` frames.
  TraceWriter& Stacks(std::uint64_t gen, std::uint64_t id, std::uint64_t frames) {
    BatchBody body;
    body.Raw(std::string(1, static_cast<char>(EvStacks)));
    std::string entry(1, static_cast<char>(EvStack));
    PutUvarint(entry, id);
    PutUvarint(entry, frames);
    for (std::uint64_t i = 0; i < frames; ++i) {
      for (std::uint64_t v : {0x401000 + i, std::uint64_t{1}, std::uint64_t{2}, 10 + i}) PutUvarint(entry, v);
    }
    body.Raw(entry);
    return Batch(gen, 0, 0, body);
  }
  TraceWriter& Raw(std::string_view bytes) {
    bytes_ += bytes;
    return *this;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace kelvatrix::trace::v2::testing

namespace kelvatrix::trace::v2::testing {

/// A one-generation trace of task and log events at 1 tick per nanosecond, on one
/// thread, given in time order with absolute times.
class TaskTrace {
 public:
  TaskTrace& Begin(std::uint64_t id, std::uint64_t parent, std::string_view name, std::uint64_t time) {
    return event(EvUserTaskBegin, time, {id, parent, intern(name), 0});
  }
  TaskTrace& End(std::uint64_t id, std::uint64_t time) { return event(EvUserTaskEnd, time, {id, 0}); }
  TaskTrace& Log(std::uint64_t id, std::string_view key, std::string_view value, std::uint64_t time) {
    return event(EvUserLog, time, {id, intern(key), intern(value), 0});
  }
  /// An event that the task trees skip (a heap size change).
  TaskTrace& Other(std::uint64_t time) { return event(37, time, {1 << 20}); }

  std::string Bytes() const {
    TraceWriter w;
    w.Frequency(1, 1000000000);
    std::string table(1, static_cast<char>(EvStrings));
    for (std::size_t i = 0; i < strings_.size(); ++i) {
      table += static_cast<char>(EvString);
      PutUvarint(table, i + 1);
      PutUvarint(table, strings_[i].size());
      table += strings_[i];
    }
    w.Batch(1, 0, 0, BatchBody().Raw(table));
    w.Batch(1, 1, 0, body_);
    return w.Bytes();
  }

 private:
  TaskTrace& event(std::uint8_t type, std::uint64_t time, std::initializer_list<std::uint64_t> args) {
    std::string bytes(1, static_cast<char>(type));
    PutUvarint(bytes, time - last_);
    for (std::uint64_t v : args) PutUvarint(bytes, v);
    body_.Raw(bytes);
    last_ = time;
    return *this;
  }
  std::uint64_t intern(std::string_view s) {
    for (std::size_t i = 0; i < strings_.size(); ++i) {
      if (strings_[i] == s) return i + 1;
    }
    strings_.emplace_back(s);
    return strings_.size();
  }

  BatchBody body_;
  std::uint64_t last_ = 0;
  std::vector<std::string> strings_;
};

}  // namespace kelvatrix::trace::v2::testing
