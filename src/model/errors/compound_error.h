#pragma once
// `CompoundError`: chains the error of a step in front of an earlier or inner one.

#include "model/errors/error.h"
#include "reflect/any.h"

namespace kelvatrix {

class CompoundError final : public ErrorObject {
 public:
  CompoundError(Error current, reflect::Any data, Error child)
      : Current(std::move(current)), Data(std::move(data)), Child(std::move(child)) {}

  Error Current;
  reflect::Any Data;
  Error Child;

  std::string Text() const override;
  bool HasContains() const override { return true; }
  bool Contains(const Error& search) const override;
  bool HasEraseStackTrace() const override { return true; }
  void EraseStackTrace() const override;
  const reflect::Type* DynamicType() const override;
  static const reflect::Type* ReflectType();
};

/// A new compound error; an absent current error is a programming error.
std::shared_ptr<const CompoundError> NewCompoundError(Error current, reflect::Any data, Error child);

/// e1 alone when e2 is absent, e2 alone when e1 is absent, else a compound with e1
/// current and e2 its child. Both absent is a programming error.
Error NewCompoundErrorIfNecessary(Error e1, Error e2);

/// Whether `err` is or contains `search`, looking through every wrapper of the
/// error model and the standard unwrapping chain; equal texts count as contained.
bool ContainsError(const Error& err, const Error& search);

/// One plain error whose text joins the texts of the errors with "\n".
Error ConvertErrorsToError(const std::vector<Error>& errs);

/// Whether the error is (or wraps) the exit of a child process that ended by itself
/// with a non-zero status.
bool IsExitCodeError(const Error& err);

/// The platform's error for a child process that ended unsuccessfully.
class ExitError : public ErrorObject {
 public:
  /// Whether the child ended by itself (not by a signal).
  virtual bool Exited() const = 0;
  /// The exit status, or -1 when killed by a signal.
  virtual int ExitCode() const = 0;
};

}  // namespace kelvatrix
