/*
 * Merges the per-processor event lists into one list of indexes, with a separate rule for each of
 * the two trace generations. order1007 lets the head of a list compete once its goroutine has the
 * status and sequence number that stateTransition demands, and merges the earliest competitor by
 * time. Applying that event updates the shared GoroutineStates, which can release lists that were
 * held back. System-call exits are retimed after the merged order has passed the time check, so
 * ResortMoved starts from a sorted list. order1005 needs no such state: it sorts by sequence
 * number and then checks the times.
 */
#include "trace/internal/order.h"

#include <algorithm>
#include <unordered_map>

#include "fmt/errorf.h"
#include "trace/internal/parse.h"

namespace kelvatrix::trace::internal {

namespace {

enum gStatus : std::uint8_t { gDead = 0, gRunnable = 1, gRunning = 2, gWaiting = 3 };

struct gState {
  std::uint64_t seq = 0;
  gStatus status = gDead;
};

// These markers share values in pairs without clashing: `unordered` and `garbage` stand in the
// goroutine field, `noseq` and `seqinc` in the sequence fields.
constexpr std::uint64_t unordered = ~std::uint64_t{0};
constexpr std::uint64_t garbage = ~std::uint64_t{0} - 1;
constexpr std::uint64_t noseq = ~std::uint64_t{0};
constexpr std::uint64_t seqinc = ~std::uint64_t{0} - 1;

struct Transition {
  std::uint64_t g = unordered;
  gState init;
  gState next;
};

// Gives the state an event needs and the state it leaves behind. With numbers: a create takes
// goroutine 7 from {0, dead} to {1, runnable}, a start carrying 1 takes it to {2, running}, a
// block leaves the number at 2, and an unblock carrying 2 makes it {3, runnable}.
Transition stateTransition(const Event& ev) {
  switch (ev.Type) {
    case EvGoCreate:
      return {ev.Args[0], {0, gDead}, {1, gRunnable}};
    case EvGoWaiting:
    case EvGoInSyscall:
      return {ev.G, {1, gRunnable}, {2, gWaiting}};
    case EvGoStart:
    case EvGoStartLabel:
      return {ev.G, {ev.Args[1], gRunnable}, {ev.Args[1] + 1, gRunning}};
    case EvGoStartLocal:
      // Written on the processor that made the goroutine runnable, so that event
      // is merged already; the sequence number is only counted on.
      return {ev.G, {noseq, gRunnable}, {seqinc, gRunning}};
    case EvGoBlock:
    case EvGoBlockSend:
    case EvGoBlockRecv:
    case EvGoBlockSelect:
    case EvGoBlockSync:
    case EvGoBlockCond:
    case EvGoBlockNet:
    case EvGoSleep:
    case EvGoSysBlock:
    case EvGoBlockGC:
      return {ev.G, {noseq, gRunning}, {noseq, gWaiting}};
    case EvGoSched:
    case EvGoPreempt:
      return {ev.G, {noseq, gRunning}, {noseq, gRunnable}};
    case EvGoUnblock:
    case EvGoSysExit:
      return {ev.Args[0], {ev.Args[1], gWaiting}, {ev.Args[1] + 1, gRunnable}};
    case EvGoUnblockLocal:
    case EvGoSysExitLocal:
      return {ev.Args[0], {noseq, gWaiting}, {seqinc, gRunnable}};
    // Collections are chained through one pseudo-goroutine whose status stays dead: the start
    // numbered 0 must come first and raises the number to 1, which the next start must carry.
    case EvGCStart:
      return {garbage, {ev.Args[0], gDead}, {ev.Args[0] + 1, gDead}};
    default:
      return {};
  }
}

bool transitionReady(std::uint64_t g, gState curr, gState init) {
  return g == unordered ||
         ((init.seq == noseq || init.seq == curr.seq) && init.status == curr.status);
}

class GoroutineStates {
 public:
  // An unseen goroutine reads as {0, gDead}, just what EvGoCreate requires; the lookup inserts
  // nothing.
  gState Get(std::uint64_t g) const {
    auto it = states_.find(g);
    return it == states_.end() ? gState{} : it->second;
  }
  // False when the goroutine is no longer in the required state.
  bool Apply(const Transition& t) {
    if (t.g == unordered) return true;
    gState& curr = states_[t.g];
    // Checked again although the event was ready when chosen: another event for the same goroutine
    // may have been merged while it sat in the frontier.
    if (!transitionReady(t.g, curr, t.init)) return false;
    gState next = t.next;
    // Relative numbers are resolved against the current state: from 2, `noseq` stays at 2 and
    // `seqinc` gives 3.
    if (next.seq == noseq) {
      next.seq = curr.seq;
    } else if (next.seq == seqinc) {
      next.seq = curr.seq + 1;
    }
    curr = next;
    return true;
  }

