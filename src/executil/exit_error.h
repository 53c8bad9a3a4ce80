#pragma once
// The error of a child that ended unsuccessfully ("exit status 3", "signal: killed").

#include <string>

#include "model/errors/compound_error.h"

namespace kelvatrix::executil {

/// A child's unsuccessful end, as the wait reported it.
class ProcessExitError final : public ExitError {
 public:
  /// From a wait status as waitpid(2) gives it.
  explicit ProcessExitError(int waitStatus) : status_(waitStatus) {}

  bool Exited() const override;
  int ExitCode() const override;
  /// The signal that ended the child, or 0.
  int Signal() const;
  std::string Text() const override;
  const reflect::Type* DynamicType() const override;
  static const reflect::Type* ReflectType();

  int status_;
};

/// The error for a wait status, or null when the child exited with 0.
Error NewExitError(int waitStatus);

}  // namespace kelvatrix::executil
