/*
 * Feeds short hand-made event lists to `removeFutile` and checks what survives, either as type and
 * goroutine names in order or as a bare count.
 */
#include "trace/internal/remove_futile.h"

namespace kelvatrix::trace::internal {
namespace {

// For an unblock, `g` is the goroutine that wakes and `arg0` the one being woken; `removeFutile`
// files that event under `arg0`.
Event Make(std::uint8_t type, std::uint64_t g, std::uint64_t arg0 = 0) {
  Event ev;
  ev.Type = type;
  ev.G = g;
  ev.Args[0] = arg0;
  return ev;
}

std::string Names(const std::vector<Event>& events) {
  std::string out;
  for (const Event& ev : events) {
    if (!out.empty()) out += " ";
    out += std::string(EventDescriptions[ev.Type].Name) + "/" + std::to_string(ev.G);
  }
  return out;
}

// Indexes 0, 2, 3 and 4 belong to goroutine 4's wakeup and go; 1 and 5 belong to other goroutines
// and stay.
TEST(RemoveFutileTest, DropsAFutileWakeupWithTheBlockThatEndsIt) {
  std::vector<Event> events = {Make(EvGoUnblock, 1, 4), Make(EvHeapAlloc, 1),
                               Make(EvGoStart, 4, 4),   Make(EvFutileWakeup, 4),
                               Make(EvGoBlockSync, 4),  Make(EvGoStart, 6, 6)};
  removeFutile(events);
  EXPECT_EQ(Names(events), "HeapAlloc/1 GoStart/6");
}

// These three types fall to the default case, so no block ever closes the marked sequence.
TEST(RemoveFutileTest, KeepsWakeupsThatEndOtherwise) {
  const std::uint8_t ends[] = {EvGoBlockNet, EvGoSleep, EvGoEnd};
  for (std::uint8_t end : ends) {
    std::vector<Event> events = {Make(EvGoUnblock, 1, 4), Make(EvGoStart, 4, 4),
                                 Make(EvFutileWakeup, 4), Make(end, 4)};
    removeFutile(events);
    EXPECT_EQ(events.size(), 4u) << EventDescriptions[end].Name;
  }
}

TEST(RemoveFutileTest, KeepsAWakeupWithoutFutileMark) {
  std::vector<Event> events = {Make(EvGoUnblock, 1, 4), Make(EvGoStart, 4, 4),
                               Make(EvGoPreempt, 4), Make(EvGoBlock, 4)};
  removeFutile(events);
  EXPECT_EQ(events.size(), 4u);
}

// The unblock at index 2 resets the sequence to {2}, and the start adds 3. The block at 4 then
// removes 2, 3 and itself and erases the record, so the block at 5 finds none and stays, as do 0
// and 1.
TEST(RemoveFutileTest, ANewUnblockStartsANewSequenceButKeepsTheMark) {
  // The mark from the first wakeup stays; the second unblock replaces the sequence.
  std::vector<Event> events = {Make(EvGoStart, 4, 4),   Make(EvFutileWakeup, 4),
                               Make(EvGoUnblock, 1, 4), Make(EvGoStart, 4, 4),
                               Make(EvGoBlockCond, 4),  Make(EvGoBlock, 4)};
  removeFutile(events);
  EXPECT_EQ(Names(events), "GoStart/4 FutileWakeup/4 GoBlock/4");
}

}  // namespace
}  // namespace kelvatrix::trace::internal
