/*
 * Copies text while leaving out terminal escape sequences, in one pass; text without an escape
 * byte is returned as it is.
 */
#include "parser/ansi.h"

namespace kelvatrix::parser {

std::string StripANSI(std::string_view text) {
  if (text.find('\x1b') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\x1b') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '[') {
      // CSI: parameter and intermediate bytes, then one final byte 0x40-0x7E.
      size_t j = i + 2;
      while (j < text.size() && static_cast<unsigned char>(text[j]) >= 0x20 &&
             static_cast<unsigned char>(text[j]) <= 0x3F)
        ++j;
      while (j < text.size() && static_cast<unsigned char>(text[j]) >= 0x20 &&
             static_cast<unsigned char>(text[j]) <= 0x2F)
        ++j;
      // `i` stops on the final byte and the loop steps past it: in "\x1b[31mok" it goes from 0 to
      // 4, leaving "ok". A sequence cut off by the end of the text is dropped whole.
      i = j < text.size() ? j : text.size() - 1;
    } else if (i + 1 < text.size()) {
      ++i;  // two-byte escape
    }
  }
  return out;
}

}  // namespace kelvatrix::parser
