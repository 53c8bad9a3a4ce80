#pragma once
// A computed test that the writer could not write: the problem that names the method,
// the test method it would have been and why, in the user's words, so that no test is
// lost without a word.

#include <string>

#include "model/analysis.h"
#include "model/errors/error.h"
#include "model/errors/problem_severity.h"

namespace kelvatrix::language::java {

/// The reason inside `err` as a user reads it: the first named error with its data (a
/// type or a field as Java writes it, a text as it is), without dumps or stack traces.
std::string LeftOutReason(const Error& err);

/// The problem of the test file `testFilePath` that says "<method>: test <name> left
/// out: <reason>", of the given severity and of the category of test generation.
Error LeftOutTestProblem(const model::AnalyzeTest& test, const std::string& reason, ProblemSeverity severity,
                         const std::string& testFilePath);

}  // namespace kelvatrix::language::java
