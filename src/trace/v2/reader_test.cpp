/*
 * Feeds the reader traces built in memory and checks the events or the exact error texts. Read
 * drives New and ReadEvent to the end or the first error and keeps the events that came before it.
 * TaskWithRegionAndLog supplies a valid trace, which one test reads as it is and the damage tests
 * cut or change. The remaining tests build small traces for one rule each, such as the clock, the
 * merging of threads or the header.
 */
#include "trace/v2/reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "trace/v2/trace_writer_test.h"

namespace kelvatrix::trace::v2 {
namespace {

using testing::BatchBody;
using testing::TraceWriter;

// The reader's switch has no case for these types, so those that decode come out as
// EventKind::Other.
constexpr std::uint8_t EvProcStatus = 13, EvGoStatus = 25, EvGoStart = 16, EvHeapAlloc = 37;
constexpr std::uint8_t EvUserRegionBegin = 42, EvUserRegionEnd = 43;

struct ReadAll {
  std::vector<Event> Events;
  Error Err;
  bool HeaderRefused = false;
};

ReadAll Read(const std::string& bytes) {
  // Declared before the reader, which refers to it, and so destroyed after it.
  std::istringstream in(bytes);
  ReadAll out;
  Reader::NewResult r = Reader::New(in);
  if (r.Err) {
    out.Err = r.Err;
    out.HeaderRefused = true;
    return out;
  }
  for (;;) {
    Reader::ReadResult next = r.R->ReadEvent();
    if (next.Err) {
      out.Err = next.Err;
      return out;
    }
    if (!next.Ev) return out;
    out.Events.push_back(*next.Ev);
  }
}

// One generation at 1 tick per nanosecond: a task with a region and a log among the
// events of the scheduler.
TraceWriter TaskWithRegionAndLog() {
  // The first value of each event is its delta. From the base 1000 they give 1000, 1001, 1011,
  // 1016, 1021, 1022, 1026 and 1126. The body is 39 bytes long, which the "cut batch" case below
  // relies on.
  BatchBody events;
  events.Event(EvProcStatus, {0, 0, 1})
      .Event(EvGoStatus, {1, 1, 0, 2})
      .Event(EvUserTaskBegin, {10, 1, 0, 1, 0})
      .Event(EvUserRegionBegin, {5, 1, 2, 0})
      .Event(EvUserLog, {5, 1, 3, 4, 0})
      .Event(EvHeapAlloc, {1, 4096})
      .Event(EvUserRegionEnd, {4, 1, 2, 0})
      .Event(EvUserTaskEnd, {100, 1, 0});
  TraceWriter w;
  w.Frequency(1, 1000000000)
      .Strings(1, {{1, "task0"}, {2, "region0"}, {3, "key0"}, {4, "0123456789abcdef"}})
      .Stacks(1, 1, 3)
      .Batch(1, 7, 1000, events);
  return w;
}

TEST(ReaderTest, GivesTaskBeginLogAndEndWithTheirTimes) {
  ReadAll r = Read(TaskWithRegionAndLog().Bytes());
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  // The five events that are neither task nor log count too, which fixes the indexes used below.
  ASSERT_EQ(r.Events.size(), 8u);
  const Event& begin = r.Events[2];
  EXPECT_EQ(begin.Kind, EventKind::TaskBegin);
  EXPECT_EQ(begin.Time, 1011);
  EXPECT_EQ(begin.TaskInfo.ID, 1u);
  EXPECT_EQ(begin.TaskInfo.Parent, 0u);
  EXPECT_EQ(begin.TaskInfo.Type, "task0");
  EXPECT_EQ(r.Events[3].Kind, EventKind::Other);  // the region
  const Event& log = r.Events[4];
  EXPECT_EQ(log.Kind, EventKind::Log);
  EXPECT_EQ(log.Time, 1021);
  EXPECT_EQ(log.LogInfo.Task, 1u);
  EXPECT_EQ(log.LogInfo.Category, "key0");
  EXPECT_EQ(log.LogInfo.Message, "0123456789abcdef");
  const Event& end = r.Events[7];
  EXPECT_EQ(end.Kind, EventKind::TaskEnd);
  EXPECT_EQ(end.Time, 1126);
  EXPECT_EQ(end.TaskInfo.ID, 1u);
}

// The base 100 becomes 6400 ns and the delta 2 adds 128, which makes 6528 = 102 * 64; the next
// delta of 3 adds 192.
TEST(ReaderTest, ConvertsTicksWithTheGenerationsFrequency) {
  BatchBody events;
  events.Event(EvUserTaskBegin, {2, 5, 0, 0, 0}).Event(EvUserTaskEnd, {3, 5, 0});
  TraceWriter w;
  w.Frequency(1, 15625000).Batch(1, 0, 100, events);  // 64 ns per tick
  ReadAll r = Read(w.Bytes());
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  ASSERT_EQ(r.Events.size(), 2u);
  EXPECT_EQ(r.Events[0].Time, 102 * 64);
  EXPECT_EQ(r.Events[0].TaskInfo.Type, "");  // string 0 is the empty text
  EXPECT_EQ(r.Events[1].Time, 105 * 64);
}

// Thread 1 has events at 100 and 130, thread 2 at 110 and 115, so only a merge gives the wanted
// order. Generation 2 puts its strings and frequency after its events, and its ID 1 means "second"
// where generation 1 has "first", so each generation needs its own table, complete before
// decoding.
TEST(ReaderTest, MergesThreadsByTimeAndReadsGenerationsInTurn) {
  BatchBody m1, m2, later;
  m1.Event(EvUserTaskBegin, {0, 1, 0, 1, 0}).Event(EvUserTaskEnd, {30, 1, 0});
  m2.Event(EvUserTaskBegin, {0, 2, 1, 1, 0}).Event(EvUserLog, {5, 2, 1, 1, 0});
  later.Event(EvUserLog, {0, 1, 1, 2, 0});
  TraceWriter w;
  w.Frequency(1, 1000000000)
      .Strings(1, {{1, "first"}})
      .Batch(1, 1, 100, m1)
      .Batch(1, 2, 110, m2)
      .Batch(2, 1, 500, later)
      .Strings(2, {{1, "second"}, {2, "message"}})
      .Frequency(2, 1000000000);
  ReadAll r = Read(w.Bytes());
  ASSERT_EQ(r.Err, nullptr) << r.Err->Text();
  std::vector<std::pair<std::int64_t, EventKind>> got;
  for (const Event& e : r.Events) got.emplace_back(e.Time, e.Kind);
  std::vector<std::pair<std::int64_t, EventKind>> want = {{100, EventKind::TaskBegin},
                                                          {110, EventKind::TaskBegin},
                                                          {115, EventKind::Log},
                                                          {130, EventKind::TaskEnd},
                                                          {500, EventKind::Log}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(r.Events[1].TaskInfo.Parent, 1u);
  EXPECT_EQ(r.Events[4].LogInfo.Category, "second");
  EXPECT_EQ(r.Events[4].LogInfo.Message, "message");
}

TEST(ReaderTest, AcceptsOnlyTheHeaderOfGo122) {
  // The explicit length 16 keeps the zero bytes, which would otherwise end the literal. In
  // "trace!" a padding byte is not zero, and the last two headers are shorter than 16 bytes.
  struct Case {
    std::string header;
    std::string err;
  } cases[] = {
      {std::string("go 1.23 trace\0\0\0", 16), "unknown or unsupported trace version go 1.23"},
      {std::string("go 1.21 trace\0\0\0", 16), "unknown or unsupported trace version go 1.21"},
      {std::string("go 1.22 trace!\0\0", 16), "bad file format: not a Go execution trace?"},
      {"go 1.22 tr", "bad file format: not a Go execution trace?"},
      {"", "bad file format: not a Go execution trace?"},
  };
  for (const Case& c : cases) {
    ReadAll r = Read(c.header);
    ASSERT_NE(r.Err, nullptr) << c.header;
    EXPECT_TRUE(r.HeaderRefused);
    EXPECT_EQ(r.Err->Text(), c.err);
  }
  // A header with no batch after it is a trace without events, not an error.
  ReadAll empty = Read(TraceWriter().Bytes());
  EXPECT_EQ(empty.Err, nullptr);
  EXPECT_TRUE(empty.Events.empty());
}

TEST(ReaderTest, RefusesMalformedBatchesWithoutCrashing) {
  auto withEvents = [](const BatchBody& body) {
    TraceWriter w;
    w.Frequency(1, 1000000000).Batch(1, 0, 0, body);
    return w.Bytes();
  };
  const std::string good = TaskWithRegionAndLog().Bytes();
  const std::string header = TraceWriter().Bytes();
  auto bytes = [](std::initializer_list<int> b) { return std::string(b.begin(), b.end()); };
  // Type, generation, thread and time, then a size one above the limit. No body is needed, since
  // ReadBatch refuses the size before it reads on.
  std::string tooLarge = header + bytes({1, 1, 0, 0});
  testing::PutUvarint(tooLarge, kMaxBatchSize + 1);
  std::string longString(kMaxStringSize + 1, 'x');
  // In "cut batch" 39 - 3 = 36 body bytes are left. "cut delta" is type 16 followed by a varint
  // byte that announces another one. In "time overflow" the first delta, 2^63 - 1, is already over
  // the bound in Clock::Mul, so the addition is not reached.
  struct Case {
    std::string name;
    std::string bytes;
    std::string err;
  } cases[] = {
      {"cut batch", good.substr(0, good.size() - 3), "failed to read full batch: read 36 but wanted 39"},
      {"cut batch head", header + bytes({1, 1, 0}), "error reading batch timestamp: EOF"},
      {"cut value in head", header + bytes({1, 1, 0, 0x80}), "error reading batch timestamp: unexpected EOF"},
      {"no batch", header + bytes({7}), "expected batch event, got event type 7"},
      {"batch too large", tooLarge, "invalid batch size 65537, maximum is 65536"},
      {"no frequency", TraceWriter().Strings(1, {{1, "a"}}).Bytes(), "no frequency event found"},
      {"zero frequency", TraceWriter().Frequency(1, 0).Bytes(), "invalid frequency 0"},
      {"two frequencies", TraceWriter().Frequency(1, 1).Frequency(1, 1).Bytes(), "found multiple frequency events"},
      {"generation zero", TraceWriter().Frequency(0, 1).Bytes(), "invalid generation number 0"},
      {"generations out of order", TraceWriter().Frequency(2, 1).Frequency(1, 1).Bytes(), "generations out of order"},
      {"generation skipped", TraceWriter().Frequency(1, 1).Frequency(3, 1).Bytes(), "generations out of order"},
      {"duplicate string", TraceWriter().Strings(1, {{1, "a"}, {1, "b"}}).Frequency(1, 1).Bytes(),
       "multiple strings with the same ID: id=1"},
      {"string too long", TraceWriter().Strings(1, {{1, longString}}).Bytes(), "invalid string size 1025, max is 1024"},
      {"stack too deep", TraceWriter().Stacks(1, 1, 129).Bytes(), "invalid stack size 129, maximum is 128"},
      {"unknown string", withEvents(BatchBody().Event(EvUserTaskBegin, {0, 1, 0, 9, 0})),
       "invalid string ID 9 for UserTaskBegin event"},
      {"unknown log string", withEvents(BatchBody().Event(EvUserLog, {0, 1, 8, 0, 0})),
       "invalid string ID 8 for UserLog event"},
      {"unknown event type", withEvents(BatchBody().Event(45, {0})), "found invalid event type: 45"},
      {"structural event", withEvents(BatchBody().Event(EvString, {0})), "found event without a timestamp: type=5"},
      {"cut event", withEvents(BatchBody().Event(EvGoStart, {0, 1})), "found invalid uvarint"},
      {"cut delta", withEvents(BatchBody().Raw("\x10\x80")), "found invalid uvarint for timestamp"},
      {"time overflow", withEvents(BatchBody().Event(EvHeapAlloc, {~0ull >> 1, 0}).Event(EvHeapAlloc, {~0ull >> 1, 0})),
       "event timestamp out of range"},
  };
  for (const Case& c : cases) {
    ReadAll r = Read(c.bytes);
    ASSERT_NE(r.Err, nullptr) << c.name;
    // The header is valid in each case, so the error has to come from ReadEvent.
    EXPECT_FALSE(r.HeaderRefused) << c.name;
    EXPECT_EQ(r.Err->Text(), c.err) << c.name;
  }
}

TEST(ReaderTest, SurvivesEveryCutAndEveryChangedByteOfATrace) {
  const std::string good = TaskWithRegionAndLog().Bytes();
  for (std::size_t n = 0; n < good.size(); ++n) {
    ReadAll r = Read(good.substr(0, n));
    // A cut at a batch's end reads as a trace of fewer batches, anywhere else it fails.
    if (!r.Err) EXPECT_LE(r.Events.size(), 8u) << n;
  }
  std::size_t refused = 0;
  for (std::size_t at = 16; at < good.size(); ++at) {
    // 0x7f is the largest one-byte varint, while 0x80 and 0xff announce a further byte and so can
    // shift the meaning of what follows.
    for (unsigned char b : {0x00, 0x01, 0x7f, 0x80, 0xff}) {
      std::string changed = good;
      changed[at] = static_cast<char>(b);
      if (Read(changed).Err) ++refused;
    }
  }
  // Not every change can be refused: another thread number, for example, still makes a valid
  // trace. Beyond this count, the loop shows that Read returns for each changed input.
  EXPECT_GT(refused, 0u);
}

}  // namespace
}  // namespace kelvatrix::trace::v2
