#pragma once
// Go's fmt.Sprintf for the verbs the system's messages use (%s %v %d %q %f %x %T,
// with flags, width and precision), over described values.

#include <span>
#include <string>
#include <string_view>

#include "reflect/type.h"

namespace kelvatrix::fmt {

/// One formatting argument: a described value by address (valid during the call).
struct Arg {
  const reflect::Type* type = nullptr;
  const void* value = nullptr;
};

namespace detail {
template <class T>
Arg MakeArg(const T& v) {
  return Arg{reflect::TypeOf<T>(), &v};
}
}  // namespace detail

std::string SprintfArgs(std::string_view format, std::span<const Arg> args);

template <class... A>
std::string Sprintf(std::string_view format, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return SprintfArgs(format, {});
  } else {
    // String literals decay to std::string so that they are described values.
    auto hold = std::make_tuple(args...);
    return std::apply(
        [&](const auto&... v) {
          const Arg arr[] = {detail::MakeArg(v)...};
          return SprintfArgs(format, arr);
        },
        hold);
  }
}

}  // namespace kelvatrix::fmt
