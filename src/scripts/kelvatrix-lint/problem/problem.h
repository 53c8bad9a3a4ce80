#pragma once
// `Problem`: one finding of the Go lint.

#include <string>

#include "reflect/type.h"

namespace kelvatrix::scripts::kelvatrix_lint::problem {

/// The text of a finding.
using Type = std::string;

/// A finding at a file and line (line directives applied). A package that
/// carries load errors is reported under its import path at line 0.
struct Problem {
  std::string File;
  Int Line = 0;
  Type Message;

  bool operator==(const Problem&) const = default;
  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::scripts::kelvatrix_lint::problem
