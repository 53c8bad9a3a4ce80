#include "osutils/extract_file_extension_from_url.h"

#include "strconv/quote.h"

namespace kelvatrix::osutils {

namespace {

// Go's *url.Error of the operation "parse".
Error ParseError(std::string_view url, const std::string& reason) {
  return NewError("parse " + strconv::Quote(url) + ": " + reason);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding as Go's url.PathUnescape does it; empty reason on success.
std::string Unescape(std::string_view s, std::string* out) {
  for (std::size_t i = 0; i < s.size(); i++) {
    if (s[i] != '%') {
      out->push_back(s[i]);
      continue;
    }
    if (i + 2 >= s.size()) return "invalid URL escape " + strconv::Quote(s.substr(i, 3));
    int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
    if (hi < 0 || lo < 0) return "invalid URL escape " + strconv::Quote(s.substr(i, 3));
    out->push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return "";
}

bool IsSchemeByte(char c, bool first) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return !first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
}

}  // namespace

Extension ExtractFileExtensionFromURL(std::string_view url) {
  for (char c : url) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return {"", ParseError(url, "net/url: invalid control character in URL")};
    }
  }
  std::string_view rest = url.substr(0, url.find('#'));
  std::string fragment;
  if (rest.size() < url.size()) {
    std::string reason = Unescape(url.substr(rest.size() + 1), &fragment);
    if (!reason.empty()) return {"", ParseError(url, reason)};
  }
  // The scheme: letters first, then letters, digits, "+", "-" and "."; none when a
  // byte outside those comes before the ":".
  bool hasScheme = false;
  for (std::size_t i = 0; i < rest.size(); i++) {
    char c = rest[i];
    if (c == ':') {
      if (i == 0) return {"", ParseError(url, "missing protocol scheme")};
      hasScheme = true;
      rest.remove_prefix(i + 1);
      break;
    }
    if (!IsSchemeByte(c, i == 0)) break;
  }
  rest = rest.substr(0, rest.find('?'));
  if (hasScheme && !rest.starts_with("/")) return {"", nullptr};  // opaque: no path
  if (!hasScheme && !rest.starts_with("/")) {
    std::string_view segment = rest.substr(0, rest.find('/'));
    if (segment.find(':') != std::string_view::npos) {
      return {"", ParseError(url, "first path segment in URL cannot contain colon")};
    }
  }
  if ((hasScheme || !rest.starts_with("///")) && rest.starts_with("//")) {
    std::string_view authority = rest.substr(2);
    std::size_t slash = authority.find('/');
    authority = authority.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(2 + slash);
    std::string_view host = authority.substr(authority.rfind('@') == std::string_view::npos ? 0 : authority.rfind('@') + 1);
    std::size_t colon = host.rfind(':');
    if (colon != std::string_view::npos && host.find(']', colon) == std::string_view::npos) {
      std::string_view port = host.substr(colon);
      if (port.substr(1).find_first_not_of("0123456789") != std::string_view::npos) {
        return {"", ParseError(url, "invalid port " + strconv::Quote(port) + " after host")};
      }
    }
  }
  std::string path;
  std::string reason = Unescape(rest, &path);
  if (!reason.empty()) return {"", ParseError(url, reason)};
  std::string_view last = path;
  if (std::size_t s = last.rfind('/'); s != std::string_view::npos) last.remove_prefix(s + 1);
  std::size_t dot = last.rfind('.');
  if (dot == std::string_view::npos) return {"", nullptr};
  return {std::string(last.substr(dot + 1)), nullptr};
}

}  // namespace kelvatrix::osutils
