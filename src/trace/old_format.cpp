#include "trace/old_format.h"

#include "model/errors/compound_error.h"
#include "trace/errors.h"
#include "trace/internal/parse.h"

namespace kelvatrix::trace {
namespace {

// The reader attaches the texts that the task and log types name; an absent one reads
// as empty rather than as a crash.
std::string TakeText(internal::Event& ev, std::size_t i) { return i < ev.SArgs.size() ? std::move(ev.SArgs[i]) : ""; }

}  // namespace

HeaderVersion ReadHeaderVersion(std::istream& in) {
  internal::VersionResult v = internal::ReadVersion(in);
  return {v.Version, v.Err};
}

Error CollectOldFormatTasks(std::istream& in, TaskCollector& tasks) {
  internal::ParseResult parsed = internal::Parse(in);
  if (parsed.Err) return NewCompoundError(ErrReadTraceFile, {}, parsed.Err);
  for (internal::Event& ev : parsed.Events) {
    Error err;
    switch (ev.Type) {
      case internal::EvUserTaskCreate:
        tasks.Begin(ev.Args[0], ev.Args[1], TakeText(ev, 0), ev.Ts);
        break;
      case internal::EvUserTaskEnd: err = tasks.End(ev.Args[0], ev.Ts); break;
      case internal::EvUserLog: err = tasks.Log(ev.Args[0], TakeText(ev, 0), TakeText(ev, 1)); break;
      default: break;
    }
    if (err) return err;
  }
  return nullptr;
}

}  // namespace kelvatrix::trace
