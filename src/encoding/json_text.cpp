// Text pieces of the JSON codec: Go's string escaping, float forms, type names in
// messages and base64 for byte lists.

#include <charconv>
#include <cmath>
#include <cstdio>

#include "encoding/json_internal.h"

namespace kelvatrix::encoding::jsondetail {

std::string GoTypeString(const reflect::Type* t) {
  if (t == nullptr) return "<nil>";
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

std::pair<char32_t, int> DecodeRune(std::string_view s, std::size_t i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c0 = b(i);
  std::size_t n = s.size() - i;
  if (c0 < 0x80) return {c0, 1};
  auto cont = [&](std::size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return k < s.size() && b(k) >= lo && b(k) <= hi;
  };
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    if (n >= 2 && cont(i + 1)) return {char32_t(c0 & 0x1F) << 6 | (b(i + 1) & 0x3F), 2};
  } else if (c0 >= 0xE0 && c0 <= 0xEF) {
    unsigned char lo = c0 == 0xE0 ? 0xA0 : 0x80, hi = c0 == 0xED ? 0x9F : 0xBF;
    if (n >= 3 && cont(i + 1, lo, hi) && cont(i + 2))
      return {char32_t(c0 & 0x0F) << 12 | char32_t(b(i + 1) & 0x3F) << 6 | (b(i + 2) & 0x3F), 3};
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    unsigned char lo = c0 == 0xF0 ? 0x90 : 0x80, hi = c0 == 0xF4 ? 0x8F : 0xBF;
    if (n >= 4 && cont(i + 1, lo, hi) && cont(i + 2) && cont(i + 3))
      return {char32_t(c0 & 0x07) << 18 | char32_t(b(i + 1) & 0x3F) << 12 |
                  char32_t(b(i + 2) & 0x3F) << 6 | (b(i + 3) & 0x3F),
              4};
  }
  return {0xFFFD, 1};
}

void AppendRune(std::string& out, char32_t r) {
  if (r < 0x80) {
    out.push_back(static_cast<char>(r));
  } else if (r < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (r >> 6)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else if (r < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (r >> 12)));
    out.push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (r >> 18)));
    out.push_back(static_cast<char>(0x80 | ((r >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  }
}

namespace {

constexpr char kHex[] = "0123456789abcdef";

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
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
      }
      start = ++i;
      continue;
    }
    auto [r, size] = DecodeRune(s, i);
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

namespace {
// The shortest round-tripping digits of f and the decimal point position: the
// value is 0.d1d2...dn times ten to the power dp.
struct Decimal {
  char d[40];
  int nd = 0;
  int dp = 0;
  bool neg = false;
};

Decimal Shortest(double f, int bits) {
  char buf[64];
  std::to_chars_result r = bits == 32
                               ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(f), std::chars_format::scientific)
                               : std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
  Decimal d;
  const char* p = buf;
  if (*p == '-') {
    d.neg = true;
    ++p;
  }
  for (; p < r.ptr && *p != 'e'; ++p) {
    if (*p != '.') d.d[d.nd++] = *p;
  }
  int exp = 0;
  if (p < r.ptr) std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exp);
  d.dp = exp + 1;
  if (d.nd == 1 && d.d[0] == '0') d.nd = d.dp = 0;  // Go's zero has no digits
  return d;
}
}  // namespace

void AppendFloat(std::string& out, double f, int bits) {
  double a = std::fabs(f);
  bool exp = false;
  if (a != 0) {
    if (bits == 64) exp = a < 1e-6 || a >= 1e21;
    else exp = static_cast<float>(a) < 1e-6f || static_cast<float>(a) >= 1e21f;
  }
  Decimal d = Shortest(f, bits);
  if (d.neg) out.push_back('-');
  if (exp) {
    out.push_back(d.nd > 0 ? d.d[0] : '0');
    if (d.nd > 1) {
      out.push_back('.');
      out.append(d.d + 1, d.nd - 1);
    }
    int e = d.dp - 1;
    out.push_back('e');
    out.push_back(e < 0 ? '-' : '+');
    if (e < 0) e = -e;
    // Go's encoder drops the padding zero of a negative two-digit exponent.
    if (e < 10 && out.back() == '+') out.push_back('0');
    out += std::to_string(e);
    return;
  }
  if (d.dp > 0) {
    int m = std::min(d.nd, d.dp);
    out.append(d.d, m);
    out.append(static_cast<std::size_t>(d.dp - m), '0');
  } else {
    out.push_back('0');
  }
  int prec = std::max(d.nd - d.dp, 0);
  if (prec > 0) {
    out.push_back('.');
    for (int i = 0; i < prec; ++i) {
      int j = d.dp + i;
      out.push_back(j >= 0 && j < d.nd ? d.d[j] : '0');
    }
  }
}

std::string QuoteChar(unsigned char c) {
  if (c == '\'') return "'\\''";
  if (c == '"') return "'\"'";
  std::string s = "'";
  switch (c) {
    case '\a': s += "\\a"; break;
    case '\b': s += "\\b"; break;
    case '\f': s += "\\f"; break;
    case '\n': s += "\\n"; break;
    case '\r': s += "\\r"; break;
    case '\t': s += "\\t"; break;
    case '\v': s += "\\v"; break;
    case '\\': s += "\\\\"; break;
    default:
      if (c < 0x20 || c == 0x7F) {
        s += "\\x";
        s.push_back(kHex[c >> 4]);
        s.push_back(kHex[c & 0xF]);
      } else if (c < 0x80) {
        s.push_back(static_cast<char>(c));
      } else if (c < 0xA1 || c == 0xAD) {
        // Latin-1 controls, no-break space and soft hyphen are not printable.
        s += "\\u00";
        s.push_back(kHex[c >> 4]);
        s.push_back(kHex[c & 0xF]);
      } else {
        s.push_back(static_cast<char>(0xC0 | (c >> 6)));
        s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
      }
  }
  return s + "'";
}

namespace {
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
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
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(in[k]); };
  for (; i + 3 <= in.size(); i += 3) {
    uint32_t v = b(i) << 16 | b(i + 1) << 8 | b(i + 2);
    for (int s = 18; s >= 0; s -= 6) out.push_back(kB64[(v >> s) & 63]);
  }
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

bool Base64Decode(std::string_view in, std::string* out, std::size_t* badOffset) {
  // Go's StdEncoding skips line breaks and wants padding to a multiple of four.
  std::vector<std::pair<unsigned char, std::size_t>> q;
  q.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\n' && in[i] != '\r') q.push_back({static_cast<unsigned char>(in[i]), i});
  }
  out->clear();
  for (std::size_t i = 0; i < q.size(); i += 4) {
    uint32_t v = 0;
    int n = 0;
    for (std::size_t k = i; k < i + 4; ++k) {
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
      v |= uint32_t(d) << (18 - 6 * (k - i));
      ++n;
    }
    out->push_back(static_cast<char>(v >> 16));
    if (n >= 3) out->push_back(static_cast<char>(v >> 8));
    if (n >= 4) out->push_back(static_cast<char>(v));
  }
  return true;
}

}  // namespace kelvatrix::encoding::jsondetail
