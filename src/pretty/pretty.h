#pragma once
// The value printer: any described value as Go source text (composite literals with
// field names, "&" for references, lists and maps in braces, numbers with their type).

#include <string>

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

}  // namespace kelvatrix::pretty
