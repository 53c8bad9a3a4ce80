#pragma once
// Reading the records that follow a trace's header: string records go into the
// string table, every other record is handed out one at a time.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "model/errors/error.h"
#include "trace/internal/byte_reader.h"
#include "trace/internal/raw_record.h"

namespace kelvatrix::trace::internal {

/// The texts of a trace's string records by id.
using StringTable = std::unordered_map<std::uint64_t, std::string>;

/// Whether `ver` is a version this reader accepts.
bool SupportedVersion(int ver);

/// Reads the records of a trace of version `ver` from `in`, positioned after the header.
class RecordReader {
 public:
  RecordReader(ByteReader& in, int ver, StringTable& strings)
      : in_(in), ver_(ver), strings_(strings) {}

  /// Reads the next non-string record into `rec`; false with no error at the end of
  /// the input.
  bool Next(RawRecord& rec, Error& err);

 private:
  Error ReadString();
  Error ReadValues(RawRecord& rec, std::uint8_t narg, std::uint8_t inlineArgs);

  ByteReader& in_;
  int ver_;
  StringTable& strings_;
};

}  // namespace kelvatrix::trace::internal
