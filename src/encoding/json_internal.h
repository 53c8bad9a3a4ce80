#pragma once
// Pieces shared by the JSON writer and reader (not part of the public API).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reflect/type.h"
#include "strconv/quote.h"

namespace kelvatrix::encoding::jsondetail {

/// Go's reflect.Type.String() of a descriptor ("int", "[]string", "main.T").
std::string GoTypeString(const reflect::Type* t);

/// Writes `s` as a JSON string the way Go does with HTML escaping on.
void AppendString(std::string& out, std::string_view s);

/// Writes a finite float the way Go's encoder does (bits 32 or 64).
void AppendFloat(std::string& out, double f, int bits);

/// Go's quoting of one input byte in syntax error messages ('x', '\n', '\x01'): the
/// byte read as a Latin-1 character.
inline std::string QuoteChar(unsigned char c) { return strconv::QuoteRune(c); }

/// Outcome of scanning one JSON value.
enum class ScanStatus { Ok, NeedMore, Error };
struct ScanResult {
  ScanStatus status = ScanStatus::Ok;
  std::size_t end = 0;  // offset just past the value (Ok) or of the fault (Error)
  std::string message;  // Go's syntax error text (Error)
  bool atEnd = false;   // the input ended inside the value
};

/// Checks the JSON value that starts at `pos` (leading white space allowed). With
/// `final` the end of `s` is the end of input; otherwise reaching it asks for more.
ScanResult ScanValue(std::string_view s, std::size_t pos, bool final);

/// Go's checkValid: exactly one value, surrounded only by white space.
ScanResult CheckValid(std::string_view s);

/// Go's compact with HTML escaping, of already valid JSON.
void AppendCompact(std::string& out, std::string_view valid);

/// Go's Indent of compact, valid JSON.
void AppendIndent(std::string& out, std::string_view compact, std::string_view prefix,
                  std::string_view indent);

// What the syntax check and the reader say of input nested too deeply.
inline constexpr std::string_view kExceededMaxDepth = "exceeded max depth";
inline constexpr std::string_view kNestedTooDeeply = "json: input nested too deeply";

inline bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/// One JSON-visible field of a record after Go's rules for embedding and tags.
struct FieldInfo {
  std::string name;                            // the JSON key
  bool tagged = false;                         // the key came from a tag
  bool omitEmpty = false;
  std::vector<const reflect::Field*> path;     // through embedded records
  const reflect::Type* type = nullptr;         // the field's own type
};

/// The JSON fields of a record type, in declaration order; cached per type.
const std::vector<FieldInfo>& Fields(const reflect::Type* t);

/// Go's isEmptyValue, for omit-empty.
bool IsEmptyValue(const reflect::Type* t, const void* v);

/// Whether a list of this type is written as base64 text ([]byte).
bool IsByteSlice(const reflect::Type* t);

/// Standard base64 with padding.
std::string Base64Encode(std::string_view in);
/// Decodes standard base64; on failure returns false and the offset of the bad byte.
bool Base64Decode(std::string_view in, std::string* out, std::size_t* badOffset);

}  // namespace kelvatrix::encoding::jsondetail
