#pragma once
// Go's fmt.Sprintf over described values: the verbs %v %s %d %q %f %e %g %x %X %c
// %U %t %T %p %%, the flags "#", "0", "+", "-" and " ", width and precision ("*"
// included) and argument indexes. Bad verbs and missing or extra arguments print
// as Go does ("%!d(string=x)", "%!v(MISSING)", "%!(EXTRA int=1)").

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "reflect/type.h"

namespace kelvatrix::fmt {

/// One formatting argument: a described value by address (valid during the call).
/// A null type is Go's untyped nil.
struct Arg {
  const reflect::Type* type = nullptr;
  const void* value = nullptr;
};

/// Formats `args` according to `format`.
std::string SprintfArgs(std::string_view format, std::span<const Arg> args);

namespace detail {

// Texts given as literals, pointers or views become std::string, which has a
// descriptor; everything else is passed by reference.
template <class T>
const T& Hold(const T& v) {
  return v;
}
inline std::string Hold(const char* s) { return s ? std::string(s) : std::string(); }
inline std::string Hold(char* s) { return s ? std::string(s) : std::string(); }
template <std::size_t N>
std::string Hold(const char (&s)[N]) {
  return std::string(s);
}
inline std::string Hold(std::string_view s) { return std::string(s); }
inline std::nullptr_t Hold(std::nullptr_t) { return nullptr; }

template <class T>
Arg MakeArg(const T& v) {
  return Arg{reflect::TypeOf<T>(), &v};
}
inline Arg MakeArg(std::nullptr_t) { return Arg{}; }

template <class... A>
std::string SprintfHeld(std::string_view format, const A&... held) {
  const Arg args[] = {MakeArg(held)...};
  return SprintfArgs(format, args);
}

}  // namespace detail

/// Go's fmt.Sprintf: the arguments are any described values (text literals are
/// taken as strings, nullptr as nil).
template <class... A>
std::string Sprintf(std::string_view format, const A&... args) {
  if constexpr (sizeof...(A) == 0) {
    return SprintfArgs(format, {});
  } else {
    return detail::SprintfHeld(format, detail::Hold(args)...);
  }
}

}  // namespace kelvatrix::fmt
