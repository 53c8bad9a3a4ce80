// The JSON syntax check with Go's error texts, and Go's compact and indent passes.

#include "encoding/json.h"
#include "encoding/json_internal.h"
#include "encoding/stack_guard.h"

namespace kelvatrix::encoding::jsondetail {

namespace {

// Checks syntax by recursive descent and builds nothing. The methods share the caller's `pos`,
// which ends just past what they accepted. On false the outcome is in `result`, and `pos` itself
// should not be relied on. With `final_` unset, running out of text asks for more input and is not
// an error.
class Scanner {
 public:
  Scanner(std::string_view s, bool final) : s_(s), final_(final) {}

  // Scans one value at pos; returns false on error or when more input is needed.
  bool Value(std::size_t& pos, int depth) {
    SkipSpace(pos);
    if (pos >= s_.size()) return End(pos);
    unsigned char c = s_[pos];
    switch (c) {
      // Only entering an object or array adds to the depth; its members get the same depth, so a
      // long flat list never reaches the limit.
      case '{': return Object(pos, depth + 1);
      case '[': return Array(pos, depth + 1);
      case '"': return String(pos);
      case 't': return Literal(pos, "true");
      case 'f': return Literal(pos, "false");
      case 'n': return Literal(pos, "null");
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return Number(pos);
        return Fail(pos, "looking for beginning of value");
    }
  }

  void SkipSpace(std::size_t& pos) const {
    while (pos < s_.size() && IsSpace(s_[pos])) ++pos;
  }

  ScanResult result;

 private:
  // The input ends at pos. Go then feeds one blank to the scanner, so a state in
  // which a blank is wrong (`spaceContext`) reports it instead of the end.
  bool End(std::size_t pos, std::string_view spaceContext = {}) {
    // For final input, "[1" gives "unexpected end of JSON input", while "tru" passes a context and
    // gives "invalid character ' ' in literal true", followed by the letter expected.
    result.end = pos;
    result.atEnd = true;
    if (final_) {
      result.status = ScanStatus::Error;
      result.message = spaceContext.empty() ? std::string("unexpected end of JSON input")
                                            : "invalid character ' ' " + std::string(spaceContext);
    } else {
      result.status = ScanStatus::NeedMore;
    }
    return false;
  }
  // Reads s_[pos], so callers must have ruled out the end of the text, which goes to `End`.
  bool Fail(std::size_t pos, std::string_view context) {
    result.status = ScanStatus::Error;
    result.end = pos;
    result.message = "invalid character " + QuoteChar(s_[pos]) + " " + std::string(context);
    return false;
  }
  // The context closes the message, and `JSONTooDeep` recognizes the error by that ending.
  bool Deep(std::size_t pos, int depth) {
    if (depth <= kJSONMaxDepth && !detail::StackNearlyFull()) return true;
    return Fail(pos, kExceededMaxDepth);
  }

  bool Object(std::size_t& pos, int depth) {
    if (!Deep(pos, depth)) return false;
    ++pos;
    SkipSpace(pos);
    if (pos >= s_.size()) return End(pos);
    if (s_[pos] == '}') {
      ++pos;
      return true;
    }
    for (;;) {
      if (pos >= s_.size()) return End(pos);
      if (s_[pos] != '"') return Fail(pos, "looking for beginning of object key string");
      if (!String(pos)) return false;
      SkipSpace(pos);
      if (pos >= s_.size()) return End(pos);
      if (s_[pos] != ':') return Fail(pos, "after object key");
      ++pos;
      if (!Value(pos, depth)) return false;
      SkipSpace(pos);
      if (pos >= s_.size()) return End(pos);
      if (s_[pos] == '}') {
        ++pos;
        return true;
      }
      if (s_[pos] != ',') return Fail(pos, "after object key:value pair");
      ++pos;
      // The loop goes back to wanting a quote, so {"a":1,} fails at the brace as a missing key. In
      // an array the same slip fails in `Value`, as a missing value.
      SkipSpace(pos);
    }
  }

