#pragma once
// Go's fmt.Errorf: an error whose text is formatted like Sprintf and which wraps
// the error given to its one "%w".

#include <span>
#include <string_view>

#include "fmt/sprintf.h"
#include "model/errors/error.h"

namespace kelvatrix::fmt {

/// The error made by `Errorf` with a "%w": its text, and the wrapped error that
/// `Unwrap` returns.
class WrapError final : public ErrorObject {
 public:
  WrapError(std::string m, Error e) : msg(std::move(m)), err(std::move(e)) {}
  std::string Text() const override { return msg; }
  Error Unwrap() const override { return err; }
  const reflect::Type* DynamicType() const override;
  static const reflect::Type* ReflectType();

  std::string msg;
  Error err;
};

/// Formats the error text; exactly one "%w" with an `Error` argument makes the
/// result a `WrapError` around that argument, otherwise a plain error.
Error ErrorfArgs(std::string_view format, std::span<const Arg> args);

template <class... A>
Error Errorf(std::string_view format, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return ErrorfArgs(format, {});
  } else {
    return [&](const auto&... held) {
      const Arg a[] = {detail::MakeArg(held)...};
      return ErrorfArgs(format, a);
    }(detail::Hold(args)...);
  }
}

}  // namespace kelvatrix::fmt
