#pragma once
// The value printer: any described value as Go source text (composite literals with
// field names, "&" for references, lists and maps in braces, numbers with their type).

#include <string>
#include <string_view>

#include "fmt/sprintf.h"
#include "reflect/any.h"
#include "reflect/type.h"

namespace kelvatrix::pretty {

/// A value wrapped for formatting: "%# v" (or `force`) prints it as Go source text,
/// any other directive prints the plain value.
struct Formatter {
  const reflect::Type* type = nullptr;
  const void* value = nullptr;
  bool force = false;
  bool quote = false;
  bool lazy = false;

  /// The plain value's default text ("%v" of the value itself).
  std::string String() const;

  static const reflect::Type* ReflectType();
};

/// `quote` and `lazy` on: the form of error texts and of the "go" result output.
template <class T>
Formatter LazyFormatter(const T& v) {
  return Formatter{reflect::TypeOf<T>(), &v, false, true, true};
}
inline Formatter LazyFormatter(const reflect::Any& v) {
  return Formatter{v.GetType(), v.Value(), false, true, true};
}

/// The Go-source text of a value, as "%# v" of a formatter with these flags prints it.
std::string GoSource(const reflect::Type* t, const void* v, bool quote, bool lazy);
inline std::string GoSource(const reflect::Any& v, bool quote, bool lazy) {
  return GoSource(v.GetType(), v.Value(), quote, lazy);
}

/// Whether the value differs from its zero value (an absent value counts as non-zero).
bool Nonzero(const reflect::Type* t, const void* v);

namespace detail {
std::string SprintfWrapped(std::string_view format, bool lazy, std::span<const fmt::Arg> args);

template <class... A>
std::string SprintfHeld(std::string_view format, bool lazy, const A&... held) {
  const fmt::Arg args[] = {fmt::detail::MakeArg(held)...};
  return SprintfWrapped(format, lazy, args);
}
}  // namespace detail

/// Go-style Sprintf with every argument wrapped in a `Formatter` with all flags off,
/// so that "%# v" prints an argument as Go source text.
template <class... A>
std::string Sprintf(std::string_view format, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return detail::SprintfWrapped(format, false, {});
  } else {
    return detail::SprintfHeld(format, false, fmt::detail::Hold(args)...);
  }
}

/// Like `Sprintf`, with `lazy` on: zero fields of records are left out.
template <class... A>
std::string LazySprintf(std::string_view format, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return detail::SprintfWrapped(format, true, {});
  } else {
    return detail::SprintfHeld(format, true, fmt::detail::Hold(args)...);
  }
}

}  // namespace kelvatrix::pretty