  bool Array(std::size_t& pos, int depth) {
    if (!Deep(pos, depth)) return false;
    ++pos;
    SkipSpace(pos);
    if (pos >= s_.size()) return End(pos);
    if (s_[pos] == ']') {
      ++pos;
      return true;
    }
    for (;;) {
      if (!Value(pos, depth)) return false;
      SkipSpace(pos);
      if (pos >= s_.size()) return End(pos);
      if (s_[pos] == ']') {
        ++pos;
        return true;
      }
      if (s_[pos] != ',') return Fail(pos, "after array element");
      ++pos;
    }
  }

  static bool IsHex(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }

  bool String(std::size_t& pos) {
    ++pos;
    for (;;) {
      if (pos >= s_.size()) return End(pos);
      unsigned char c = s_[pos];
      if (c == '"') {
        ++pos;
        return true;
      }
      if (c < 0x20) return Fail(pos, "in string literal");
      if (c == '\\') {
        ++pos;
        if (pos >= s_.size()) return End(pos, "in string escape code");
        c = s_[pos];
        if (c == 'u') {
          // pos is on the 'u' and steps before each test, so it ends on the fourth digit; the
          // common step below then leaves the escape.
          for (int k = 0; k < 4; ++k) {
            ++pos;
            if (pos >= s_.size()) return End(pos, "in \\u hexadecimal character escape");
            if (!IsHex(s_[pos])) return Fail(pos, "in \\u hexadecimal character escape");
          }
        } else if (std::string_view("\"\\/bfnrt").find(static_cast<char>(c)) == std::string_view::npos) {
          return Fail(pos, "in string escape code");
        }
      }
      ++pos;
    }
  }

  bool Digit(std::size_t pos) const { return pos < s_.size() && s_[pos] >= '0' && s_[pos] <= '9'; }

  // A number may go on at the end of partial input.
  bool NumberEnd(std::size_t pos) {
    // In partial input "12" may be the start of "123", so a number that touches the end is not
    // accepted yet. In final input it is complete.
    if (pos >= s_.size() && !final_) return End(pos);
    return true;
  }

  bool Number(std::size_t& pos) {
    if (s_[pos] == '-') {
      ++pos;
      if (pos >= s_.size()) return End(pos, "in numeric literal");
      if (!Digit(pos)) return Fail(pos, "in numeric literal");
    }
    // After a zero no more digits are taken, so "01" ends at the 1, which the caller then reports
    // as an unexpected character.
    if (s_[pos] == '0') {
      ++pos;
    } else {
      while (Digit(pos)) ++pos;
    }
    if (pos < s_.size() && s_[pos] == '.') {
      ++pos;
      if (pos >= s_.size()) return End(pos, "after decimal point in numeric literal");
      if (!Digit(pos)) return Fail(pos, "after decimal point in numeric literal");
      while (Digit(pos)) ++pos;
    }
    if (pos < s_.size() && (s_[pos] == 'e' || s_[pos] == 'E')) {
      ++pos;
      if (pos < s_.size() && (s_[pos] == '+' || s_[pos] == '-')) ++pos;
      if (pos >= s_.size()) return End(pos, "in exponent of numeric literal");
      if (!Digit(pos)) return Fail(pos, "in exponent of numeric literal");
      while (Digit(pos)) ++pos;
    }
    return NumberEnd(pos);
  }

  bool Literal(std::size_t& pos, std::string_view word) {
    // `Value` has matched the first letter already, so the comparison starts at the second.
    ++pos;
    for (std::size_t k = 1; k < word.size(); ++k, ++pos) {
      if (pos < s_.size() && s_[pos] == word[k]) continue;
      // Built only here: answers hold many literals.
      std::string context = "in literal " + std::string(word) + " (expecting " + QuoteChar(word[k]) + ")";
      if (pos >= s_.size()) return End(pos, context);
      return Fail(pos, context);
    }
    return true;
  }

