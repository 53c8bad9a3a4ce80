#pragma once
// JSON of described values with the bytes and decoding rules of Go's encoding/json:
// HTML-safe escaping, sorted map keys, Go's float forms, exact integers only, the
// last duplicate key winning and case-insensitive member names. The reader and
// writer live in .cpp files; this header stays light.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/errors/error.h"
#include "reflect/any.h"
#include "reflect/type.h"

namespace kelvatrix::encoding {

/// The bytes of an encoded value, or no bytes and the error.
struct EncodeResult {
  std::string bytes;
  Error err;
};

/// Go's json.Marshal: one value, compact, HTML characters escaped, no line break.
EncodeResult JSONMarshal(const reflect::Type* t, const void* value);
template <class T>
EncodeResult JSONMarshal(const T& value) {
  return JSONMarshal(reflect::TypeOf<T>(), &value);
}

/// Go's json.MarshalIndent: every line after the first begins with `prefix`, every
/// nesting level adds `indent`.
EncodeResult JSONMarshalIndent(const reflect::Type* t, const void* value, std::string_view prefix,
                               std::string_view indent);
template <class T>
EncodeResult JSONMarshalIndent(const T& value, std::string_view prefix, std::string_view indent) {
  return JSONMarshalIndent(reflect::TypeOf<T>(), &value, prefix, indent);
}

/// Go's json.Unmarshal: `data` must hold exactly one JSON value, read into `target`.
/// Syntax errors leave the target untouched; a value of the wrong type is skipped
/// and the first such error returned after the rest has been read.
Error JSONUnmarshal(std::string_view data, const reflect::Type* t, void* target);
template <class T>
Error JSONUnmarshal(std::string_view data, T* target) {
  return JSONUnmarshal(data, reflect::TypeOf<T>(), target);
}

/// What an empty interface (`reflect::Any`) holds after reading a JSON array or
/// object: lists and maps that keep an empty `[]` or `{}` apart from null.
using JSONArray = std::optional<std::vector<reflect::Any>>;
using JSONObject = std::optional<std::map<std::string, reflect::Any>>;

/// Nesting depth beyond which the reader refuses input (Go's own limit).
inline constexpr int kJSONMaxDepth = 10000;

/// Whether a reading error means that the input nests deeper than the limit above
/// (or than the reading thread's stack allows).
bool JSONTooDeep(const Error& err);

}  // namespace kelvatrix::encoding
