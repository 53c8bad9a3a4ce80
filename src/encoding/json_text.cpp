// Text pieces of the JSON codec: Go's string escaping, float forms, type names in
// messages and base64 for byte lists.

#include <cmath>
#include <cstdio>

#include "encoding/json_internal.h"
#include "mathutil/go_float.h"
#include "strconv/utf8.h"

namespace kelvatrix::encoding::jsondetail {

// Builds the type name used in error messages by recursing through element and key types. A map
// from string to a list of Int gives "map[" + "string" + "]" + "[]" + "int", that is
// map[string][]int.
std::string GoTypeString(const reflect::Type* t) {
  if (t == nullptr) return "<nil>";
  // A type's own name goes before its form, so a named slice prints as its name and the recursion
  // ends there.
  if (!t->name.empty()) return t->pkgName.empty() ? t->name : t->pkgName + "." + t->name;
  switch (t->kind) {
    case reflect::Kind::Pointer: return "*" + GoTypeString(t->Elem());
    case reflect::Kind::Slice: return "[]" + GoTypeString(t->Elem());
    case reflect::Kind::Array: return "[" + std::to_string(t->ArrayLen()) + "]" + GoTypeString(t->Elem());
    case reflect::Kind::Map: return "map[" + GoTypeString(t->Key()) + "]" + GoTypeString(t->Elem());
    case reflect::Kind::Interface: return "interface {}";
    case reflect::Kind::Struct: return "struct {...}";
    default: return std::string(reflect::KindName(t->kind));
  }
}

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Expects an ASCII byte; AppendString handles bytes from 0x80 up separately. The characters <, >
// and & are escaped so that the text can stand inside HTML.
bool HTMLSafe(unsigned char c) {
  return c >= 0x20 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
}

}  // namespace

void AppendString(std::string& out, std::string_view s) {
  out.push_back('"');
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (HTMLSafe(c)) {
        ++i;
        continue;
      }
      out.append(s.substr(start, i - start));
      switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\b': out += "\\b"; break;  // as Go writes them since 1.22
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          // Two hex digits are enough because c is below 0x80 here; '<' is 0x3C and yields 3 and
          // c.
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
      }
      start = ++i;
      continue;
    }
    auto [r, size] = strconv::DecodeRune(s.substr(i));
    // A genuine U+FFFD takes three bytes in UTF-8, so size 1 marks a byte that does not decode.
    // Just that byte is replaced, and decoding resumes at the next one.
    if (r == 0xFFFD && size == 1) {
      out.append(s.substr(start, i - start));
      out += "\\ufffd";
      start = ++i;
      continue;
    }
    // U+2028 and U+2029 end lines in JavaScript.
    if (r == 0x2028 || r == 0x2029) {
      out.append(s.substr(start, i - start));
      out += r == 0x2028 ? "\\u2028" : "\\u2029";
      i += size;
      start = i;
      continue;
    }
    i += size;
  }
  out.append(s.substr(start));
  out.push_back('"');
}

void AppendFloat(std::string& out, double f, int bits) {
  double a = std::fabs(f);
  bool exp = false;
  // Zero is below 1e-6 too, but must stay in plain form.
  if (a != 0) {
    // A 32-bit value is compared as a float: 1e-6f widened to double is slightly less than 1e-6
    // and would wrongly get an exponent.
    if (bits == 64) exp = a < 1e-6 || a >= 1e21;
    else exp = static_cast<float>(a) < 1e-6f || static_cast<float>(a) >= 1e21f;
  }
  std::string text = mathutil::FormatGoFloat(f, exp ? 'e' : 'f', -1, bits);
  // Go's encoder drops the padding zero of a negative two-digit exponent.
  std::size_t n = text.size();
  // "1e-07" becomes "1e-7"; "1e-10" and "1e+21" stay as they are.
  if (exp && n >= 4 && text[n - 4] == 'e' && text[n - 3] == '-' && text[n - 2] == '0') text.erase(n - 2, 1);
  out += text;
}

namespace {
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Returns -1 for anything outside the alphabet, including '=', which the decoder tests for
// beforehand.
int B64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string Base64Encode(std::string_view in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Read as unsigned, since a byte from 0x80 up would otherwise be sign-extended and spill into
  // its neighbours' bits.
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(in[k]); };
  for (; i + 3 <= in.size(); i += 3) {
    uint32_t v = b(i) << 16 | b(i + 1) << 8 | b(i + 2);
    for (int s = 18; s >= 0; s -= 6) out.push_back(kB64[(v >> s) & 63]);
  }
  // One byte left over fills two characters, the second padded with zero bits: "a" is 0x61, giving
  // indexes 24 and 16 and the text "YQ==".
  if (in.size() - i == 1) {
    uint32_t v = b(i) << 16;
    out.push_back(kB64[(v >> 18) & 63]);
    out.push_back(kB64[(v >> 12) & 63]);
    out += "==";
  } else if (in.size() - i == 2) {
    uint32_t v = b(i) << 16 | b(i + 1) << 8;
    out.push_back(kB64[(v >> 18) & 63]);
    out.push_back(kB64[(v >> 12) & 63]);
    out.push_back(kB64[(v >> 6) & 63]);
    out.push_back('=');
  }
  return out;
}

// On failure badOffset receives a position in the input as given, line breaks included, and out
// keeps the groups decoded before the error. On success badOffset is left untouched.
bool Base64Decode(std::string_view in, std::string* out, std::size_t* badOffset) {
  // Go's StdEncoding skips line breaks and wants padding to a multiple of four.
  std::vector<std::pair<unsigned char, std::size_t>> q;
  // Each kept character carries its original index, so that errors can point into the unfiltered
  // input.
  q.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\n' && in[i] != '\r') q.push_back({static_cast<unsigned char>(in[i]), i});
  }
  out->clear();
  for (std::size_t i = 0; i < q.size(); i += 4) {
    uint32_t v = 0;
    int n = 0;
    for (std::size_t k = i; k < i + 4; ++k) {
      // The last group is short of four characters, so the error is placed at the end of the
      // input.
      if (k >= q.size()) {
        *badOffset = in.size();
        return false;
      }
      unsigned char c = q[k].first;
      if (c == '=') {
        // Padding: "xx==" or "xxx=" and nothing after it.
        if (k - i < 2 || (k - i == 2 && (k + 1 >= q.size() || q[k + 1].first != '=')) ||
            q.size() != i + 4) {
          *badOffset = q[k].second;
          return false;
        }
        break;
      }
      int d = B64Value(c);
      if (d < 0) {
        *badOffset = q[k].second;
        return false;
      }
      // The four characters of a group land at shifts 18, 12, 6 and 0.
      v |= uint32_t(d) << (18 - 6 * (k - i));
      ++n;
    }
    // At least two characters were read here, because padding in the first two places is refused,
    // so the first byte is complete. For "YQ==", v is 0x610000 and n is 2, which yields the single
    // byte 0x61.
    out->push_back(static_cast<char>(v >> 16));
    if (n >= 3) out->push_back(static_cast<char>(v >> 8));
    if (n >= 4) out->push_back(static_cast<char>(v));
  }
  return true;
}

}  // namespace kelvatrix::encoding::jsondetail
