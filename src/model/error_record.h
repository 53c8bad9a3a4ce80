#pragma once
// `Error`: the small error record that services send and read as JSON, with a kind
// (`ErrorType`) written as its text.

#include <string>

#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::model {

/// The kind of an error record; its text is its JSON form.
enum class ErrorType : int64_t {
  ErrorTypeUnknown = 0,
  ErrorTypeInvalid = 1,
  ErrorTypeNotFound = 2,
  ErrorTypeRequired = 3,
  ErrorTypeWrongType = 4,
};

/// "invalid", "not found", "required", "wrong type", and "unknown error" for any
/// other value.
std::string String(ErrorType t);

const reflect::Type* ReflectType(reflect::Tag<ErrorType>);

/// An error as a plain record: kind and message.
struct Error {
  ErrorType Type = ErrorType::ErrorTypeUnknown;
  std::string Message;

  /// "<kind text> - <message>" (Go's Error and String of the record).
  std::string Text() const;
  std::string String() const { return Text(); }

  static const reflect::Type* ReflectType();
};

/// An error record as an error value, for validation findings.
class RecordError final : public ErrorObject, public Error {
 public:
  RecordError(ErrorType type, std::string message) : Error{type, std::move(message)} {}
  std::string Text() const override { return Error::Text(); }
  const reflect::Type* DynamicType() const override;
  static const reflect::Type* ReflectType();
};

/// A new error value of the given kind and message.
kelvatrix::Error NewRecordError(ErrorType type, std::string message);

}  // namespace kelvatrix::model
