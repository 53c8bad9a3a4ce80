#pragma once
// One formatted field of Go-style Sprintf: the number, text and padding rules of
// Go's fmt package under a directive's flags, width and precision.

#include <cstdint>
#include <string>
#include <string_view>

#include "reflect/type.h"

namespace kelvatrix::fmt {

/// Writes fields into `out` under the flags of `d` (Go's internal fmt state).
class FieldWriter {
 public:
  explicit FieldWriter(std::string& out) : out_(out) {}

  reflect::FormatDirective d;
  bool sharpV = false;  // "%#v": Go syntax
  bool plusV = false;   // "%+v": field names

  void ClearFlags() {
    d = reflect::FormatDirective{};
    sharpV = plusV = false;
  }

  /// Writes s padded to the width.
  void Pad(std::string_view s);
  /// Writes n padding characters (zeros with the "0" flag).
  void WritePadding(int n);

  void Integer(uint64_t u, int base, bool isSigned, char32_t verb, bool upper);
  /// Hexadecimal with an optional "0x" prefix (pointers, "%#v" of unsigned numbers).
  void Hex0x(uint64_t u, bool leading0x);
  /// %c, %q and %U of a rune number.
  void Char(uint64_t c);
  void QuotedChar(uint64_t c);
  void Unicode(uint64_t u);
  void Float(double v, int bitSize, char verb, int precision);

  /// %s, %q and %x/%X of a text.
  void String(std::string_view s);
  void Quoted(std::string_view s);
  void Hex(std::string_view s, bool upper);
  void Bool(bool b) { Pad(b ? "true" : "false"); }

 private:
  std::string_view Truncate(std::string_view s) const;

  std::string& out_;
};

}  // namespace kelvatrix::fmt
