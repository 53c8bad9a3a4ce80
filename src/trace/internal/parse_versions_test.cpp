// One small program's life written in the record layout of each trace version.

#include "trace/internal/trace_builder_test.h"

namespace kelvatrix::trace::internal {
namespace {

using testing::EventLines;
using testing::ParseBytes;
using testing::TraceBuilder;

// Processor 0 runs goroutine 1 through a collection with its phases, a system call,
// a block and (from 1.11) a user task; each record one tick after the last.
std::string Trace(int ver) {
  const bool v15 = ver < 1007;
  TraceBuilder b(ver);
  // Before 1.7 every event starts with a sequence delta.
  auto ev = [&](std::uint8_t type, std::vector<std::uint64_t> values) {
    values.insert(values.begin(), 1);  // time delta
    if (v15) values.insert(values.begin(), 1);
    b.Record(type, values);
  };
  if (v15) {
    b.Record(EvFrequency, {1000000000, 0}).Record(EvBatch, {0, 0, 100});
  } else {
    b.String(1, "job").Frequency(1000000000).Batch(0, 100);
  }
  ev(EvProcStart, {7});
  ev(EvGoCreate, {1, 0, 0});
  if (v15) {
    ev(EvGoStart, {1});
  } else {
    ev(EvGoStart, {1, 1});
  }
  v15 ? ev(EvGCStart, {0}) : ev(EvGCStart, {0, 0});
  ver >= 1010 ? ev(EvSTWStart, {1}) : ev(EvSTWStart, {});
  ev(EvSTWDone, {});
  ev(EvGCSweepStart, {0});
  ver >= 1009 ? ev(EvGCSweepDone, {5, 6}) : ev(EvGCSweepDone, {});
  ev(EvGCDone, {});
  if (ver >= 1009) {
    ev(EvGCMarkAssistStart, {0});
    ev(EvGCMarkAssistDone, {});
  }
  if (ver >= 1011) {
    ev(EvUserTaskCreate, {1, 0, 1, 0});
    ev(EvUserTaskEnd, {1, 0});
  }
  ev(EvGoSysCall, {0});
  ev(EvGoSysBlock, {});
  if (v15) {
    // The exit's own sequence number and time stand in its arguments.
    b.Record(EvGoSysExit, {1, 1, 1, 12, 0});
    ev(EvGoStart, {1});
  } else {
    ev(EvGoSysExit, {1, 2, 0});
    ev(EvGoStartLocal, {1});
  }
  ev(EvGoEnd, {});
  ev(EvProcStop, {});
  return b.Bytes();
}

// The events of every version from 1.7 on, without offsets.
std::string Lines(const std::vector<Event>& events) {
  std::string out;
  for (Event ev : events) {
    ev.Off = 0;
    out += ev.String() + "\n";
  }
  return out;
}

TEST(ParseVersionsTest, EachLayoutReadsToTheSameLife) {
  const std::string collection =
      "0 ProcStart p=0 g=0 off=0 thread=7\n"
      "1 GoCreate p=0 g=0 off=0 g=1 stack=0\n"
      "2 GoStart p=0 g=1 off=0 g=1 seq=1\n"
      "3 GCStart p=1000004 g=0 off=0 seq=0\n";
  auto lines = [&](int ver) {
    const bool gc19 = ver >= 1009;
    std::string out = collection;
    out += ver >= 1010 ? "4 STWStart p=0 g=0 off=0 kindid=1 kind=sweep termination\n"
                       : "4 STWStart p=0 g=0 off=0 kindid=0 kind=mark termination\n";
    out += "5 STWDone p=0 g=0 off=0\n";
    out += "6 GCSweepStart p=0 g=1 off=0\n";
    out += gc19 ? "7 GCSweepDone p=0 g=1 off=0 swept=5 reclaimed=6\n"
                : "7 GCSweepDone p=0 g=1 off=0 swept=0 reclaimed=0\n";
    out += "8 GCDone p=0 g=0 off=0\n";
    int t = 9;
    auto at = [&](const std::string& rest) { out += std::to_string(t++) + " " + rest + "\n"; };
    if (gc19) {
      at("GCMarkAssistStart p=0 g=1 off=0");
      at("GCMarkAssistDone p=0 g=1 off=0");
    }
    if (ver >= 1011) {
      at("UserTaskCreate p=0 g=1 off=0 taskid=1 pid=0 typeid=1 name=job");
      at("UserTaskEnd p=0 g=1 off=0 taskid=1");
    }
    at("GoSysCall p=0 g=1 off=0");
    at("GoSysBlock p=0 g=1 off=0");
    at("GoSysExit p=1000003 g=1 off=0 g=1 seq=2 ts=0");
    at("GoStart p=0 g=1 off=0 g=1 seq=0");
    at("GoEnd p=0 g=1 off=0");
    at("ProcStop p=0 g=0 off=0");
    return out;
  };
  for (int ver : {1007, 1008, 1009, 1010, 1011, 1019, 1021}) {
    ParseResult r = ParseBytes(Trace(ver));
    ASSERT_FALSE(r.Err) << ver << ": " << r.Err->Text();
    std::string want = lines(ver);
    if (ver == 1021) {
      auto at = want.find("kind=sweep termination");
      want.replace(at, 22, "kind=GC mark termination");
    }
    EXPECT_EQ(Lines(r.Events), want) << ver;
  }
}

TEST(ParseVersionsTest, Version15IsCheckedThenRefused) {
  EXPECT_EQ(testing::ParseError(Trace(1005)),
            "for traces produced by go 1.6 or below, the binary argument must be provided");
  // A contradiction is found before the refusal: the processor stops twice.
  std::string bytes = Trace(1005);
  bytes += TraceBuilder(1005).Record(EvProcStop, {1, 1}).Bytes().substr(16);
  EXPECT_EQ(testing::ParseError(bytes).substr(0, 34), "p 0 is not running before stop (of");
}

}  // namespace
}  // namespace kelvatrix::trace::internal
