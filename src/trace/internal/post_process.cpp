/*
 * Replays a trace's events in order against a small state machine of its goroutines and
 * processors, and returns an error at the first event that contradicts the state so far. For each
 * event, Step takes copies of the goroutine's and processor's state, Apply checks and changes
 * them, and Step stores them only on success. Collection, task and region state lives in the Walk
 * itself. The events are also amended on the way: some are moved to the pseudo-processors GCP and
 * NetpollP. The vector has to be in time order beforehand.
 */
#include "trace/internal/post_process.h"

#include <cstdint>
#include <unordered_map>

#include "fmt/errorf.h"

namespace kelvatrix::trace::internal {

namespace {

// gDead is 0 and the default, so a goroutine never seen before counts as dead and cannot start
// until it has been created.
enum : std::uint8_t { gDead = 0, gRunnable = 1, gRunning = 2, gWaiting = 3 };

// Built positionally in places, so the order of the fields matters. Of the values lastWait can
// take, only EvGoBlockNet influences a later decision, when the goroutine is unblocked.
struct gdesc {
  std::uint8_t state = gDead;
  bool markAssist = false;  // a mark assist is open
  // The type of the goroutine's last event that put it out of running (none: 0).
  std::uint8_t lastWait = EvNone;
};

struct pdesc {
  bool running = false;
  // 0 means that no goroutine occupies the processor, so events of goroutine 0 match an idle one.
  std::uint64_t g = 0;
  bool stw = false;  // before 1.10 stop-the-world phases were per processor
  bool sweep = false;
};

std::string_view Name(const Event& ev) { return EventDescriptions[ev.Type].Name; }

class Walk {
 public:
  explicit Walk(int ver, std::vector<Event>& events) : ver_(ver), events_(events) {
    // Goroutine 0 counts as running from the start; otherwise the first GoCreate, issued when no
    // goroutine has started yet, would be refused.
    gs_[0] = gdesc{gRunning};
  }

  Error Run() {
    for (std::size_t i = 0; i < events_.size(); ++i) {
      if (Error err = Step(i)) return err;
    }
    return nullptr;
  }

 private:
  // Looks up without inserting: GoCreate takes an entry in gs_ as proof that the goroutine exists,
  // so a mere query must not leave one behind.
  gdesc G(std::uint64_t g) const {
    auto it = gs_.find(g);
    return it == gs_.end() ? gdesc{} : it->second;
  }
  pdesc P(std::int64_t p) const {
    auto it = ps_.find(p);
    return it == ps_.end() ? pdesc{} : it->second;
  }

  // Requires that the goroutine runs, and runs on this very processor. Goroutine 0 passes both
  // tests on an idle processor, so allowG0 decides about it separately: it may create goroutines,
  // but a GoSched by it gives "g 0 did GoSched".
  static Error checkRunning(const pdesc& p, const gdesc& g, const Event& ev, bool allowG0) {
    if (g.state != gRunning) {
      return fmt::Errorf("g %v is not running while %v (offset %v, time %v)", ev.G, Name(ev),
                         ev.Off, ev.Ts);
    }
    if (p.g != ev.G) {
      return fmt::Errorf("p %v is not running g %v while %v (offset %v, time %v)", ev.P, ev.G,
                         Name(ev), ev.Off, ev.Ts);
    }
    if (!allowG0 && ev.G == 0) {
      return fmt::Errorf("g 0 did %v (offset %v, time %v)", Name(ev), ev.Off, ev.Ts);
    }
    return nullptr;
  }

  Error Step(std::size_t index) {
    Event& ev = events_[index];
    // Kept before Apply runs, because Apply may change ev.P: a GCStart on processor 0 moves to
    // GCP, but the state must go back under 0.
    const std::int64_t key = ev.P;
    gdesc g = G(ev.G);
    pdesc p = P(key);
    if (Error err = Apply(index, ev, g, p)) return err;
    // This cannot overwrite anything Apply stored in gs_ directly. A create refuses ids that
    // already have an entry, and an unblock needs a waiting target, whereas ev.G is running in
    // both cases.
    gs_[ev.G] = g;
    ps_[key] = p;
    return nullptr;
  }

  Error Apply(std::size_t index, Event& ev, gdesc& g, pdesc& p);
  Error UserRegion(std::size_t index, const Event& ev);

