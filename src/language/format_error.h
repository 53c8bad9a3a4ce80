#pragma once
// The one text shape of every error shown to users: where, how severe, which symbol,
// what. The problem's language words the message and writes symbol names.

#include <string>

#include "language/adapter.h"
#include "model/ast/location/file_location.h"
#include "model/errors/error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language {

/// The pieces the formatter prints.
struct formatErrorParameters {
  std::string FilePath;
  model::ast::location::FileRange Location;
  std::string Message;
  ProblemSeverity Severity = ProblemSeverityUnknown;
  std::string SymbolName;
};

struct FormatErrorResult {
  std::string Text;
  Error Err;
};

/// The severity word ("internal error", "error", ...); none for severity 0; any value
/// outside 0 to 7 is a programming error.
std::string FormatSeverity(ProblemSeverity severity);

/// Formats an error (which must be present). With `hideInternalDebugInformation`
/// nested errors print as labelled lines, otherwise as a Go-source dump. The only
/// error comes from the adapter's `ReadableProblemMessage`; `adapter` may be null.
FormatErrorResult FormatError(Adapter* adapter, const Error& err, bool hideInternalDebugInformation);

/// The error as one line for the log: as `FormatError`, with only the first line of
/// each message and the kinds of nested internal errors, their data only where it is a
/// short text; dumps of trees and records, addresses and stack traces are left out.
FormatErrorResult FormatErrorLine(Adapter* adapter, const Error& err);

/// "path:line:column: severity: symbol: message", each piece only when present, the
/// location only with a path; continuation lines indented by a tab.
std::string FormatErrorFromParameters(Adapter* adapter, const std::string& filePath,
                                      const model::ast::location::Location& start, ProblemSeverity severity,
                                      const std::string& symbolName, const std::string& message);

struct formatErrorRecursiveResult {
  formatErrorParameters Parameters;
  Error Err;
};
formatErrorRecursiveResult formatErrorRecursive(Adapter* adapter, const Error& err, bool hideInternalDebugInformation);

/// The verbose Go-source dump of a value with four-space indentation turned into tabs.
std::string formatAsGoCode(const reflect::Any& value);

}  // namespace kelvatrix::language
