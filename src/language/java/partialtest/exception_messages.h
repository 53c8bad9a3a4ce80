#pragma once
// `JavaExceptionMessages`: the reports the Java launcher prints for uncaught exceptions
// of the standard library, each with the problem message the analysis records for
// that exception. Partial tests read a crashed run through it, the adapter shows a
// problem message as the exception it stands for.

#include <string>
#include <vector>

namespace kelvatrix::language::java::partialtest {

/// One row of the table.
struct JavaExceptionAndMessage {
  /// What follows "Exception in thread \"main\" java.lang." in the launcher's report;
  /// some rows span two lines ("...\n\tat java.lang.Math.addExact").
  std::string Exception;
  /// A run-time problem text, or the JSON of the exception value the engine throws.
  std::string Message;
};

/// The 33 rows in order; the first matching row wins, so the specific arithmetic
/// reports stand before the plain "ArithmeticException". Built on first use.
const std::vector<JavaExceptionAndMessage>& JavaExceptionMessages();

/// Builds the table; program start calls it once the error catalogue exists.
void InitializeJavaExceptionMessages();

}  // namespace kelvatrix::language::java::partialtest
