#pragma once
// `JoinErrors`: several errors of one operation reported together (Go's errors.Join),
// such as a failed step and the failed close of its file.

#include <vector>

#include "model/errors/error.h"

namespace kelvatrix {

/// The errors of one operation, in the order they happened; the text is theirs, one
/// per line.
class JoinedError final : public ErrorObject {
 public:
  explicit JoinedError(std::vector<Error> errs) : Errs(std::move(errs)) {}

  std::vector<Error> Errs;

  std::string Text() const override;
  bool HasContains() const override { return true; }
  bool Contains(const Error& search) const override;
  bool HasEraseStackTrace() const override { return true; }
  void EraseStackTrace() const override;
  const reflect::Type* DynamicType() const override;
  static const reflect::Type* ReflectType();
};

/// The given errors joined, absent ones left out; a sole remaining error is returned
/// as it is, and null when none is left.
Error JoinErrors(std::vector<Error> errs);

}  // namespace kelvatrix
