#pragma once
// Model values in the forms the Java programs of the tests print and read: integers
// in decimal, characters by their code, floating-point numbers by their bits.

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "mathutil/go_float.h"
#include "strconv/quote.h"
#include "strconv/utf8.h"

namespace kelvatrix::language::java::symbol::testing {

/// The code of a model char literal: a quoted character, or the decimal code that
/// a lone surrogate or a solver answer gives; -1 for a malformed text.
inline int64_t ModelCharCode(const std::string& text) {
  if (text.empty()) return -1;
  if (text.front() != '\'') return std::stoll(text);
  auto unquoted = strconv::Unquote(text);
  if (!unquoted) return -1;
  return static_cast<int64_t>(strconv::DecodeRune(*unquoted).rune);
}

/// The bits of a model float or double text (NaN as Java's canonical NaN), as
/// Java's floatToIntBits and doubleToLongBits give them, unsigned.
inline uint64_t ModelFloatBits(const std::string& text, int width) {
  double value = mathutil::ParseGoFloat(text, width).value;
  if (width == 32) {
    float f = static_cast<float>(value);
    return std::isnan(f) ? 0x7fc00000u : std::bit_cast<uint32_t>(f);
  }
  return std::isnan(value) ? 0x7ff8000000000000u : std::bit_cast<uint64_t>(value);
}

/// A model literal of a primitive Java type in the printed form: "int", "long",
/// "short" and "byte" as they are, "char" by its code, "float" and "double" by their
/// unsigned bits, "boolean" as it is.
inline std::string JavaPrintedValue(const std::string& type, const std::string& text) {
  if (type == "char") return std::to_string(ModelCharCode(text));
  if (type == "float") return std::to_string(ModelFloatBits(text, 32));
  if (type == "double") return std::to_string(ModelFloatBits(text, 64));
  return text;
}

}  // namespace kelvatrix::language::java::symbol::testing
