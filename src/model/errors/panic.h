#pragma once
// Crashes: C++ exceptions stand only for programming errors. `Panic` carries the crash
// value; crash boundaries turn it into the internal error "recovered panic".

#include <exception>
#include <string>
#include <utility>

#include "model/errors/error.h"
#include "reflect/any.h"

namespace kelvatrix {

class Panic : public std::exception {
 public:
  explicit Panic(reflect::Any value);
  explicit Panic(std::string message) : Panic(reflect::Any(std::move(message))) {}

  const reflect::Any& Value() const { return value_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  reflect::Any value_;
  std::string text_;
};

/// Raises a programming error with a fixed message.
[[noreturn]] void PanicWith(std::string message);
/// Raises a programming error whose value is an error.
[[noreturn]] void PanicWithError(Error err);

/// Runs `f` and turns a crash into `NewRecoverPanic` of the crash value; returns what
/// `f` returned otherwise. For crash boundaries whose operation returns an `Error`.
template <class F>
Error RecoverPanics(F&& f) noexcept;

/// The crash value of a caught exception (for boundaries with other result types).
reflect::Any PanicValue(std::exception_ptr e);

}  // namespace kelvatrix

#include "model/errors/internal_error.h"

namespace kelvatrix {
template <class F>
Error RecoverPanics(F&& f) noexcept {
  try {
    return std::forward<F>(f)();
  } catch (...) {
    return NewRecoverPanic(PanicValue(std::current_exception()));
  }
}
}  // namespace kelvatrix
