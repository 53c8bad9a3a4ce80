#pragma once
// The error model: `Error` is a shared, immutable error object; null means no error.
// Named error values are process-wide constants compared by identity.

#include <memory>
#include <string>
#include <string_view>

#include "reflect/type.h"

namespace kelvatrix {

class ErrorObject;

/// An error value; null means no error (Go's `error`).
using Error = std::shared_ptr<const ErrorObject>;

/// Base of every error object. The text is `Text()` (Go's `Error()`: inside the error
/// classes a method named `Error` would hide the `Error` type).
class ErrorObject : public std::enable_shared_from_this<ErrorObject> {
 public:
  virtual ~ErrorObject() = default;

  /// The error's message.
  virtual std::string Text() const = 0;

  /// Go's standard single-error unwrapping (`errors.Unwrap`); null when none.
  virtual Error Unwrap() const { return nullptr; }
  /// Go's `Is` method: whether this error declares itself equal to `target`.
  virtual bool Is(const Error& target) const { return false; }

  /// Looks inside the error for `search` (InternalError, CompoundError, Problem).
  virtual bool HasContains() const { return false; }
  virtual bool Contains(const Error& search) const { return false; }

  /// Empties kept stack traces in place, through the whole nesting, so that two
  /// otherwise equal errors print the same text.
  virtual bool HasEraseStackTrace() const { return false; }
  virtual void EraseStackTrace() const {}

  /// The descriptor of the concrete record, for printing the error as Go source.
  virtual const reflect::Type* DynamicType() const = 0;
};

/// A plain error with a fixed text (Go's `errors.New`).
class PlainError final : public ErrorObject {
 public:
  explicit PlainError(std::string text) : s(std::move(text)) {}
  std::string Text() const override { return s; }
  const reflect::Type* DynamicType() const override;
  static const reflect::Type* ReflectType();

  std::string s;
};

/// A new plain error with the given text.
Error NewError(std::string text);

/// Descriptor of `Error`: an interface whose dynamic value is a reference to the
/// concrete error record.
const reflect::Type* ReflectType(reflect::Tag<Error>);

/// The descriptor of "a reference to C" for an error class C, where the value
/// address is the object itself; error classes return it from `DynamicType`.
const reflect::Type* ErrorPointerType(const reflect::Type* record);

}  // namespace kelvatrix