 private:
  std::unordered_map<std::uint64_t, gState> states_;
};

struct eventBatch {
  const EventIndexes* events = nullptr;
  // Position of the next event to look at; it moves on when an event enters the frontier, not when
  // that event is merged.
  std::size_t head = 0;
  // Set while one of this list's events is in the frontier, which keeps the list's own order.
  bool selected = false;
  // The head was found not ready and nothing it waits for has moved since.
  bool waiting = false;
  std::uint64_t waitsFor = 0;

  bool Empty() const { return head >= events->size(); }
};

struct orderEvent {
  std::uint32_t ev;
  std::size_t batch;
  // Kept from before a "Local" type is rewritten: worked out again from the plain type, it would
  // demand the sequence number in Args[1].
  Transition t;
};

bool SortedByTime(const std::vector<Event>& events, const EventIndexes& order) {
  for (std::size_t i = 1; i < order.size(); ++i) {
    if (events[order[i]].Ts < events[order[i - 1]].Ts) return false;
  }
  return true;
}

void StableSortByTime(const std::vector<Event>& events, EventIndexes& order) {
  if (SortedByTime(events, order)) return;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return events[a].Ts < events[b].Ts; });
}

// Gives system-call exits the time the exit happened rather than the time it was
// written; the exit must follow the goroutine's last blocking system call. Marks
// the positions in `order` whose time changed.
Error SetSysExitTimes(std::vector<Event>& events, const EventIndexes& order,
                      std::vector<std::size_t>& moved) {
  std::unordered_map<std::uint64_t, std::int64_t> lastSysBlock;
  for (std::size_t pos = 0; pos < order.size(); ++pos) {
    Event& ev = events[order[pos]];
    switch (ev.Type) {
      case EvGoSysBlock:
      case EvGoInSyscall:
        lastSysBlock[ev.G] = ev.Ts;
        break;
      case EvGoSysExit: {
        const auto ts = static_cast<std::int64_t>(ev.Args[2]);
        if (ts == 0) break;
        auto it = lastSysBlock.find(ev.G);
        const std::int64_t block = it == lastSysBlock.end() ? 0 : it->second;
        if (block == 0) return NewError("stray syscall exit");
        if (ts < block) return ErrTimeOrder;
        if (ev.Ts != ts) moved.push_back(pos);
        ev.Ts = ts;
        break;
      }
      default:
        break;
    }
  }
  return nullptr;
}

// The stable sort by time of a list that was sorted before the events at the
// positions `moved` got later times: the others are still in order, so the moved
// ones are sorted alone and merged back, ties going to the earlier position.
void ResortMoved(const std::vector<Event>& events, EventIndexes& order,
                 std::vector<std::size_t>& moved) {
  if (moved.empty()) return;
  auto ts = [&](std::size_t pos) { return events[order[pos]].Ts; };
  std::stable_sort(moved.begin(), moved.end(),
                   [&](std::size_t a, std::size_t b) { return ts(a) < ts(b); });
  std::vector<bool> isMoved(order.size());
  for (std::size_t pos : moved) isMoved[pos] = true;
  EventIndexes out;
  out.reserve(order.size());
  std::size_t next = 0;  // into moved
  // With times 10, 20, 40, 50, 45 and position 3 moved, the 50 is held back at 45 and appended by
  // the last loop.
  for (std::size_t pos = 0; pos < order.size(); ++pos) {
    if (isMoved[pos]) continue;
    while (next < moved.size() && (ts(moved[next]) < ts(pos) ||
                                   (ts(moved[next]) == ts(pos) && moved[next] < pos))) {
      out.push_back(order[moved[next++]]);
    }
    out.push_back(order[pos]);
  }
  while (next < moved.size()) out.push_back(order[moved[next++]]);
  order.swap(out);
}

}  // namespace

