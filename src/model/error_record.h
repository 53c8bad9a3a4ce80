#pragma once
// `Error`: the small error record that services send and read as JSON, with a kind
// (`ErrorType`) written as its text.

#include <string>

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

}  // namespace kelvatrix::model
