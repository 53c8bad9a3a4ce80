#include "language/java/ast/treesitter/unicode_escapes.h"

#include <cstdint>

namespace kelvatrix::language::java::ast::treesitter {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendUTF8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// One character of the source as the lexer sees it.
struct Unit {
  uint32_t code = 0;   // the character (an escape's value, else the byte)
  std::size_t size = 0;  // its bytes in the source
  bool escape = false;
};

class Reader {
 public:
  explicit Reader(const std::string& s) : s_(s) {}

  // The unit at `at`; `backslashes` counts the backslashes just before it.
  Unit At(std::size_t at, std::size_t backslashes) const {
    if (at >= s_.size()) return {};
    Unit u{static_cast<unsigned char>(s_[at]), 1, false};
    if (s_[at] != '\\' || backslashes % 2 != 0) return u;
    std::size_t i = at + 1;
    if (i >= s_.size() || s_[i] != 'u') return u;
    while (i < s_.size() && s_[i] == 'u') ++i;
    if (i + 4 > s_.size()) return u;
    uint32_t code = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      int v = HexValue(s_[i + k]);
      if (v < 0) return u;
      code = code * 16 + static_cast<uint32_t>(v);
    }
    return {code, i + 4 - at, true};
  }

 private:
  const std::string& s_;
};

enum class State { Code, LineComment, BlockComment, String, Char, TextBlock };

}  // namespace

std::string TranslateUnicodeEscapes(std::string source) {
  if (source.find("\\u") == std::string::npos) return source;
  Reader reader(source);
  std::string out;
  out.reserve(source.size());
  State state = State::Code;
  std::size_t backslashes = 0;  // raw backslashes just before the position
  std::size_t shrunk = 0;       // bytes the escapes of the current line gave up
  bool escapedInLiteral = false;  // the previous unit of a literal was its backslash
  std::size_t at = 0;
  // The next unit after `u`, at its position (for two- and three-character tokens).
  auto peek = [&](std::size_t pos, std::size_t k) {
    Unit u{};
    std::size_t b = 0;
    for (std::size_t n = 0; n <= k; ++n) {
      u = reader.At(pos, b);
      if (u.size == 0) return u;
      b = !u.escape && u.code == '\\' ? b + 1 : 0;
      pos += u.size;
    }
    return u;
  };
  while (at < source.size()) {
    Unit u = reader.At(at, backslashes);
    const bool literal = state == State::String || state == State::Char || state == State::TextBlock;
    // A raw line end: the line gets back the bytes its escapes gave up.
    if (!u.escape && (u.code == '\n' || u.code == '\r')) {
      out.append(shrunk, ' ');
      shrunk = 0;
    }
    if (literal || !u.escape) {
      out.append(source, at, u.size);
    } else {
      std::string encoded;
      uint32_t code = u.code;
      std::size_t size = u.size;
      // A surrogate pair written as two escapes is one character.
      if (code >= 0xD800 && code <= 0xDBFF) {
        Unit low = reader.At(at + u.size, 0);
        if (low.escape && low.code >= 0xDC00 && low.code <= 0xDFFF) {
          code = 0x10000 + ((code - 0xD800) << 10) + (low.code - 0xDC00);
          size += low.size;
          u.size = size;
        }
      }
      AppendUTF8(encoded, code);
      out += encoded;
      if (size > encoded.size()) shrunk += size - encoded.size();
    }
    // The lexer's state after this unit.
    // An escape inside a literal stays as written, and so does its meaning there.
    const uint32_t c = literal && u.escape ? 0xFFFF : u.code;
    switch (state) {
      case State::Code:
        if (c == '/' && peek(at, 1).code == '/') {
          state = State::LineComment;
        } else if (c == '/' && peek(at, 1).code == '*') {
          state = State::BlockComment;
          // The "*" is copied now so that "/*/" does not end the comment.
          Unit star = reader.At(at + u.size, 0);
          at += u.size;
          u = star;
          if (star.escape) {
            out += '*';
            shrunk += star.size - 1;
          } else {
            out.append(source, at, star.size);
          }
        } else if (c == '"' && peek(at, 1).code == '"' && peek(at, 2).code == '"') {
          state = State::TextBlock;
          for (int k = 0; k < 2; ++k) {
            at += u.size;
            u = reader.At(at, 0);
            out.append(source, at, u.size);
          }
        } else if (c == '"') {
          state = State::String;
        } else if (c == '\'') {
          state = State::Char;
        }
        break;
      case State::LineComment:
        if (c == '\n' || c == '\r') state = State::Code;
        break;
      case State::BlockComment:
        if (c == '*' && peek(at, 1).code == '/') {
          at += u.size;
          u = reader.At(at, 0);
          if (u.escape) {
            out += '/';
            shrunk += u.size - 1;
          } else {
            out.append(source, at, u.size);
          }
          state = State::Code;
        }
        break;
      case State::String:
      case State::Char:
        if (escapedInLiteral) {
          escapedInLiteral = false;
        } else if (c == '\\') {
          escapedInLiteral = true;
        } else if ((state == State::String && c == '"') || (state == State::Char && c == '\'') || c == '\n' ||
                   c == '\r') {
          state = State::Code;
        }
        break;
      case State::TextBlock:
        if (escapedInLiteral) {
          escapedInLiteral = false;
        } else if (c == '\\') {
          escapedInLiteral = true;
        } else if (c == '"' && peek(at, 1).code == '"' && peek(at, 2).code == '"') {
          for (int k = 0; k < 2; ++k) {
            at += u.size;
            u = reader.At(at, 0);
            out.append(source, at, u.size);
          }
          state = State::Code;
        }
        break;
    }
    backslashes = !u.escape && u.code == '\\' ? backslashes + 1 : 0;
    at += u.size;
  }
  out.append(shrunk, ' ');
  return out;
}

}  // namespace kelvatrix::language::java::ast::treesitter
