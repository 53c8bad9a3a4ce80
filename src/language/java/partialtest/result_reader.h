#pragma once
// Reading a driver run back into its partial test: the one line of JSON of the result,
// read against the function's declared type, or the Java launcher's report of an
// uncaught exception of the standard library.

#include <string_view>

#include "encoding/raw_message.h"
#include "model/analysis.h"
#include "model/ast/nodes.h"
#include "model/ast/scope.h"

namespace kelvatrix::language::java::partialtest {

/// Sets the test's single return value from the driver's output: one JSON value and
/// at most one line break behind it. Anything else in the output (text the function
/// printed, the launcher's warnings) is the JSON reader's error. A function without
/// result reads nothing.
Error parseAndCompleteTest(model::ast::Scope& scope, model::AnalyzeTest& test, std::string_view output);

/// Makes the first exception of `JavaExceptionMessages` that the launcher's report
/// names the test's one problem (severity critical); an exception the table does not
/// hold is "internal partial test execution error" with the output.
Error parseException(model::AnalyzeTest& test, std::string_view output);

struct ExpressionResult {
  model::ast::Ref<model::ast::Expression> Expression;
  Error Err;
};

/// The model value of a JSON value (as its text) of the type `t`: literals of numbers
/// keep the digits they were written with, floating-point kinds show a fraction, and
/// NaN and the infinities (which Gson writes as bare words) are the model's own
/// texts; objects are read field by field with their superclass parts.
ExpressionResult parseExpression(model::ast::Scope& scope, const encoding::RawMessage& value,
                                 const model::ast::Ref<model::ast::Type>& t);

}  // namespace kelvatrix::language::java::partialtest
