/*
 * Checks both merges on small hand-built event lists. Lists collects events per processor and
 * Merge renders the result as text, so one string comparison covers the order, the rewritten types
 * and the final times, or the error. Merge changes the events it holds, so a set of lists serves
 * for one merge.
 */
#include "trace/internal/order.h"

#include "trace/internal/parse.h"

namespace kelvatrix::trace::internal {
namespace {

// Events placed on processors by hand; offsets count from 1 in the order added.
struct Lists {
  Batches b;
  Lists& Add(std::int64_t p, std::uint8_t type, std::int64_t ts, std::uint64_t g,
             std::array<std::uint64_t, 3> args = {}) {
    Event ev;
    ev.Off = static_cast<std::int64_t>(b.events.size()) + 1;
    ev.Type = type;
    ev.Ts = ts;
    ev.P = p;
    ev.G = g;
    ev.Args = args;
    // Taken before the event is appended, so the size is the event's own position.
    b.byP[p].push_back(static_cast<std::uint32_t>(b.events.size()));
    b.events.push_back(ev);
    return *this;
  }
  // The merged events as "name@ts", or the error text.
  std::string Merge(bool v15 = false) {
    OrderResult r = v15 ? order1005(b) : order1007(b);
    if (r.err) return r.err->Text();
    std::string out;
    for (std::uint32_t i : r.order) {
      if (!out.empty()) out += " ";
      out += std::string(EventDescriptions[b.events[i].Type].Name) + "@" +
             std::to_string(b.events[i].Ts);
    }
    return out;
  }
};

TEST(OrderTest, GoroutineStatesOutrankClocks) {
  // Processor 1's clock runs behind: its start comes first by time but needs the create.
  EXPECT_EQ(Lists().Add(0, EvGoCreate, 20, 0, {7}).Add(1, EvGoStart, 10, 7, {7, 1}).Merge(),
            "time stamps out of order");
  // With a start at 25 both rules agree: the start still waits until the create has brought
  // goroutine 7 to sequence 1.
  EXPECT_EQ(Lists().Add(0, EvGoCreate, 20, 0, {7}).Add(1, EvGoStart, 25, 7, {7, 1}).Merge(),
            "GoCreate@20 GoStart@25");
}

TEST(OrderTest, LocalEventsBecomePlain) {
  Lists l;
  // The local events carry no sequence numbers; each adds one to goroutine 3's count, which ends
  // at 5. HeapAlloc is a candidate from the first round but has the latest time.
  l.Add(0, EvGoCreate, 1, 0, {3})
      .Add(0, EvGoStartLocal, 2, 3, {3})
      .Add(0, EvGoBlock, 3, 3)
      .Add(0, EvGoUnblockLocal, 4, 0, {3})
      .Add(0, EvGoStartLocal, 5, 3, {3})
      .Add(0, EvGoSysBlock, 6, 3)
      .Add(0, EvGoSysExitLocal, 7, 3, {3, 0})
      .Add(1, EvHeapAlloc, 8, 0);
  EXPECT_EQ(l.Merge(),
            "GoCreate@1 GoStart@2 GoBlock@3 GoUnblock@4 GoStart@5 GoSysBlock@6 GoSysExit@7 "
            "HeapAlloc@8");
}

TEST(OrderTest, CollectionsMergeBySequence) {
  // Collection 1 must wait for collection 0 whatever the clocks say, so the first case merges 20
  // before 10 and fails the time check.
  EXPECT_EQ(Lists().Add(0, EvGCStart, 10, 0, {1}).Add(1, EvGCStart, 20, 0, {0}).Merge(),
            "time stamps out of order");
  EXPECT_EQ(Lists().Add(0, EvGCStart, 20, 0, {1}).Add(1, EvGCStart, 10, 0, {0}).Merge(),
            "GCStart@10 GCStart@20");
}

TEST(OrderTest, UnorderedEventsMergeByTime) {
  Lists l;
  l.Add(0, EvHeapAlloc, 5, 0).Add(0, EvHeapAlloc, 9, 0).Add(1, EvHeapAlloc, 7, 0).Add(2, EvProcStart, 1, 0);
  EXPECT_EQ(l.Merge(), "ProcStart@1 HeapAlloc@5 HeapAlloc@7 HeapAlloc@9");
}

TEST(OrderTest, CpuSamplesAreSortedByTheirOwnTimeFirst) {
  Lists l;
  // Unsorted, the sample at 30 would hide the one at 10, and the merge would give 20, 30, 10.
  l.Add(ProfileP, EvCPUSample, 30, 1).Add(ProfileP, EvCPUSample, 10, 1).Add(0, EvHeapAlloc, 20, 0);
  EXPECT_EQ(l.Merge(), "CPUSample@10 HeapAlloc@20 CPUSample@30");
}

// Goroutine 5 created, started and blocked in a system call on processor 0.
Lists SyscallLists() {
  Lists l;
  // The start leaves sequence 2 and the block keeps it, so an exit carrying 2 is ready.
  l.Add(0, EvGoCreate, 10, 0, {5}).Add(0, EvGoStart, 20, 5, {5, 1}).Add(0, EvGoSysBlock, 40, 5);
  return l;
}

TEST(OrderTest, SystemCallExitsTakeTheirRealTime) {
  // The third argument is the real time: 0 keeps 42, 50 moves the exit behind the allocation at
  // 45, and 30 lies before the block at 40.
  EXPECT_EQ(SyscallLists().Add(1, EvGoSysExit, 42, 5, {5, 2, 0}).Add(2, EvHeapAlloc, 45, 0).Merge(),
            "GoCreate@10 GoStart@20 GoSysBlock@40 GoSysExit@42 HeapAlloc@45");
  EXPECT_EQ(SyscallLists().Add(1, EvGoSysExit, 42, 5, {5, 2, 50}).Add(2, EvHeapAlloc, 45, 0).Merge(),
            "GoCreate@10 GoStart@20 GoSysBlock@40 HeapAlloc@45 GoSysExit@50");
  EXPECT_EQ(SyscallLists().Add(1, EvGoSysExit, 42, 5, {5, 2, 30}).Merge(), "time stamps out of order");
}

TEST(OrderTest, FailsWhenNoOrderFits) {
  // The exit's goroutine waits, but not in a system call.
  EXPECT_EQ(Lists()
                .Add(0, EvGoCreate, 10, 0, {5})
                .Add(0, EvGoWaiting, 11, 5, {5})
                .Add(1, EvGoSysExit, 20, 5, {5, 2, 50})
                .Merge(),
            "stray syscall exit");
  // Goroutine 9 is never created.
  EXPECT_EQ(Lists().Add(0, EvHeapAlloc, 1, 0).Add(1, EvGoStart, 2, 9, {9, 0}).Merge(),
            "no consistent ordering of events possible");
  // Two processors create goroutine 3: both are ready, the second no longer once the
  // first is merged.
  EXPECT_EQ(Lists().Add(0, EvGoCreate, 1, 0, {3}).Add(1, EvGoCreate, 2, 0, {3}).Merge(),
            "event sequences are broken");
}

TEST(OrderTest, Version15SortsBySequenceNumber) {
  Lists l;
  l.Add(0, EvHeapAlloc, 30, 0).Add(1, EvHeapAlloc, 10, 0).Add(1, EvGoSysExit, 5, 4, {4, 2, 20});
  // Add leaves `seq` alone, so it is set by hand; the exit takes 2 and time 20 from its arguments
  // and lands between the others.
  l.b.events[0].seq = 3;
  l.b.events[1].seq = 1;
  EXPECT_EQ(l.Merge(true), "HeapAlloc@10 GoSysExit@20 HeapAlloc@30");
  Lists late;
  late.Add(0, EvHeapAlloc, 30, 0).Add(1, EvHeapAlloc, 10, 0);
  late.b.events[0].seq = 1;
  late.b.events[1].seq = 2;
  EXPECT_EQ(late.Merge(true), "time stamps out of order");
}

}  // namespace
}  // namespace kelvatrix::trace::internal
