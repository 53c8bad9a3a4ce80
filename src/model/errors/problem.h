#pragma once
// `Problem`: a finding shown to users (a construct that cannot be translated, a test
// that could not be generated, a runtime exception of an explored path), as opposed to
// a failure that stops the system. Problems are errors too, so they travel in error
// lists and are found by `ContainsError`.

#include <memory>
#include <string>
#include <vector>

#include "model/ast/location/file_location.h"
#include "model/errors/error.h"
#include "model/errors/problem_category.h"
#include "model/errors/problem_severity.h"
#include "reflect/any.h"

namespace kelvatrix {

class Problem : public ErrorObject {
 public:
  /// The error behind the problem; when present its text is the message.
  Error Err;
  /// The message when there is no `Err`.
  std::string Message;
  ProblemSeverity Severity = ProblemSeverityUnknown;
  ProblemCategory Category;
  /// The file the problem concerns.
  std::string File;
  /// Where in the file; a start equal to `NoFileLocation` means no location.
  model::ast::location::FileRange Location;

  /// "(severity) message at file:line:column", without " at ..." when there is no
  /// location. A severity outside the table shows as its number.
  std::string Text() const override;
  bool HasContains() const override { return true; }
  bool Contains(const Error& search) const override;
  bool HasEraseStackTrace() const override { return true; }
  void EraseStackTrace() const override;
  const reflect::Type* DynamicType() const override;
  static const reflect::Type* ReflectType();

  /// -1, 0 or 1 by severity, file, location and message (a total preorder; error and
  /// category take no part). An absent other problem sorts first.
  int Compare(const Problem* other) const;
  /// Identifies the same problem found twice; stack traces take no part.
  std::string Fingerprint() const;
  /// The problem as Go source text.
  std::string StringGo(bool viaPointer) const;
  /// Whether every field is empty, as in `EmptyProblem`.
  bool IsEmpty() const;

  bool HasLocation() const { return !(Location.Start == model::ast::location::NoFileLocation); }
  /// The message: `Err`'s text when present, else `Message`.
  std::string MessageText() const;
};

/// The problem with every field empty.
extern const Problem EmptyProblem;

/// `Compare` that also orders absent problems (first).
int CompareProblems(const Problem* p, const Problem* q);

/// The problem held by `err` when its dynamic type is exactly `Problem`, else null.
const Problem* AsProblem(const Error& err);

/// A problem of severity error without category, whose error is an internal error of
/// `err` and `data` (so the caller's stack goes with it).
std::shared_ptr<Problem> NewProblemWithErrorSeverity(Error err, reflect::Any data = {});
/// The same with the category "source code": user code that cannot be handled.
std::shared_ptr<Problem> NewSourceCodeProblemWithErrorSeverity(Error err, reflect::Any data = {});
/// The same with the category "user": the program was called wrongly.
std::shared_ptr<Problem> NewUserProblemWithErrorSeverity(Error err, reflect::Any data = {});

/// Whether the error is a problem of fatal severity; false for other errors.
bool IsFatalProblem(const Error& err);
/// Whether the error is a problem whose message is a critical runtime exception text.
bool IsCriticalRuntimeException(const Error& err);
/// Whether the error taints the function it concerns: every error that is not a
/// problem, and problems that are critical runtime exceptions.
bool IsCriticalProblem(const Error& err);
bool HasCriticalProblem(const std::vector<Error>& errs);
/// The severity of a problem made from a plain error: unsupported when its messages say
/// "unsupported" (not its data unless a text, nor its stack traces) and no scope leak
/// is inside, else internal.
ProblemSeverity ProblemSeverityForError(const Error& err);

}  // namespace kelvatrix
