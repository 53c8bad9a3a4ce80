#pragma once
// The text enumerations of the Java syntax tree (operators, modifier keywords, ...):
// Java's own token texts, kept as written so that parsed source round-trips.

#include <string>
#include <string_view>
#include <utility>

namespace kelvatrix::language::java::ast {

/// A text of one enumeration; `Tag` keeps the enumerations apart as types.
template <class Tag>
struct TextEnum {
  std::string value;

  TextEnum() = default;
  // Constants and texts convert implicitly.
  TextEnum(std::string_view v) : value(v) {}  // NOLINT
  TextEnum(const char* v) : value(v) {}       // NOLINT
  TextEnum(std::string v) : value(std::move(v)) {}  // NOLINT

  /// Equal exactly when the texts are equal byte for byte.
  bool Equals(const TextEnum& o) const { return value == o.value; }
  bool operator==(const TextEnum& o) const = default;
  bool operator==(std::string_view o) const { return value == o; }
  const std::string& String() const { return value; }
};

}  // namespace kelvatrix::language::java::ast
