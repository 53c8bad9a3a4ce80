#pragma once
// What a problem concerns: the project, the source code, test generation, ...

#include <string>

#include "reflect/type.h"

namespace kelvatrix {

/// A text enumeration: any text can be held (it is read from JSON), but only the
/// known categories have text forms.
struct ProblemCategory {
  std::string value;

  /// The category's own text; an unknown text is a programming error.
  std::string String() const;
  /// The bare constant name ("ProblemCategoryProject"); an unknown text is a
  /// programming error.
  std::string StringGo(bool viaPointer = false) const;
  bool Empty() const { return value.empty(); }

  auto operator<=>(const ProblemCategory&) const = default;
  static const reflect::Type* ReflectType();
};

inline const ProblemCategory ProblemCategoryNone{""};
inline const ProblemCategory ProblemCategoryProject{"project"};
inline const ProblemCategory ProblemCategorySourceCode{"source code"};
inline const ProblemCategory ProblemCategoryUnitTestGeneration{"unit test generation"};
inline const ProblemCategory ProblemCategoryAnalysisResultStatic{"analysis result static"};
inline const ProblemCategory ProblemCategorySourceCodeDependency{"source code dependency"};
inline const ProblemCategory ProblemCategoryAnalysisResultDynamic{"analysis result dynamic"};
/// An error in how the program was called.
inline const ProblemCategory ProblemCategoryUser{"user"};

}  // namespace kelvatrix