// On an error the returned order is empty, but event types and times in `b` may already have
// changed.
OrderResult order1007(Batches& b) {
  std::vector<Event>& events = b.events;
  auto profile = b.byP.find(ProfileP);
  // Samples are filed in the order they were read, not by their own time, and the merge looks only
  // at list heads.
  if (profile != b.byP.end()) StableSortByTime(events, profile->second);

  std::vector<eventBatch> batches;
  std::size_t pending = 0;
  for (auto& [p, list] : b.byP) {
    if (list.empty()) continue;
    pending += list.size();
    batches.push_back(eventBatch{&list});
  }
  OrderResult res;
  res.order.reserve(pending);
  GoroutineStates gs;
  std::vector<orderEvent> frontier;
  frontier.reserve(batches.size());
  // Each round merges one event, so `pending` counts the events not yet merged, including those in
  // the frontier.
  for (; pending != 0; --pending) {
    for (std::size_t i = 0; i < batches.size(); ++i) {
      eventBatch& batch = batches[i];
      if (batch.selected || batch.waiting || batch.Empty()) continue;
      const std::uint32_t index = (*batch.events)[batch.head];
      Event& ev = events[index];
      Transition t = stateTransition(ev);
      if (!transitionReady(t.g, gs.Get(t.g), t.init)) {
        batch.waiting = true;
        batch.waitsFor = t.g;
        continue;
      }
      frontier.push_back(orderEvent{index, i, t});
      ++batch.head;
      batch.selected = true;
      // The "Local" types only serve the ordering.
      switch (ev.Type) {
        case EvGoStartLocal:
          ev.Type = EvGoStart;
          break;
        case EvGoUnblockLocal:
          ev.Type = EvGoUnblock;
          break;
        case EvGoSysExitLocal:
          ev.Type = EvGoSysExit;
          break;
        default:
          break;
      }
    }
    // Events remain, but each list left is waiting for a state that no candidate can bring about.
    if (frontier.empty()) return {{}, NewError("no consistent ordering of events possible")};
    std::size_t first = 0;
    for (std::size_t i = 1; i < frontier.size(); ++i) {
      if (events[frontier[i].ev].Ts < events[frontier[first].ev].Ts) first = i;
    }
    const orderEvent f = frontier[first];
    frontier[first] = frontier.back();
    frontier.pop_back();
    res.order.push_back(f.ev);
    if (!gs.Apply(f.t)) return {{}, NewError("event sequences are broken")};
    batches[f.batch].selected = false;
    if (f.t.g != unordered) {
      // Only lists stuck on this goroutine are tested again; its new state cannot help the others.
      for (eventBatch& batch : batches) {
        if (batch.waiting && batch.waitsFor == f.t.g) batch.waiting = false;
      }
    }
  }

  // Must come before the retiming, which can push an exit past later events; ResortMoved also
  // relies on this order.
  if (!SortedByTime(events, res.order)) return {{}, ErrTimeOrder};
  std::vector<std::size_t> moved;
  if (Error err = SetSysExitTimes(events, res.order, moved)) return {{}, err};
  ResortMoved(events, res.order, moved);
  return res;
}

OrderResult order1005(Batches& b) {
  std::vector<Event>& events = b.events;
  OrderResult res;
  res.order.reserve(events.size());
  for (const auto& [p, list] : b.byP) res.order.insert(res.order.end(), list.begin(), list.end());
  for (std::uint32_t i : res.order) {
    Event& ev = events[i];
    if (ev.Type == EvGoSysExit) {
      // The exit is written once the thread has a processor again: its own sequence
      // number and time stand in its arguments.
      ev.seq = static_cast<std::int64_t>(ev.Args[1]);
      if (ev.Args[2] != 0) ev.Ts = static_cast<std::int64_t>(ev.Args[2]);
    }
  }
  std::stable_sort(res.order.begin(), res.order.end(),
                   [&](std::uint32_t a, std::uint32_t c) { return events[a].seq < events[c].seq; });
  if (!SortedByTime(events, res.order)) return {{}, ErrTimeOrder};
  return res;
}

}  // namespace kelvatrix::trace::internal
