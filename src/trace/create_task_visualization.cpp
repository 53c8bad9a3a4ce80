/*
 * Turns a trace file into an HTML page by collecting its tasks, arranging them into trees and
 * writing those out. The version in the trace's header picks one of two readers, and an error in
 * collecting or arranging returns before the page is begun.
 */
#include "trace/create_task_visualization.h"

#include "model/errors/compound_error.h"
#include "model/errors/joined_error.h"
#include "trace/errors.h"
#include "trace/file_io.h"
#include "trace/new_format.h"
#include "trace/old_format.h"
#include "trace/task_collector.h"
#include "trace/task_page.h"

namespace kelvatrix::trace {
namespace {

// The newest version that the old-format reader reads: 1.21.
constexpr int kLastOldFormatVersion = 1021;

Error CollectTasks(InputFile& file, TaskCollector& tasks) {
  HeaderVersion version = ReadHeaderVersion(file.Stream());
  if (version.Err) return NewCompoundError(ErrReadTraceFile, {}, version.Err);
  // Reading the version has moved past the header, and both readers look at the header themselves,
  // so they must start at byte 0 again.
  if (Error err = file.Rewind()) return err;
  // Versions count as major times 1000 plus minor: 1.22 is 1022, above 1021.
  if (version.Version > kLastOldFormatVersion) return CollectNewFormatTasks(file.Stream(), tasks);
  return CollectOldFormatTasks(file.Stream(), tasks);
}

Error VisualizeOpenTrace(InputFile& file, const std::string& outputFile) {
  TaskCollector tasks;
  if (Error err = CollectTasks(file, tasks)) return err;
  if (Error err = tasks.Arrange()) return err;
  return WriteTaskPage(outputFile, tasks.Roots());
}

}  // namespace

Error CreateTaskVisualization(const std::string& traceFile, const std::string& outputFile) {
  InputFile::OpenResult file = InputFile::Open(traceFile);
  if (file.Err) return NewCompoundError(ErrReadTraceFile, traceFile, file.Err);
  Error err = VisualizeOpenTrace(*file.File, outputFile);
  return JoinErrors({err, file.File->Close()});
}

}  // namespace kelvatrix::trace
