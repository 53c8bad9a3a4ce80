/*
 * Feeds hand-built byte traces to the record reader, the EventBuilder and the full parse, and
 * compares the resulting events or error texts. Two tests drive the builder directly with a
 * RecordReader, which shows timestamps still in raw ticks; the others go through ParseBytes or
 * ParseError, where times are nanoseconds counted from the first event. The byte layout matters
 * throughout, because expected offsets are counted from the start of the trace, including its
 * 16-byte header.
 */
#include "trace/internal/parse_events.h"

#include "trace/internal/trace_builder_test.h"

namespace kelvatrix::trace::internal {
namespace {

using testing::EventLines;
using testing::ParseBytes;
using testing::ParseError;
using testing::TraceBuilder;

// One malformed trace and the complete error text it must give; the text is compared for equality,
// so its offset and counts are part of the expectation.
struct BuildCase {
  std::string name;
  std::string bytes;
  std::string err;
};

TEST(ParseEventsTest, RefusesRecordsThatCannotBeEvents) {
  // Each call returns a fresh builder, so the cases share no records. The 16-byte header, the
  // 6-byte frequency record and the 3-byte batch record put the next record at 25, the 0x19 in the
  // messages. Cases that start from a bare TraceBuilder place their bad record right after the
  // header, at 0x10.
  auto v19 = [] { return TraceBuilder(1019).Frequency(1000000000).Batch(0, 100); };
  // A stack needs two values plus four for each frame, so one frame wants 2 + 4 = 6; in 1.5 a
  // frame is a single value and the same stack wants 3. The frame limit is checked before the
  // value count, which is why 1001 frames are reported as such although no frame values follow.
  const BuildCase cases[] = {
      {"too few values", v19().Record(EvGomaxprocs, {1, 8}).Bytes(),
       "Gomaxprocs has wrong number of arguments at offset 0x19: want 3, got 2"},
      {"too many values", v19().Long(EvProcStop, {1, 2, 3, 4}).Bytes(),
       "ProcStop has wrong number of arguments at offset 0x19: want 1, got 4"},
      {"sweep done with its 1.9 values in 1.8", TraceBuilder(1008).Record(EvGCSweepDone, {1, 2, 3}).Bytes(),
       "GCSweepDone has wrong number of arguments at offset 0x10: want 1, got 3"},
      {"STW kind in 1.9", TraceBuilder(1009).Record(EvSTWStart, {1, 0}).Bytes(),
       "STWStart has wrong number of arguments at offset 0x10: want 1, got 2"},
      {"stack of one value", v19().Record(EvStack, {1}).Bytes(),
       "EvStack has wrong number of arguments at offset 0x19: want at least 2, got 1"},
      {"stack of 1001 frames", v19().Record(EvStack, {1, 1001}).Bytes(),
       "EvStack has bad number of frames at offset 0x19: 1001"},
      {"stack short of its frames", v19().Long(EvStack, {1, 1, 0x400, 2, 3}).Bytes(),
       "EvStack has wrong number of arguments at offset 0x19: want 6, got 5"},
      {"1.5 stack of four-value frames", TraceBuilder(1005).Long(EvStack, {1, 1, 0x400, 2, 3, 4}).Bytes(),
       "EvStack has wrong number of arguments at offset 0x10: want 3, got 6"},
      {"frequency 0", TraceBuilder().Frequency(0).Bytes(), "time stamps out of order"},
      {"negative frequency", TraceBuilder().Frequency(~std::uint64_t{0}).Bytes(),
       "time stamps out of order"},
      {"no frequency", TraceBuilder().Batch(0, 100).Record(EvProcStart, {5, 0}).Bytes(),
       "no EvFrequency event"},
      {"no events", TraceBuilder().Frequency(1000).Batch(0, 1).Bytes(), "trace is empty"},
      {"header only", TraceBuilder().Bytes(), "trace is empty"},
      {"unknown STW kind", v19().Record(EvProcStart, {1, 0}).Record(EvSTWStart, {1, 2}).Bytes(),
       "unknown STW kind 2"},
  };
  // A trace without events is reported as empty even when its frequency is absent too, as the
  // header-only case shows.
  for (const auto& c : cases) EXPECT_EQ(ParseError(c.bytes), c.err) << c.name;
}

TEST(ParseEventsTest, TimestampsRunFromTheBatchBase) {
  std::string bytes = TraceBuilder()
                          .Frequency(1000000000)
                          .Batch(0, 100)
                          .Record(EvProcStart, {5, 3})
                          .Record(EvProcStop, {7})
                          .Bytes();
  // The builder keeps only a reference to this table, so it has to outlive the builder.
  StringTable strings;
  EventBuilder builder(1019, strings);
  {
    // The header is cut off because RecordReader starts at the first record; the version it would
    // have given is passed as 1019 instead.
    std::istringstream in(bytes.substr(16));
    ByteReader reader(in.rdbuf(), 16);
    RecordReader records(reader, 1019, strings);
    RawRecord rec;
    // Next returns false both at the end of the input and on a failure, so err must be looked at
    // once the loop is over.
    Error err;
    while (records.Next(rec, err)) ASSERT_FALSE(builder.Add(rec));
    ASSERT_FALSE(err);
  }
  ASSERT_EQ(builder.batches().events.size(), 2u);
  // Deltas add up from the batch's base: 100 + 5 = 105, then 105 + 7 = 112.
  EXPECT_EQ(builder.batches().events[0].Ts, 105);
  EXPECT_EQ(builder.batches().events[1].Ts, 112);

  // The full parse moves the first event to time 0, so 105 and 112 become 0 and 7; at a frequency
  // of 1000000000 one tick is one nanosecond.
  ParseResult r = ParseBytes(bytes);
  ASSERT_FALSE(r.Err) << r.Err->Text();
  EXPECT_EQ(EventLines(r.Events),
            "0 ProcStart p=0 g=0 off=25 thread=3\n"
            "7 ProcStop p=0 g=0 off=28\n");
}

TEST(ParseEventsTest, ConvertsTicksToNanoseconds) {
  // 3 ticks per microsecond: 7 ticks after the first event are 2333 ns.
  std::string bytes = TraceBuilder()
                          .Frequency(3000000)
                          .Batch(0, 10)
                          .Record(EvProcStart, {0, 0})
                          .Record(EvProcStop, {7})
                          .Bytes();
  ParseResult r = ParseBytes(bytes);
  ASSERT_FALSE(r.Err) << r.Err->Text();
  ASSERT_EQ(r.Events.size(), 2u);
  // 7 * 1000 / 3 is 2333.33, and the fraction is dropped.
  EXPECT_EQ(r.Events[1].Ts, 2333);
}

TEST(ParseEventsTest, CpuSamplesGoToTheProfileProcessorWithTheirOwnTime) {
  // The sample's values are a time delta of 1, its own time 300, processor 4, goroutine 9 and
  // stack 0. It stands in processor 2's batch, yet must not be filed under processor 2.
  std::string bytes = TraceBuilder()
                          .Frequency(1000000000)
                          .Batch(2, 100)
                          .Record(EvProcStart, {5, 0})
                          .Long(EvCPUSample, {1, 300, 4, 9, 0})
                          .Record(EvProcStop, {7})
                          .Bytes();
  StringTable strings;
  EventBuilder builder(1019, strings);
  std::istringstream in(bytes.substr(16));
  ByteReader reader(in.rdbuf(), 16);
  RecordReader records(reader, 1019, strings);
  RawRecord rec;
  Error err;
  while (records.Next(rec, err)) ASSERT_FALSE(builder.Add(rec));
  const Batches& b = builder.batches();
  // byP holds indexes into events, not events, hence the double lookup below.
  ASSERT_EQ(b.byP.at(ProfileP).size(), 1u);
  const Event& sample = b.events[b.byP.at(ProfileP)[0]];
  EXPECT_EQ(sample.Ts, 300);
  EXPECT_EQ(sample.P, 4);
  EXPECT_EQ(sample.G, 9u);
  // The sample's time has moved into Ts, and the argument that held it reads 0.
  EXPECT_EQ(sample.Args[0], 0u);
  EXPECT_EQ(b.byP.at(2).size(), 2u);
  // The sample's delta still moves the batch's clock on.
  EXPECT_EQ(b.events[b.byP.at(2)[1]].Ts, 113);

  ParseResult r = ParseBytes(bytes);
  ASSERT_FALSE(r.Err) << r.Err->Text();
  // Times count from the first event at 105: the stop at 113 becomes 8 and the sample at 300
  // becomes 195, so the sample comes last although its record precedes the stop.
  EXPECT_EQ(EventLines(r.Events),
            "0 ProcStart p=2 g=0 off=25 thread=0\n"
            "8 ProcStop p=2 g=0 off=36\n"
            "195 CPUSample p=4 g=9 off=28 ts=0 p=4 g=9\n");
}

TEST(ParseEventsTest, AttachesTexts) {
  // The life has to be consistent, or the parse fails before texts can be compared: goroutine 5 is
  // created before it starts, the region's end repeats the task and name of its start, and the
  // goroutine ends before its processor stops.
  std::string bytes = TraceBuilder()
                          .String(1, "outer")
                          .String(2, "cat")
                          .String(3, "reg")
                          .Frequency(1000000000)
                          .Batch(0, 100)
                          .Record(EvProcStart, {1, 0})
                          .Long(EvGoCreate, {1, 5, 0, 0})
                          .Record(EvGoStart, {1, 5, 1})
                          .Long(EvUserTaskCreate, {1, 1, 0, 1, 0})
                          .Long(EvUserRegion, {1, 1, 0, 3, 0})
                          .UserLog(1, 1, 2, "say \"hi\"")
                          .UserLog(1, 1, 9, "")
                          .Long(EvUserRegion, {1, 1, 1, 3, 0})
                          .Record(EvUserTaskEnd, {1, 1, 0})
                          .Record(EvGoEnd, {1})
                          .Record(EvProcStop, {1})
                          .Bytes();
  ParseResult r = ParseBytes(bytes);
  ASSERT_FALSE(r.Err) << r.Err->Text();
  // Lines are searched for one by one, so the events without texts need no expected output here.
  const std::string lines = EventLines(r.Events);
  EXPECT_NE(lines.find("UserTaskCreate p=0 g=5 off=58 taskid=1 pid=0 typeid=1 name=outer\n"),
            std::string::npos)
      << lines;
  EXPECT_NE(lines.find("UserRegion p=0 g=5 off=65 taskid=1 mode=0 typeid=3 name=reg\n"),
            std::string::npos)
      << lines;
  EXPECT_NE(lines.find("UserLog p=0 g=5 off=72 id=1 keyid=2 category=cat message=say \"hi\"\n"),
            std::string::npos)
      << lines;
  // An id that no string record defined names the empty text.
  EXPECT_NE(lines.find("UserLog p=0 g=5 off=87 id=1 keyid=9 category= message=\n"),
            std::string::npos)
      << lines;
}

TEST(ParseEventsTest, NamesStopTheWorldReasonsByVersion) {
  // Gives the reason's name, or the error text if the trace is refused, so that both outcomes can
  // be compared as strings.
  auto trace = [](int ver, std::uint64_t kind) {
    TraceBuilder b(ver);
    b.Frequency(1000).Batch(0, 1);
    // Before 1.10 the record holds nothing but the time delta, so kind is ignored and the reason
    // is fixed.
    if (ver < 1010) {
      b.Record(EvSTWStart, {1});
    } else {
      b.Record(EvSTWStart, {1, kind});
    }
    b.Record(EvSTWDone, {1});
    ParseResult r = ParseBytes(b.Bytes());
    return r.Err ? r.Err->Text() : r.Events.at(0).SArgs.at(0);
  };
  EXPECT_EQ(trace(1009, 0), "mark termination");
  EXPECT_EQ(trace(1019, 0), "mark termination");
  EXPECT_EQ(trace(1019, 1), "sweep termination");
  // An unknown kind is an error up to 1.19, but in 1.21 it is merely named "unknown", as kind 17
  // shows below.
  EXPECT_EQ(trace(1019, 16), "unknown STW kind 16");
  EXPECT_EQ(trace(1021, 0), "unknown");
  EXPECT_EQ(trace(1021, 1), "GC mark termination");
  EXPECT_EQ(trace(1021, 9), "GOMAXPROCS");
  EXPECT_EQ(trace(1021, 16), "ResetDebugLog (test)");
  EXPECT_EQ(trace(1021, 17), "unknown");
}

TEST(ParseEventsTest, Version15CarriesSequenceNumbers) {
  // Batch: p, base sequence, ticks; every event: sequence delta, time delta, ...
  std::string bytes = TraceBuilder(1005)
                          .Frequency(1000000000)
                          .Record(EvBatch, {0, 10, 100})
                          .Record(EvProcStart, {1, 5, 0})
                          .Record(EvProcStop, {1, 7})
                          .Bytes();
  // The extra sequence values are counted correctly, so the text seen is the refusal of the
  // version and not a complaint about argument counts.
  EXPECT_EQ(ParseError(bytes),
            "for traces produced by go 1.6 or below, the binary argument must be provided");
}

}  // namespace
}  // namespace kelvatrix::trace::internal

namespace kelvatrix::trace::internal {
namespace {

TEST(ParseEventsTest, TextsMayBeDefinedAfterTheirEvents) {
  // The event refers to id 4 before the table has an entry for it, so its text can be filled in
  // only after the last record has been read.
  std::string bytes = TraceBuilder()
                          .Frequency(1000000000)
                          .Batch(0, 100)
                          .Long(EvUserTaskCreate, {1, 1, 0, 4, 0})
                          .String(4, "late")
                          .Bytes();
  ParseResult r = ParseBytes(bytes);
  ASSERT_FALSE(r.Err) << r.Err->Text();
  ASSERT_EQ(r.Events.size(), 1u);
  EXPECT_EQ(r.Events[0].String(), "0 UserTaskCreate p=0 g=0 off=25 taskid=1 pid=0 typeid=4 name=late");
}

}  // namespace
}  // namespace kelvatrix::trace::internal
