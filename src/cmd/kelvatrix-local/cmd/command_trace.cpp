/*
 * Draws a trace into an HTML page and turns the outcome into one error. Execute runs the drawing
 * between the events of a TracedCommand and inside RecoverPanics, so a failure comes back either
 * as an ordinary error or as a recovered crash. A failed read is first reworded to name the file
 * and its cause. HandleFatalError sends a report labelled with the failed step and hands the same
 * error back.
 */
#include "cmd/kelvatrix-local/cmd/command_trace.h"

#include "cmd/kelvatrix-local/cmd/command_telemetry.h"
#include "cmd/kelvatrix-local/cmd/root_command.h"
#include "fmt/errorf.h"
#include "model/errors/compound_error.h"
#include "model/errors/panic.h"
#include "trace/create_task_visualization.h"
#include "trace/errors.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

namespace {

// A trace that could not be read says why in one line: the file and the cause.
Error readableTraceError(const Error& err, const std::string& traceFile) {
  // The cast of a null pointer gives null, so a successful run passes through here unchanged.
  auto* compound = dynamic_cast<const CompoundError*>(err.get());
  if (compound == nullptr || !compound->Child || !ContainsError(compound->Current, trace::ErrReadTraceFile)) return err;
  // The first error stays wrapped inside the new one, so callers can still find ErrReadTraceFile
  // with ContainsError.
  return std::make_shared<fmt::WrapErrors>(
      fmt::Sprintf("trace file %s could not be read: %s", traceFile, compound->Child->Text()), std::vector<Error>{err});
}

}  // namespace

const reflect::Type* commandTrace::ReflectType() {
  static const reflect::Type* t =
      frame::CommandRecordBuilder<commandTrace>(kPackage, "commandTrace")
          .Field<&commandTrace::TraceFile>(
              "TraceFile", {.option = "trace-file", .description = "The file path to the trace file.", .required = true})
          .Field<&commandTrace::OutputFile>(
              "OutputFile",
              {.option = "output-file", .description = "The file path where the output should be written to.",
               .required = true})
          .Build();
  return t;
}

Error commandTrace::Execute(const std::vector<std::string>&) {
  Error err;
  Error crash = RecoverPanics([&]() -> Error {
    // Its end event goes out before a crash is caught.
    TracedCommand traced(*options, "trace");
    // The result leaves through the captured err while the lambda returns null, so what
    // RecoverPanics returns stands for a crash alone.
    err = readableTraceError(trace::CreateTaskVisualization(TraceFile, OutputFile), TraceFile);
    return nullptr;
  });
  // A crash during the drawing leaves err null, so crash has to be looked at first or the run
  // would pass for a success.
  return crash ? crash : err;
}

Error commandTrace::HandleFatalError(std::string_view step, const Error& err) {
  // Until setOptions is called options is null; the error is then returned without a report.
  if (options) {
    options->initTelemetry();
    options->sendErrorReport("cli-command-trace-" + std::string(step) + "-error", err);
  }
  return err;
}

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