  int ver_;
  std::vector<Event>& events_;
  std::unordered_map<std::uint64_t, gdesc> gs_;
  std::unordered_map<std::int64_t, pdesc> ps_;
  bool gc_ = false;
  bool stw_ = false;
  std::unordered_map<std::uint64_t, std::size_t> tasks_;  // task id -> its creation
  // Per goroutine, the indexes of its open region starts, innermost last.
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> activeRegions_;
};

// g and p are Step's copies for the event's own goroutine and processor; other goroutines are
// changed in gs_ directly.
Error Walk::Apply(std::size_t index, Event& ev, gdesc& g, pdesc& p) {
  switch (ev.Type) {
    case EvProcStart:
      if (p.running) {
        return fmt::Errorf("p %v is running before start (offset %v, time %v)", ev.P, ev.Off,
                           ev.Ts);
      }
      p.running = true;
      break;
    case EvProcStop:
      if (!p.running) {
        return fmt::Errorf("p %v is not running before stop (offset %v, time %v)", ev.P, ev.Off,
                           ev.Ts);
      }
      // A goroutine has to end, block, yield or enter a blocking system call before its processor
      // can stop, since those are the steps that reset p.g.
      if (p.g != 0) {
        return fmt::Errorf("p %v is running a goroutine %v during stop (offset %v, time %v)", ev.P,
                           p.g, ev.Off, ev.Ts);
      }
      p.running = false;
      break;
    case EvGCStart:
      if (gc_) {
        return fmt::Errorf("previous GC is not ended before a new one (offset %v, time %v)",
                           ev.Off, ev.Ts);
      }
      gc_ = true;
      ev.P = GCP;  // a collection belongs to no processor
      break;
    case EvGCDone:
      if (!gc_) return fmt::Errorf("bogus GC end (offset %v, time %v)", ev.Off, ev.Ts);
      gc_ = false;
      break;
    case EvSTWStart: {
      // In a 1.9 trace two processors may each have a phase open; from 1.10 on a second start is
      // refused whichever processor it comes from.
      bool& open = ver_ < 1010 ? p.stw : stw_;
      if (open) {
        return fmt::Errorf("previous STW is not ended before a new one (offset %v, time %v)",
                           ev.Off, ev.Ts);
      }
      open = true;
      break;
    }
    case EvSTWDone: {
      bool& open = ver_ < 1010 ? p.stw : stw_;
      if (!open) return fmt::Errorf("bogus STW end (offset %v, time %v)", ev.Off, ev.Ts);
      open = false;
      break;
    }
    case EvGCSweepStart:
      if (p.sweep) {
        return fmt::Errorf("previous sweeping is not ended before a new one (offset %v, time %v)",
                           ev.Off, ev.Ts);
      }
      p.sweep = true;
      break;
    case EvGCSweepDone:
      if (!p.sweep) return fmt::Errorf("bogus sweeping end (offset %v, time %v)", ev.Off, ev.Ts);
      p.sweep = false;
      break;
    case EvGCMarkAssistStart:
      if (g.markAssist) {
        return fmt::Errorf(
            "previous mark assist is not ended before a new one (offset %v, time %v)", ev.Off,
            ev.Ts);
      }
      g.markAssist = true;
      break;
    case EvGCMarkAssistDone:
      // An assist may have begun before tracing did.
      g.markAssist = false;
      break;
    // Follows a GoCreate, which leaves the goroutine runnable, and corrects that to waiting so
    // that a later unblock is accepted.
    case EvGoWaiting:
      if (g.state != gRunnable) {
        return fmt::Errorf("g %v is not runnable before EvGoWaiting (offset %v, time %v)", ev.G,
                           ev.Off, ev.Ts);
      }
      g.state = gWaiting;
      g.lastWait = ev.Type;
      break;
    // Waiting is also the state that GoSysExit demands, so a goroutine found inside a system call
    // can leave it later.
    case EvGoInSyscall:
      if (g.state != gRunnable) {
        return fmt::Errorf("g %v is not runnable before EvGoInSyscall (offset %v, time %v)", ev.G,
                           ev.Off, ev.Ts);
      }
      g.state = gWaiting;
      g.lastWait = ev.Type;
      break;
    case EvGoCreate: {
      if (Error err = checkRunning(p, g, ev, true)) return err;
      // Ended goroutines keep their entry as dead, so an id cannot be used twice in one trace.
      if (gs_.count(ev.Args[0])) {
        return fmt::Errorf("g %v already exists (offset %v, time %v)", ev.Args[0], ev.Off, ev.Ts);
      }
      gs_[ev.Args[0]] = gdesc{gRunnable, false, EvGoCreate};
      break;
    }
    case EvGoStart:
    case EvGoStartLabel:
      if (g.state != gRunnable) {
        return fmt::Errorf("g %v is not runnable before start (offset %v, time %v)", ev.G, ev.Off,
                           ev.Ts);
      }
      // ev.G is the goroutine about to run, while p.g is still the previous occupant, which must
      // have left.
      if (p.g != 0) {
        return fmt::Errorf("p %v is already running g %v while start g %v (offset %v, time %v)",
                           ev.P, p.g, ev.G, ev.Off, ev.Ts);
      }
      g.state = gRunning;
      g.lastWait = EvNone;
      p.g = ev.G;
      break;
    case EvGoEnd:
    case EvGoStop:
      if (Error err = checkRunning(p, g, ev, false)) return err;
      g.state = gDead;
      p.g = 0;
      // GoStop leaves the open regions in place; only GoEnd discards them.
      if (ev.Type == EvGoEnd) activeRegions_.erase(ev.G);
      break;
    case EvGoSched:
    case EvGoPreempt:
      if (Error err = checkRunning(p, g, ev, false)) return err;
      // Yielding makes the goroutine runnable at once, so it can start again without an unblock.
      g.state = gRunnable;
      g.lastWait = ev.Type;
      p.g = 0;
      break;
    case EvGoUnblock: {
      if (g.state != gRunning) {
        return fmt::Errorf("g %v is not running while unpark (offset %v, time %v)", ev.G, ev.Off,
                           ev.Ts);
      }
      // Events on TimerP are exempt, as the goroutine doing the unblocking need not occupy that
      // pseudo-processor.
      if (ev.P != TimerP && p.g != ev.G) {
        return fmt::Errorf("p %v is not running g %v while unpark (offset %v, time %v)", ev.P,
                           ev.G, ev.Off, ev.Ts);
      }
      // An unknown goroutine comes back as dead and is therefore refused as not waiting.
      gdesc g1 = G(ev.Args[0]);
      if (g1.state != gWaiting) {
        return fmt::Errorf("g %v is not waiting before unpark (offset %v, time %v)", ev.Args[0],
                           ev.Off, ev.Ts);
      }
      // The network poller woke a goroutine that waited on the network.
      if (g1.lastWait == EvGoBlockNet && ev.P != TimerP) ev.P = NetpollP;
      g1.state = gRunnable;
      g1.lastWait = EvGoUnblock;
      gs_[ev.Args[0]] = g1;
      break;
    }
    case EvGoSysCall:
      if (Error err = checkRunning(p, g, ev, false)) return err;
      // The goroutine stays running and keeps its processor; only a following GoSysBlock separates
      // the two.
      g.lastWait = ev.Type;
      break;
    case EvGoSysBlock:
      if (Error err = checkRunning(p, g, ev, false)) return err;
      g.state = gWaiting;
      p.g = 0;
      break;
    case EvGoSysExit:
      // The processor is not checked, because GoSysBlock has already released it. The goroutine
      // becomes runnable only and needs a GoStart to run again.
      if (g.state != gWaiting) {
        return fmt::Errorf("g %v is not waiting during syscall exit (offset %v, time %v)", ev.G,
                           ev.Off, ev.Ts);
      }
      g.state = gRunnable;
      g.lastWait = ev.Type;
      break;
    case EvGoSleep:
    case EvGoBlock:
    case EvGoBlockSend:
    case EvGoBlockRecv:
    case EvGoBlockSelect:
    case EvGoBlockSync:
    case EvGoBlockCond:
    case EvGoBlockNet:
    case EvGoBlockGC:
      if (Error err = checkRunning(p, g, ev, false)) return err;
      g.state = gWaiting;
      g.lastWait = ev.Type;
      p.g = 0;
      break;
    case EvUserTaskCreate: {
      const std::uint64_t taskid = ev.Args[0];
      auto it = tasks_.find(taskid);
      // Only open tasks are held, so an id may be reused once its task has ended. The stored index
      // serves to quote the earlier creation in the message.
      if (it != tasks_.end()) {
        return fmt::Errorf("task id conflicts (id:%d), %q vs %q", taskid, ev.String(),
                           events_[it->second].String());
      }
      tasks_.emplace(taskid, index);
      break;
    }
    case EvUserTaskEnd:
      // Ending a task that is not in the map is accepted and changes nothing.
      tasks_.erase(ev.Args[0]);
      break;
    case EvUserRegion:
      return UserRegion(index, ev);
    default:
      break;
  }
  return nullptr;
}

// Regions nest like brackets within a goroutine: mode 0 pushes a start, mode 1 must match the
// innermost one. After starts "a" and "b", an end of "b" pops it, but an end of "a" while "b" is
// open is an error.
Error Walk::UserRegion(std::size_t index, const Event& ev) {
  const std::uint64_t mode = ev.Args[1];
  if (mode == 0) {
    activeRegions_[ev.G].push_back(index);
    return nullptr;
  }
  if (mode != 1) return fmt::Errorf("invalid user region mode: %q", ev.String());
  auto it = activeRegions_.find(ev.G);
  // An end without an open start is accepted.
  if (it == activeRegions_.end() || it->second.empty()) return nullptr;
  const Event& s = events_[it->second.back()];
  auto name = [](const Event& e) -> std::string_view {
    return e.SArgs.empty() ? std::string_view() : std::string_view(e.SArgs[0]);
  };
  if (s.Args[0] != ev.Args[0] || name(s) != name(ev)) {
    return fmt::Errorf(
        "misuse of region in goroutine %d: span end %q when the inner-most active span start "
        "event is %q",
        ev.G, ev.String(), s.String());
  }
  it->second.pop_back();
  if (it->second.empty()) activeRegions_.erase(it);
  return nullptr;
}

}  // namespace

// Changes to ev.P made before an error stay in the caller's vector.
Error postProcessTrace(int ver, std::vector<Event>& events) { return Walk(ver, events).Run(); }

}  // namespace kelvatrix::trace::internal
