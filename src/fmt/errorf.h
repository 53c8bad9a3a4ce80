#pragma once
// Go's fmt.Errorf: an error whose text is formatted like Sprintf and which wraps
// the errors given to its "%w" verbs.

#include <span>
#include <string_view>
#include <vector>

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

/// The error made by `Errorf` with several "%w": its text, and the wrapped errors,
/// each of which it contains.
class WrapErrors final : public ErrorObject {
 public:
  WrapErrors(std::string m, std::vector<Error> e) : msg(std::move(m)), errs(std::move(e)) {}
  std::string Text() const override { return msg; }
  bool HasContains() const override { return true; }
  bool Contains(const Error& search) const override;
  const reflect::Type* DynamicType() const override;
  static const reflect::Type* ReflectType();

  std::string msg;
  std::vector<Error> errs;
};

/// Formats the error text; one "%w" makes the result a `WrapError` around its
/// argument (null when that is no error), several a `WrapErrors` around those that
/// are errors (each argument once), none a plain error.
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