  std::string_view s_;
  bool final_;
};

}  // namespace

ScanResult ScanValue(std::string_view s, std::size_t pos, bool final) {
  Scanner sc(s, final);
  // `end` is just past the value, before any white space that follows. On failure it is where the
  // scan stopped.
  if (sc.Value(pos, 0)) {
    sc.result.status = ScanStatus::Ok;
    sc.result.end = pos;
  }
  return sc.result;
}

ScanResult CheckValid(std::string_view s) {
  ScanResult r = ScanValue(s, 0, true);
  if (r.status != ScanStatus::Ok) return r;
  std::size_t pos = r.end;
  while (pos < s.size() && IsSpace(s[pos])) ++pos;
  // Only white space may follow the value: "{} x" fails at the x. Empty text has failed before
  // this, in `ScanValue`.
  if (pos < s.size()) {
    r.status = ScanStatus::Error;
    r.end = pos;
    r.message = "invalid character " + QuoteChar(s[pos]) + " after top-level value";
  }
  return r;
}

void AppendCompact(std::string& out, std::string_view valid) {
  bool inString = false;
  for (std::size_t i = 0; i < valid.size(); ++i) {
    unsigned char c = valid[i];
    if (inString) {
      // The escaped byte is copied together with its backslash, so the quote in \" does not end
      // the string.
      if (c == '\\' && i + 1 < valid.size()) {
        out.push_back(c);
        out.push_back(valid[++i]);
        continue;
      }
      if (c == '"') inString = false;
      if (c == '<' || c == '>' || c == '&') {
        out += "\\u00";
        out.push_back("0123456789abcdef"[c >> 4]);
        out.push_back("0123456789abcdef"[c & 0xF]);
        continue;
      }
      // U+2028 and U+2029 as raw bytes E2 80 A8/A9.
      if (c == 0xE2 && i + 2 < valid.size() && static_cast<unsigned char>(valid[i + 1]) == 0x80 &&
          (static_cast<unsigned char>(valid[i + 2]) & 0xFE) == 0xA8) {
        // The test above drops the lowest bit of the third byte, so it accepts both A8 and A9;
        // this picks the one found.
        out += static_cast<unsigned char>(valid[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
        i += 2;
        continue;
      }
      out.push_back(c);
      continue;
    }
    if (IsSpace(c)) continue;
    if (c == '"') inString = true;
    out.push_back(c);
  }
}

// With two blanks as indent, {"a":[1]} becomes four further lines after the opening brace: the key
// with "[" at one level, 1 at two levels, "]" at one, and "}" at none. The prefix follows each
// line break, so the first line has none. White space between tokens is copied and not dropped, so
// the layout is even only for compact input.
void AppendIndent(std::string& out, std::string_view src, std::string_view prefix,
                  std::string_view indent) {
  int depth = 0;
  bool needIndent = false;  // after '{' or '[' before the first element
  auto newline = [&](int d) {
    out.push_back('\n');
    out.append(prefix);
    for (int k = 0; k < d; ++k) out.append(indent);
  };
  for (std::size_t i = 0; i < src.size(); ++i) {
    char c = src[i];
    // The line break after an opening bracket waits for the next byte, because only that shows
    // whether the collection is empty.
    if (needIndent && c != ']' && c != '}') {
      needIndent = false;
      newline(depth);
    }
    switch (c) {
      case '"': {
        std::size_t j = i + 1;
        while (j < src.size() && src[j] != '"') j += src[j] == '\\' ? 2 : 1;
        // Strings are copied whole, so brackets, commas and colons inside them do not touch the
        // layout. j is at the closing quote, and the loop's own step goes past it.
        out.append(src.substr(i, j + 1 - i));
        i = j;
        break;
      }
      case '{':
      case '[':
        out.push_back(c);
        needIndent = true;
        ++depth;
        break;
      case ',':
        out.push_back(c);
        newline(depth);
        break;
      case ':':
        out += ": ";
        break;
      case '}':
      case ']':
        if (needIndent) {
          needIndent = false;  // empty collection stays "{}" or "[]"
        } else {
          // The closing bracket stands at the level of the line that opened it, one less than its
          // elements.
          newline(depth - 1);
        }
        --depth;
        out.push_back(c);
        break;
      default:
        out.push_back(c);
    }
  }
}

}  // namespace kelvatrix::encoding::jsondetail
