/*
 * Checks record reading from two sides. Malformed files go through `testing::ParseError`, which
 * yields the error text for a whole file, while a well-formed one is read directly with a
 * `RecordReader` to inspect values, offsets and the string table.
 */
#include "trace/internal/read_trace.h"

#include "trace/internal/trace_builder_test.h"

namespace kelvatrix::trace::internal {
namespace {

using testing::TraceBuilder;
using testing::Uvarint;
using std::string_literals::operator""s;

struct RecordCase {
  std::string name;
  std::string bytes;  // the whole file
  std::string err;
};

// A version 1.19 header followed by `records`.
std::string V19(std::string_view records) { return TraceBuilder(1019).Raw(records).Bytes(); }

TEST(ReadTraceTest, RefusesMalformedRecords) {
  // 0x84 has top bits 2, meaning three values, and type 4 below them. In "argument cut" the head
  // is at 16 and the one value at 17, so the missing second value is reported at 18.
  const std::string gomaxprocs = "\x84";  // three inline values
  // Literals holding a zero byte need the `s` suffix, or the string would end there. "\x05" and
  // "ab" are written apart because a and b are hex digits and would be taken into the escape.
  // String errors give the offset after the value just read: in "duplicate string id" the first
  // record takes bytes 16 to 19, the second has its head at 20 and its id at 21, hence 22.
  const RecordCase cases[] = {
      {"type 0", V19("\x00"s), "unknown event type 0 at offset 0x10"},
      {"type 50", V19("\x32"), "unknown event type 50 at offset 0x10"},
      {"type 63 with inline count", V19("\xff"), "unknown event type 63 at offset 0x10"},
      {"CPU sample before 1.19", TraceBuilder(1011).Raw("\x31").Bytes(),
       "unknown event type 49 at offset 0x10"},
      {"string record before 1.7", TraceBuilder(1005).Raw("\x25").Bytes(),
       "unknown event type 37 at offset 0x10"},
      {"string id 0, the only record", V19("\x25\x00"s), "string at offset 18 has invalid id 0"},
      {"string id 0 before more", V19("\x25\x00\x01x"s), "string at offset 18 has invalid id 0"},
      {"duplicate string id", TraceBuilder().String(1, "a").String(1, "b").Bytes(),
       "string at offset 22 has duplicate id 1"},
      {"string length 0", V19("\x25\x01\x00"s), "string at offset 19 has invalid length 0"},
      {"string too long", V19("\x25\x01" + Uvarint(1000001)),
       "string at offset 21 has too large length 1000001"},
      {"longest string cut", V19("\x25\x01" + Uvarint(1000000)),
       "failed to read trace at offset 21: read 0, want 1000000, error EOF"},
      {"string cut", V19("\x25\x01\x05" "ab"),
       "failed to read trace at offset 19: read 2, want 5, error unexpected EOF"},
      {"string id cut", V19("\x25\x81"), "failed to read trace at offset 17: read 0, error EOF"},
      {"value of eleven bytes", V19(gomaxprocs + std::string(10, '\xff')),
       "failed to read event 4 argument at offset 17 (bad value at offset 0x11)"},
      {"argument cut", V19(gomaxprocs + "\x01"),
       "failed to read event 4 argument at offset 18 (failed to read trace at offset 18: read 0, "
       "error EOF)"},
      {"long record length cut", V19("\xc4"),
       "failed to read event 4 argument at offset 17 (failed to read trace at offset 17: read 0, "
       "error EOF)"},
      {"long record overrun", V19("\xc4\x01\x81\x01"),
       "event has wrong length at offset 0x10: want 1, got 2"},
      {"user log message cut", TraceBuilder().Record(EvUserLog, {1, 0, 0, 0}).Raw("\x05" "ab").Bytes(),
       "failed to read trace at offset 23: read 2, want 5, error unexpected EOF"},
      {"user log message length cut", TraceBuilder().Record(EvUserLog, {1, 0, 0, 0}).Bytes(),
       "failed to read trace at offset 22: read 0, error EOF"},
      {"user log message too long",
       TraceBuilder().Record(EvUserLog, {1, 0, 0, 0}).Raw(Uvarint(1000001)).Bytes(),
       "string at offset 25 is too large (len=1000001)"},
  };
  for (const auto& c : cases) EXPECT_EQ(testing::ParseError(c.bytes), c.err) << c.name;
}

TEST(ReadTraceTest, AnUnreadableStreamWinsOverAnEarlierBadRecord) {
  // The Gomaxprocs record lacks its stack id; the type 0 after it cannot be read.
  std::string bytes = TraceBuilder().Frequency(1000).Batch(0, 1).Record(EvGomaxprocs, {1, 8}).Bytes();
  EXPECT_EQ(testing::ParseError(bytes),
            "Gomaxprocs has wrong number of arguments at offset 0x16: want 3, got 2");
  // The short record at 0x16 is a head and two one-byte values, so the appended zero byte is at
  // 0x19. Its error replaces the one about the argument count, though that record comes earlier.
  EXPECT_EQ(testing::ParseError(bytes + std::string(1, '\0')), "unknown event type 0 at offset 0x19");
}

TEST(ReadTraceTest, ReadsValuesAndTexts) {
  StringTable strings;
  std::string bytes = TraceBuilder()
                          .String(7, "name")
                          .Raw("\x84" + Uvarint(300) + std::string(9, '\xff') + "\x7f" "\x00"s)
                          .UserLog(1, 2, 7, "")
                          .Long(EvGoCreate, {1, 2, 3, 4})
                          .Bytes();
  // The header is cut off, and the reader is told to count from 16 so that offsets still refer to
  // the whole file.
  std::istringstream in(bytes.substr(16));
  ByteReader reader(in.rdbuf(), 16);
  RecordReader records(reader, 1019, strings);
  RawRecord rec;
  Error err;
  ASSERT_TRUE(records.Next(rec, err));
  // The string record was consumed by the same call that returned the Gomaxprocs record. It takes
  // 7 bytes, a head, an id, a length and four letters, so the next record starts at 23.
  EXPECT_EQ(strings.at(7), "name");
  EXPECT_EQ(rec.typ, EvGomaxprocs);
  EXPECT_EQ(rec.off, 23);
  ASSERT_EQ(rec.count, 3u);
  EXPECT_EQ(rec.args[0], 300u);
  // Nine bytes of seven bits fill 63 bits; the last byte, 0x7f, supplies bit 63 and six more that
  // do not fit.
  EXPECT_EQ(rec.args[1], ~std::uint64_t{0});  // bits beyond 64 are dropped
  EXPECT_EQ(rec.args[2], 0u);
  ASSERT_TRUE(records.Next(rec, err));
  EXPECT_EQ(rec.typ, EvUserLog);
  EXPECT_EQ(rec.count, 4u);
  EXPECT_EQ(rec.sargs, "");
  ASSERT_TRUE(records.Next(rec, err));
  EXPECT_EQ(rec.typ, EvGoCreate);
  // The length that opens a long record is not counted as one of its values.
  EXPECT_EQ(rec.count, 4u);
  EXPECT_EQ(rec.args[3], 4u);
  // Running out of input between records returns false and leaves `err` empty, unlike a cut inside
  // a record.
  EXPECT_FALSE(records.Next(rec, err));
  EXPECT_FALSE(err);
}

}  // namespace
}  // namespace kelvatrix::trace::internal
