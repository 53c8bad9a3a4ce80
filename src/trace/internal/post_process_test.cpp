/*
 * Feeds hand-built event lists to the consistency walk and compares the text of the first error,
 * or "ok" when there is none, with the text each case expects. Cases chain calls that append
 * events to a `Trace`, and `Check` then runs the walk over that same list. The walk edits the list
 * in place, so the last test runs `Check` first and then looks at the events to see which ones
 * changed processor. Offsets and times follow from an event's place in the chain, which is how the
 * expected texts can name them.
 */
#include "trace/internal/post_process.h"

namespace kelvatrix::trace::internal {
namespace {

// A merged event list built by hand: the i-th event has offset i+1 and time 10(i+1).
struct Trace {
  std::vector<Event> events;
  // The offset comes from the list's size before the push, so the third call yields offset 3 and
  // time 30. Putting an event into the middle of a case therefore shifts the offset and time of
  // all later ones, and the expected text has to move with them. The returned reference is what
  // lets calls be chained.
  Trace& Add(std::uint8_t type, std::int64_t p, std::uint64_t g,
             std::array<std::uint64_t, 3> args = {}, std::vector<std::string> sargs = {}) {
    Event ev;
    ev.Off = static_cast<std::int64_t>(events.size()) + 1;
    ev.Ts = ev.Off * 10;
    ev.Type = type;
    ev.P = p;
    ev.G = g;
    ev.Args = args;
    ev.SArgs = std::move(sargs);
    events.push_back(std::move(ev));
    return *this;
  }
  // Processor p started and goroutine g created by goroutine 0 and running on it.
  Trace& Running(std::int64_t p, std::uint64_t g) {
    // Appends three events, so in a case that opens with this call the next event has offset 4 and
    // time 40. Goroutine 0 does the creating because g cannot be the actor of an event before it
    // exists; from the start event on, g is both the acting goroutine and the argument.
    return Add(EvProcStart, p, 0).Add(EvGoCreate, p, 0, {g}).Add(EvGoStart, p, g, {g});
  }
  // Not const, because the walk rewrites processors in `events`; a second call on the same trace
  // would start from the already moved events. An empty error becomes "ok", so a case compares one
  // string whether it passes or fails.
  std::string Check(int ver = 1019) {
    Error err = postProcessTrace(ver, events);
    return err ? err->Text() : "ok";
  }
};

// `ver` comes last so that a case may leave it out and get 1019; the cases that pass 1009 exercise
// the rules before 1.10. The chained calls return a reference to a temporary `Trace`, which is
// copied into `trace` before the full expression ends, so no case refers to a dead object.
struct WalkCase {
  std::string name;
  Trace trace;
  std::string want;
  int ver = 1019;
};

TEST(PostProcessTest, FindsTheFirstContradiction) {
  // Shared by cases where start and end must carry the same name. In "region end of another task"
  // it keeps the names equal, so the differing task ids 1 and 2 are the only cause of the error.
  const std::vector<std::string> region = {"r"};
  // Several cases come in pairs that pin down a rule's scope. Two stop-the-world starts on
  // processors 0 and 1 clash under 1019 but pass under 1009, where the phase is kept per
  // processor. Mark assists follow the goroutine: goroutine 3 starts on processor 0, ends on 1,
  // and only the second open start, event 4, is refused. A lone end is an error for collections,
  // stop-the-world and sweeps, but passes for mark assists, tasks and regions. An unpark by
  // goroutine 5, running on processor 0, is refused from processor 1 yet accepted from `TimerP`.
  std::vector<WalkCase> cases = {
      {"stop first", Trace().Add(EvProcStop, 0, 0),
       "p 0 is not running before stop (offset 1, time 10)"},
      {"start twice", Trace().Add(EvProcStart, 0, 0).Add(EvProcStart, 0, 0),
       "p 0 is running before start (offset 2, time 20)"},
      {"stop with a goroutine", Trace().Running(1, 5).Add(EvProcStop, 1, 0),
       "p 1 is running a goroutine 5 during stop (offset 4, time 40)"},
      {"create then start", Trace().Running(0, 5), "ok"},
      {"started twice", Trace().Running(0, 5).Add(EvProcStart, 1, 0).Add(EvGoStart, 1, 5, {5}),
       "g 5 is not runnable before start (offset 5, time 50)"},
      {"start on a busy processor",
       Trace().Running(0, 5).Add(EvGoCreate, 0, 5, {6}).Add(EvGoStart, 0, 6, {6}),
       "p 0 is already running g 5 while start g 6 (offset 5, time 50)"},
      {"created twice", Trace().Running(0, 5).Add(EvGoCreate, 0, 5, {5}),
       "g 5 already exists (offset 4, time 40)"},
      {"created after it was seen", Trace().Add(EvHeapAlloc, 0, 8).Add(EvGoCreate, 0, 0, {8}),
       "g 8 already exists (offset 2, time 20)"},
      {"block while not running", Trace().Add(EvGoBlock, 0, 4),
       "g 4 is not running while GoBlock (offset 1, time 10)"},
      {"end on another processor", Trace().Running(0, 5).Add(EvGoEnd, 1, 5),
       "p 1 is not running g 5 while GoEnd (offset 4, time 40)"},
      {"goroutine 0 ends", Trace().Add(EvGoEnd, 0, 0), "g 0 did GoEnd (offset 1, time 10)"},
      {"goroutine 0 creates", Trace().Add(EvGoCreate, 0, 0, {1}), "ok"},
      {"system call of goroutine 0", Trace().Add(EvGoSysCall, 0, 0),
       "g 0 did GoSysCall (offset 1, time 10)"},
      {"unpark by a goroutine not running", Trace().Add(EvGoUnblock, 0, 3, {4}),
       "g 3 is not running while unpark (offset 1, time 10)"},
      {"unpark from another processor", Trace().Running(0, 5).Add(EvGoUnblock, 1, 5, {4}),
       "p 1 is not running g 5 while unpark (offset 4, time 40)"},
      {"unpark of a goroutine not waiting", Trace().Running(0, 5).Add(EvGoUnblock, 0, 5, {4}),
       "g 4 is not waiting before unpark (offset 4, time 40)"},
      {"timer unparks without a processor",
       Trace().Running(0, 5).Add(EvGoCreate, 0, 5, {6}).Add(EvGoWaiting, 0, 6, {6})
           .Add(EvGoUnblock, TimerP, 5, {6}),
       "ok"},
      {"system call exit while running", Trace().Running(0, 5).Add(EvGoSysExit, SyscallP, 5, {5}),
       "g 5 is not waiting during syscall exit (offset 4, time 40)"},
      {"system call round trip",
       Trace().Running(0, 5).Add(EvGoSysCall, 0, 5).Add(EvGoSysBlock, 0, 5)
           .Add(EvGoSysExit, SyscallP, 5, {5}).Add(EvGoStart, 0, 5, {5}),
       "ok"},
      {"waiting while running", Trace().Running(0, 5).Add(EvGoWaiting, 0, 5, {5}),
       "g 5 is not runnable before EvGoWaiting (offset 4, time 40)"},
      {"in system call unknown", Trace().Add(EvGoInSyscall, 0, 7, {7}),
       "g 7 is not runnable before EvGoInSyscall (offset 1, time 10)"},
      {"two collections", Trace().Add(EvGCStart, 0, 0).Add(EvGCStart, 1, 0),
       "previous GC is not ended before a new one (offset 2, time 20)"},
      {"collection end alone", Trace().Add(EvGCDone, 0, 0), "bogus GC end (offset 1, time 10)"},
      {"global STW from 1.10", Trace().Add(EvSTWStart, 0, 0).Add(EvSTWStart, 1, 0),
       "previous STW is not ended before a new one (offset 2, time 20)"},
      {"STW per processor before 1.10", Trace().Add(EvSTWStart, 0, 0).Add(EvSTWStart, 1, 0), "ok",
       1009},
      {"STW twice on one processor before 1.10",
       Trace().Add(EvSTWStart, 0, 0).Add(EvSTWStart, 0, 0),
       "previous STW is not ended before a new one (offset 2, time 20)", 1009},
      {"STW end on another processor before 1.10",
       Trace().Add(EvSTWStart, 0, 0).Add(EvSTWDone, 1, 0), "bogus STW end (offset 2, time 20)",
       1009},
      {"STW end alone", Trace().Add(EvSTWDone, 0, 0), "bogus STW end (offset 1, time 10)"},
      {"sweeps per processor",
       Trace().Add(EvGCSweepStart, 0, 0).Add(EvGCSweepStart, 1, 0).Add(EvGCSweepDone, 1, 0)
           .Add(EvGCSweepStart, 0, 0),
       "previous sweeping is not ended before a new one (offset 4, time 40)"},
      {"sweep end alone", Trace().Add(EvGCSweepDone, 2, 0),
       "bogus sweeping end (offset 1, time 10)"},
      {"mark assist done alone", Trace().Add(EvGCMarkAssistDone, 0, 3), "ok"},
      {"two mark assists",
       Trace().Add(EvGCMarkAssistStart, 0, 3).Add(EvGCMarkAssistDone, 1, 3)
           .Add(EvGCMarkAssistStart, 0, 3).Add(EvGCMarkAssistStart, 1, 3),
       "previous mark assist is not ended before a new one (offset 4, time 40)"},
      {"task id reused",
       Trace().Add(EvUserTaskCreate, 0, 1, {3, 0, 1}, {"a"})
           .Add(EvUserTaskCreate, 1, 2, {3, 0, 1}, {"b \"x\""}),
       "task id conflicts (id:3), \"20 UserTaskCreate p=1 g=2 off=2 taskid=3 pid=0 typeid=1 "
       "name=b \\\"x\\\"\" vs \"10 UserTaskCreate p=0 g=1 off=1 taskid=3 pid=0 typeid=1 name=a\""},
      {"task id after its end",
       Trace().Add(EvUserTaskCreate, 0, 1, {3}, {"a"}).Add(EvUserTaskEnd, 0, 1, {3})
           .Add(EvUserTaskEnd, 0, 1, {3}).Add(EvUserTaskCreate, 0, 1, {3}, {"a"}),
       "ok"},
      {"region end of another name",
       Trace().Add(EvUserRegion, 0, 1, {1, 0}, {"outer"}).Add(EvUserRegion, 0, 1, {1, 0}, {"in"})
           .Add(EvUserRegion, 0, 1, {1, 1}, {"outer"}),
       "misuse of region in goroutine 1: span end \"30 UserRegion p=0 g=1 off=3 taskid=1 mode=1 "
       "typeid=0 name=outer\" when the inner-most active span start event is \"20 UserRegion p=0 "
       "g=1 off=2 taskid=1 mode=0 typeid=0 name=in\""},
      {"region end of another task",
       Trace().Add(EvUserRegion, 0, 1, {1, 0}, region).Add(EvUserRegion, 0, 1, {2, 1}, region),
       "misuse of region in goroutine 1: span end \"20 UserRegion p=0 g=1 off=2 taskid=2 mode=1 "
       "typeid=0 name=r\" when the inner-most active span start event is \"10 UserRegion p=0 g=1 "
       "off=1 taskid=1 mode=0 typeid=0 name=r\""},
      {"region end alone", Trace().Add(EvUserRegion, 0, 1, {1, 1}, region), "ok"},
      {"regions nest per goroutine",
       Trace().Add(EvUserRegion, 0, 1, {1, 0}, region).Add(EvUserRegion, 0, 2, {1, 0}, {"s"})
           .Add(EvUserRegion, 0, 1, {1, 1}, region).Add(EvUserRegion, 0, 2, {1, 1}, {"s"}),
       "ok"},
      {"region mode 2", Trace().Add(EvUserRegion, 0, 1, {1, 2}, {"r\n"}),
       "invalid user region mode: \"10 UserRegion p=0 g=1 off=1 taskid=1 mode=2 typeid=0 "
       "name=r\\n\""},
      {"goroutine end drops its regions",
       Trace().Running(0, 5).Add(EvUserRegion, 0, 5, {1, 0}, {"a"}).Add(EvGoEnd, 0, 5)
           .Add(EvGoCreate, 0, 0, {6}),
       "ok"},
  };
  // The loop variable is a non-const reference because `Check` changes the trace. `EXPECT_EQ` lets
  // the remaining cases run after a failure, and the case name tells which one it was.
  for (auto& c : cases) EXPECT_EQ(c.trace.Check(c.ver), c.want) << c.name;
}

TEST(PostProcessTest, AnEndedGoroutineOpensNoRegionEnd) {
  // After its end, goroutine 5's old region is gone: a mismatching end passes.
  Trace t;
  // The end names "b" while the region opened was "a". With equal names the walk would accept the
  // end whether or not the old region was still open, so the mismatch is what gives the test its
  // force.
  t.Running(0, 5)
      .Add(EvUserRegion, 0, 5, {1, 0}, {"a"})
      .Add(EvGoEnd, 0, 5)
      .Add(EvUserRegion, 0, 5, {1, 1}, {"b"});
  EXPECT_EQ(t.Check(), "ok");
}

TEST(PostProcessTest, MovesCollectionsAndNetworkWakeupsToTheirFakeProcessors) {
  Trace t;
  // Goroutine 5 stays running on processor 0 throughout, which entitles it to create and unblock
  // the others. Goroutine 6 has to block before 7 can start, since both use processor 1. `Running`
  // fills indexes 0 to 2, which puts the collection start at 9, the two unblocks at 10 and 11, and
  // the collection end at 12.
  t.Running(0, 5)
      .Add(EvGoCreate, 0, 5, {6})
      .Add(EvGoCreate, 0, 5, {7})
      .Add(EvGoStart, 1, 6, {6})
      .Add(EvGoBlockNet, 1, 6)
      .Add(EvGoStart, 1, 7, {7})
      .Add(EvGoBlockRecv, 1, 7)
      .Add(EvGCStart, 0, 0)
      .Add(EvGoUnblock, 0, 5, {6})
      .Add(EvGoUnblock, 0, 5, {7})
      .Add(EvGCDone, 0, 0);
  ASSERT_EQ(t.Check(), "ok");
  EXPECT_EQ(t.events[9].P, GCP);
  // The two unblocks differ only in how their target came to wait: 6 blocked on the network and
  // its wakeup moves, while 7 blocked on a receive and its wakeup stays on processor 0.
  EXPECT_EQ(t.events[10].P, NetpollP);
  EXPECT_EQ(t.events[11].P, 0);
  // Only the start of a collection moves; its end keeps the processor it was recorded on.
  EXPECT_EQ(t.events[12].P, 0);
}

}  // namespace
}  // namespace kelvatrix::trace::internal
