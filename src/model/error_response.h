#pragma once
// The error replies of the API service.

#include <string>
#include <vector>

#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::model {

/// One error of a reply: "<type> error: <message>".
class ErrorResponse final : public ErrorObject {
 public:
  std::string Type;
  std::string Message;
  Int StatusCode = 0;

  std::string Text() const override;
  const reflect::Type* DynamicType() const override;
  /// JSON keys "error", "message" and "statusCode".
  static const reflect::Type* ReflectType();
};

/// A reply with several errors: their texts joined with ", ".
class ErrorsResponse final : public ErrorObject {
 public:
  std::vector<ErrorResponse> Errors;
  Int StatusCode = 0;

  std::string Text() const override;
  const reflect::Type* DynamicType() const override;
  /// JSON keys "errors" and "statusCode".
  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::model
