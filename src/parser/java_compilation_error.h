#pragma once
// Readers of javac's error output and of Maven build logs.

#include <optional>
#include <string>
#include <vector>

#include "model/ast/location/location.h"
#include "model/errors/error.h"

namespace kelvatrix::parser {

/// One compilation error; an error value that prints in the problem format.
class JavaCompilationError final : public ErrorObject {
 public:
  std::string Message;
  /// The source's base name; empty for a generic Maven error.
  std::string FileName;
  /// The line (column 0); absent for a generic Maven error.
  std::optional<model::ast::location::Location> Location;

  /// "FooTest.java:12:0: cannot find symbol", or the message alone.
  std::string String() const;
  std::string Text() const override { return String(); }
  const reflect::Type* DynamicType() const override;
  static const reflect::Type* ReflectType();
};

struct JavaCompilationErrorsResult {
  std::vector<JavaCompilationError> Errors;
  Error Err;
};

/// The "error:" lines of javac's output; none is no failure.
JavaCompilationErrorsResult ParseJavaCompilationError(const std::string& data);
/// The compilation errors after Maven's "COMPILATION ERROR" header, else Maven's
/// generic "[ERROR]" lines; a log with neither is `ErrMalformedData`.
JavaCompilationErrorsResult ParseMavenBuildError(const std::string& data);

}  // namespace kelvatrix::parser
