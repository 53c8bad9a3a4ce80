#pragma once
// `InternalError`: an unexpected failure with the offending data and the stack of the
// task that met it.

#include <mutex>

#include "model/errors/error.h"
#include "model/errors/stack_trace.h"
#include "reflect/any.h"

namespace kelvatrix {

class InternalError final : public ErrorObject {
 public:
  InternalError(Error err, reflect::Any data, std::shared_ptr<const errors::StackTrace> stack)
      : Err(std::move(err)), Data(std::move(data)), stack_(std::move(stack)) {}

  Error Err;
  reflect::Any Data;

  /// The stack trace text; empty once erased.
  std::string StackTrace() const;

  std::string Text() const override;
  bool HasContains() const override { return true; }
  bool Contains(const Error& search) const override;
  bool HasEraseStackTrace() const override { return true; }
  void EraseStackTrace() const override;
  const reflect::Type* DynamicType() const override;
  static const reflect::Type* ReflectType();

 private:
  mutable std::mutex mu_;
  mutable std::shared_ptr<const errors::StackTrace> stack_;
  mutable std::string symbolised_;  // cache of the printed trace
  mutable bool erased_ = false;

 public:
  /// The trace text kept inside the object (for the descriptor's computed field).
  const std::string* StackTracePtr() const;
};

/// Wraps an unexpected failure with its data and the calling task's stack.
std::shared_ptr<const InternalError> NewInternalError(Error err, reflect::Any data = {});

/// The internal error of a caught crash: `ErrRecoverPanic` with the crash value.
Error NewRecoverPanic(reflect::Any crashValue);

}  // namespace kelvatrix
