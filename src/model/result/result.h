#pragma once
// The run's result for people (the summary report) and for programs (the whole result
// in a machine-readable encoding on standard output).

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "model/errors/error.h"
#include "model/result.h"

namespace kelvatrix::model::result {

/// A text naming an output encoding.
using Encoding = std::string;

/// The known encodings, in this order: "go", "json", "none".
const std::vector<Encoding>& Encodings();

/// The known encodings that begin with `typed`, in list order.
std::vector<std::string> Complete(const std::string& typed);

/// Sorts the result's lists and writes it in the encoding; "none" and unknown texts
/// write nothing.
Error PrintResults(std::ostream& w, const Encoding& encoding, model::Result& result);

/// Whether the problem is one of the summary's "errors that block a full analysis":
/// of error severity and about the project, the call, the writing of a test file, or
/// the source code (then none of the summary's known kinds, such as an unknown type,
/// which concern one function). A source file that cannot be parsed, a tool that is
/// missing, a test file that cannot be written are such errors; a construct of one
/// function that the translator refuses (no category) is not.
bool BlocksFullAnalysis(const AnalyzeProblem& problem);

/// The project-relative path of the file a problem concerns; empty when none.
std::string ProblemFilePath(const AnalyzeProblem& problem);

/// The source files of a run: every file found (the analysed ones and those named by
/// problems), and those analysed (translated, and named by no problem that blocks a
/// full analysis).
struct RunFiles {
  std::set<std::string> Found;
  std::set<std::string> Analyzed;
};
RunFiles RunFilesOf(const model::Result& result);

/// One line of the report's list of issues.
struct ProblemExplanation {
  Int Count = 0;
  std::string Kind;
};

struct SummaryResult {
  std::string Text;
  Error Err;
};

/// The summary report. Problems without a message get their error's text as message.
SummaryResult summaryFromResult(model::Result& result);

}  // namespace kelvatrix::model::result
