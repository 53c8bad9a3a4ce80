/*
 * Pulls events one at a time from the reader and passes task begins, ends and logs to the
 * collector, stopping at the first error from either side. Arranging the trees is left to the
 * caller.
 */
#include "trace/new_format.h"

#include "model/errors/compound_error.h"
#include "trace/errors.h"
#include "trace/v2/reader.h"

namespace kelvatrix::trace {

Error CollectNewFormatTasks(std::istream& in, TaskCollector& tasks) {
  v2::Reader::NewResult reader = v2::Reader::New(in);
  if (reader.Err) return NewCompoundError(ErrReadTraceFile, {}, reader.Err);
  for (;;) {
    v2::Reader::ReadResult next = reader.R->ReadEvent();
    // The error is tested first, since a missing event without an error means the end of the
    // trace.
    if (next.Err) return next.Err;
    if (!next.Ev) return nullptr;
    v2::Event& ev = *next.Ev;
    Error err;
    switch (ev.Kind) {
      case v2::EventKind::TaskBegin:
        tasks.Begin(ev.TaskInfo.ID, ev.TaskInfo.Parent, std::move(ev.TaskInfo.Type), ev.Time);
        break;
      case v2::EventKind::TaskEnd: err = tasks.End(ev.TaskInfo.ID, ev.Time); break;
      case v2::EventKind::Log:
        err = tasks.Log(ev.LogInfo.Task, std::move(ev.LogInfo.Category), std::move(ev.LogInfo.Message));
        break;
      case v2::EventKind::Other: break;
    }
    if (err) return err;
  }
}

}  // namespace kelvatrix::trace
