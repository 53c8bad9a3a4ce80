#pragma once
// The one rule that decides how an analysis run ends: status 0 when every source file
// found was read and analysed (a function without tests is a result, not a failure),
// else an error of one line that says why, which the frame prints before it ends the
// process with status 1. Commands and languages only record what failed as problems
// of the run's `Result`; this rule reads them.

#include <string>

#include "model/errors/error.h"
#include "model/result.h"

namespace kelvatrix::cmd::kelvatrix_local::cmd {

/// What the rule needs besides the result.
struct RunOutcomeContext {
  /// The workspace directory, for "found no source files in %s".
  std::string Workspace;
  /// Whether the run was limited by filter arguments.
  bool Filtered = false;
};

/// Null when the run did its job. Otherwise an error whose text is one line: the
/// first problem that blocks a full analysis (a file that cannot be parsed, a tool
/// that is missing, a dependency step that failed, a test file that cannot be
/// written), or that no source file was found or analysed, and why.
Error RunOutcome(const model::Result& result, const RunOutcomeContext& context);

/// Whether the error is the outcome of a run that did not do its job (from
/// `RunOutcome`): the user's project or call, already in the run's problems, so no
/// error report of its own.
bool IsRunOutcome(const Error& err);

/// The problem as one line for the user: "file:line:column: message", the message's
/// lines joined, without stack traces or data dumps; a program that is not on PATH
/// is named as such.
std::string ProblemLine(const model::AnalyzeProblem& problem);

/// An error text as one line: lines joined, without stack traces, and an internal
/// error without the data dump that follows its message.
std::string OneLine(std::string text);

}  // namespace kelvatrix::cmd::kelvatrix_local::cmd
