#pragma once
// Test support: hand-made trace files, record by record, in the byte layout that
// the runtime writes.

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "trace/internal/event.h"
#include "trace/internal/parse.h"

namespace kelvatrix::trace::internal::testing {

/// The variable-length encoding of v.
inline std::string Uvarint(std::uint64_t v) {
  std::string out;
  for (; v >= 0x80; v >>= 7) out += static_cast<char>((v & 0x7f) | 0x80);
  out += static_cast<char>(v);
  return out;
}

class TraceBuilder {
 public:
  /// Starts with the header of version `ver` ("go 1.19 trace" for 1019).
  explicit TraceBuilder(int ver = 1019) : ver_(ver) {
    std::string h = "go " + std::to_string(ver / 1000) + "." + std::to_string(ver % 1000) + " trace";
    h.resize(16, '\0');
    bytes_ = h;
  }

  /// A record in the short form where it fits, as the writer chooses.
  TraceBuilder& Record(std::uint8_t typ, std::vector<std::uint64_t> values) {
    const std::size_t extra = ver_ < 1007 ? 1 : 0;
    const std::size_t inlineMax = 3 + extra;
    if (values.size() >= 1 + extra && values.size() <= inlineMax) {
      bytes_ += static_cast<char>(typ | ((values.size() - 1 - extra) << 6));
      for (auto v : values) bytes_ += Uvarint(v);
      return *this;
    }
    return Long(typ, values);
  }
  /// A record in the long form: head, length, values.
  TraceBuilder& Long(std::uint8_t typ, const std::vector<std::uint64_t>& values) {
    std::string body;
    for (auto v : values) body += Uvarint(v);
    bytes_ += static_cast<char>(typ | (3 << 6));
    bytes_ += Uvarint(body.size());
    bytes_ += body;
    return *this;
  }
  TraceBuilder& String(std::uint64_t id, std::string_view text) {
    bytes_ += static_cast<char>(EvString);
    bytes_ += Uvarint(id) + Uvarint(text.size());
    bytes_ += text;
    return *this;
  }
  /// A user log record: timestamp delta, task id, category string id, stack, message.
  TraceBuilder& UserLog(std::uint64_t delta, std::uint64_t task, std::uint64_t key,
                        std::string_view message) {
    Record(EvUserLog, {delta, task, key, 0});
    bytes_ += Uvarint(message.size());
    bytes_ += message;
    return *this;
  }
  TraceBuilder& Frequency(std::uint64_t ticks) {
    return ver_ < 1007 ? Record(EvFrequency, {ticks, 0}) : Record(EvFrequency, {ticks});
  }
  TraceBuilder& Batch(std::uint64_t p, std::uint64_t ticks) {
    return Record(EvBatch, {p, ticks});
  }
  TraceBuilder& Raw(std::string_view b) {
    bytes_ += b;
    return *this;
  }

  const std::string& Bytes() const { return bytes_; }

 private:
  int ver_;
  std::string bytes_;
};

/// Parses `bytes` as a trace file.
inline ParseResult ParseBytes(const std::string& bytes) {
  std::istringstream in(bytes);
  return Parse(in);
}

/// The error text of parsing `bytes`, empty when it parses.
inline std::string ParseError(const std::string& bytes) {
  ParseResult r = ParseBytes(bytes);
  return r.Err ? r.Err->Text() : std::string();
}

/// The events of a parse, one `String` per line.
inline std::string EventLines(const std::vector<Event>& events) {
  std::string out;
  for (const Event& ev : events) out += ev.String() + "\n";
  return out;
}

}  // namespace kelvatrix::trace::internal::testing
