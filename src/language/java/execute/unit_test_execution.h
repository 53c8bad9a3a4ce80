#pragma once
// The adapter's `ExecuteUnitTest`: each analysed test written, compiled, instrumented,
// run and measured on its own, in a copy of the project. (A source named after the
// operation would end in "_test.cpp", which marks test sources.)

#include "language/adapter.h"
#include "language/java/execute/execute_options.h"
#include "model/analyze_context.h"

namespace kelvatrix::language::java::execute {

/// One result per test, in order: the observed problem and the covered ranges of the
/// run, the problems met writing and compiling the test. Any error (a time-out, an
/// errored test, a tool failure, a crash) ends the call without results. A context
/// without project does nothing.
ExecuteUnitTestResult ExecuteUnitTest(const model::AnalyzeContext& context, const AnalyzeTests& tests,
                                      const ExecuteOptions& options);

}  // namespace kelvatrix::language::java::execute
