/*
 * Holds the table describing the event types of the old trace formats and prints an event as one
 * line of text. Event::String looks up the row for the event's type and lets it decide which
 * argument slots and attached texts appear, so table, type numbers and argument slots have to
 * change together.
 */
#include "trace/internal/event.h"

#include <charconv>

namespace kelvatrix::trace::internal {

// A row's position is its type number, so UserTaskCreate must stay at index 45; a row inserted in
// the middle would shift the meaning of those after it. Versions are major times 1000 plus minor,
// so 1011 is Go 1.11. A row may name at most three arguments, the size of Event::Args. A row left
// out would still compile and leave an empty description at the end.
const std::array<EventDescription, EvCount> EventDescriptions = {{
    {"", 1005, false, {}, {}},
    {"Batch", 1005, false, {"p", "ticks"}, {}},
    {"Frequency", 1005, false, {"freq"}, {}},
    {"Stack", 1005, false, {"id", "siz"}, {}},
    {"Gomaxprocs", 1005, true, {"procs"}, {}},
    {"ProcStart", 1005, false, {"thread"}, {}},
    {"ProcStop", 1005, false, {}, {}},
    {"GCStart", 1005, true, {"seq"}, {}},
    {"GCDone", 1005, false, {}, {}},
    {"STWStart", 1005, false, {"kindid"}, {"kind"}},
    {"STWDone", 1005, false, {}, {}},
    {"GCSweepStart", 1005, true, {}, {}},
    {"GCSweepDone", 1005, false, {"swept", "reclaimed"}, {}},
    {"GoCreate", 1005, true, {"g", "stack"}, {}},
    {"GoStart", 1005, false, {"g", "seq"}, {}},
    {"GoEnd", 1005, false, {}, {}},
    {"GoStop", 1005, true, {}, {}},
    {"GoSched", 1005, true, {}, {}},
    {"GoPreempt", 1005, true, {}, {}},
    {"GoSleep", 1005, true, {}, {}},
    {"GoBlock", 1005, true, {}, {}},
    {"GoUnblock", 1005, true, {"g", "seq"}, {}},
    {"GoBlockSend", 1005, true, {}, {}},
    {"GoBlockRecv", 1005, true, {}, {}},
    {"GoBlockSelect", 1005, true, {}, {}},
    {"GoBlockSync", 1005, true, {}, {}},
    {"GoBlockCond", 1005, true, {}, {}},
    {"GoBlockNet", 1005, true, {}, {}},
    {"GoSysCall", 1005, true, {}, {}},
    {"GoSysExit", 1005, false, {"g", "seq", "ts"}, {}},
    {"GoSysBlock", 1005, false, {}, {}},
    {"GoWaiting", 1005, false, {"g"}, {}},
    {"GoInSyscall", 1005, false, {"g"}, {}},
    {"HeapAlloc", 1005, false, {"mem"}, {}},
    {"HeapGoal", 1005, false, {"mem"}, {}},
    {"TimerGoroutine", 1005, false, {"g"}, {}},
    {"FutileWakeup", 1005, false, {}, {}},
    {"String", 1007, false, {}, {}},
    {"GoStartLocal", 1007, false, {"g"}, {}},
    {"GoUnblockLocal", 1007, true, {"g"}, {}},
    {"GoSysExitLocal", 1007, false, {"g", "ts"}, {}},
    {"GoStartLabel", 1008, false, {"g", "seq", "labelid"}, {"label"}},
    {"GoBlockGC", 1008, true, {}, {}},
    {"GCMarkAssistStart", 1009, true, {}, {}},
    {"GCMarkAssistDone", 1009, false, {}, {}},
    {"UserTaskCreate", 1011, true, {"taskid", "pid", "typeid"}, {"name"}},
    {"UserTaskEnd", 1011, true, {"taskid"}, {}},
    {"UserRegion", 1011, true, {"taskid", "mode", "typeid"}, {"name"}},
    {"UserLog", 1011, true, {"id", "keyid"}, {"category", "message"}},
    {"CPUSample", 1019, true, {"ts", "p", "g"}, {}},
}};

namespace {

template <class T>
void AppendNumber(std::string& out, T v) {
  // The longest 64-bit number takes 20 characters, sign included, so the conversion cannot run out
  // of room and ec needs no check.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, end);
}

}  // namespace

std::string Event::String() const {
  // A type of 50 or more falls back to row 0, which has no name and no arguments, instead of
  // indexing past the table.
  const EventDescription& desc = EventDescriptions[Type < EvCount ? Type : std::uint8_t{EvNone}];
  std::string out;
  out.reserve(64);
  AppendNumber(out, Ts);
  out += ' ';
  out += desc.Name;
  out += " p=";
  AppendNumber(out, P);
  out += " g=";
  AppendNumber(out, G);
  out += " off=";
  AppendNumber(out, Off);
  // Only slots named by the row are printed: a UserTaskEnd with arguments 7, 0, 0 shows taskid=7
  // and nothing for the other two.
  for (std::size_t i = 0; i < desc.Args.size(); ++i) {
    out += ' ';
    out += desc.Args[i];
    out += '=';
    AppendNumber(out, Args[i]);
  }
  // An event built by hand may carry fewer texts than its type names; those print empty.
  for (std::size_t i = 0; i < desc.SArgs.size(); ++i) {
    out += ' ';
    out += desc.SArgs[i];
    out += '=';
    if (i < SArgs.size()) out += SArgs[i];
  }
  return out;
}

}  // namespace kelvatrix::trace::internal
