#pragma once
// `RawMessage`: a JSON value kept as its text, Go's json.RawMessage. Reading stores
// the member's bytes unparsed (null as "null"); writing puts them back compacted.

#include <string>

#include "reflect/type.h"

namespace kelvatrix::encoding {

/// A JSON value left unparsed, so that a caller can decode it later by its own
/// rules (the syntax tree reads node fields this way). Empty text writes as null.
struct RawMessage {
  std::string text;

  bool operator==(const RawMessage&) const = default;
  static const reflect::Type* ReflectType();
};

}  // namespace kelvatrix::encoding
