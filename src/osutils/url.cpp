#include "osutils/url.h"

#include <algorithm>
#include <charconv>

#include "strconv/quote.h"

namespace kelvatrix::osutils {

namespace {

constexpr auto npos = std::string_view::npos;

// Go's *url.Error of the operation "parse", without the password.
ParsedURL Failed(std::string_view url, const std::string& reason) {
  ParsedURL p;
  p.err = NewError("parse " + strconv::Quote(RedactedURL(url)) + ": " + reason);
  return p;
}

bool HasControlByte(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// The byte that the escape "%hh" at the start of s stands for; -1 when s does not
// start with one.
int EscapedByte(std::string_view s) {
  unsigned value = 0;
  if (s.size() < 3) return -1;
  auto [end, ec] = std::from_chars(s.data() + 1, s.data() + 3, value, 16);
  return ec == std::errc() && end == s.data() + 3 ? static_cast<int>(value) : -1;
}

// Percent-decoding as Go's url.PathUnescape does it; empty reason on success.
std::string Unescape(std::string_view s, std::string* out) {
  for (std::size_t i = 0; i < s.size(); i++) {
    if (s[i] != '%') {
      out->push_back(s[i]);
      continue;
    }
    int byte = EscapedByte(s.substr(i));
    if (byte < 0) return "invalid URL escape " + strconv::Quote(s.substr(i, 3));
    out->push_back(static_cast<char>(byte));
    i += 2;
  }
  return "";
}

bool IsSchemeByte(char c, bool first) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return !first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
}

// Go's validOptionalPort: nothing, or ":" and digits.
bool IsOptionalPort(std::string_view port) {
  return port.empty() || (port.front() == ':' && port.find_first_not_of("0123456789", 1) == npos);
}

// Why Go's parseHost refuses `host` (the authority without user information); empty
// when it does not.
std::string HostReason(std::string_view host) {
  std::string_view colonPort;
  if (host.starts_with("[")) {
    std::size_t close = host.rfind(']');
    if (close == npos) return "missing ']' in host";
    colonPort = host.substr(close + 1);
  } else if (std::size_t colon = host.rfind(':'); colon != npos) {
    colonPort = host.substr(colon);
  }
  if (!IsOptionalPort(colonPort)) return "invalid port " + strconv::Quote(colonPort) + " after host";
  std::string unescaped;
  return Unescape(host, &unescaped);
}

// Go's URL.Hostname: the host without its port and without IPv6 brackets.
std::string_view Hostname(std::string_view host) {
  if (std::size_t colon = host.rfind(':'); colon != npos && IsOptionalPort(host.substr(colon))) {
    host = host.substr(0, colon);
  }
  if (host.starts_with("[") && host.ends_with("]")) host = host.substr(1, host.size() - 2);
  return host;
}

// Go's parse: everything before the fragment. A request URI must be absolute or an
// absolute path, and "//" begins its authority only after a scheme.
ParsedURL ParseBeforeFragment(std::string_view url, bool viaRequest) {
  if (HasControlByte(url)) return Failed(url, "net/url: invalid control character in URL");
  if (viaRequest && url.empty()) return Failed(url, "empty url");
  ParsedURL p;
  std::string_view rest = url;
  for (std::size_t i = 0; i < rest.size(); i++) {
    char c = rest[i];
    if (c == ':') {
      if (i == 0) return Failed(url, "missing protocol scheme");
      for (char s : rest.substr(0, i)) p.scheme += static_cast<char>(s >= 'A' && s <= 'Z' ? s - 'A' + 'a' : s);
      rest.remove_prefix(i + 1);
      break;
    }
    if (!IsSchemeByte(c, i == 0)) break;
  }
  rest = rest.substr(0, rest.find('?'));
  if (!rest.starts_with("/")) {
    if (!p.scheme.empty()) return p;  // opaque: no host, no path
    if (viaRequest) return Failed(url, "invalid URI for request");
    if (rest.substr(0, rest.find('/')).find(':') != npos) {
      return Failed(url, "first path segment in URL cannot contain colon");
    }
  }
  if ((!p.scheme.empty() || (!viaRequest && !rest.starts_with("///"))) && rest.starts_with("//")) {
    std::string_view authority = rest.substr(2, rest.find('/', 2) - 2);
    rest.remove_prefix(2 + authority.size());
    std::size_t at = authority.rfind('@');
    p.hasUser = at != npos;
    std::string_view host = p.hasUser ? authority.substr(at + 1) : authority;
    if (std::string reason = HostReason(host); !reason.empty()) return Failed(url, reason);
    p.host = std::string(host);
    p.hostname = std::string(Hostname(host));
  }
  p.rawPath = std::string(rest);
  if (std::string reason = Unescape(rest, &p.path); !reason.empty()) return Failed(url, reason);
  return p;
}

}  // namespace

ParsedURL ParseURL(std::string_view url) {
  std::size_t hash = url.find('#');
  ParsedURL p = ParseBeforeFragment(url.substr(0, hash), false);
  if (p.err || hash == npos) return p;
  std::string_view fragment = url.substr(hash + 1);
  // Go lets control characters through in the fragment; the program never did.
  if (HasControlByte(fragment)) return Failed(url, "net/url: invalid control character in URL");
  if (std::string reason = Unescape(fragment, &p.fragment); !reason.empty()) return Failed(url, reason);
  return p;
}

ParsedURL ParseRequestURI(std::string_view url) { return ParseBeforeFragment(url, true); }

std::string RedactedURL(std::string_view url) {
  std::size_t start = url.find("//");
  if (start == npos) return std::string(url);
  std::size_t end = url.find_first_of("/?#", start + 2);
  std::string_view authority = url.substr(start + 2, end == npos ? end : end - start - 2);
  std::size_t at = authority.rfind('@');
  if (at == npos) return std::string(url);
  std::size_t colon = authority.substr(0, at).find(':');
  if (colon == npos) return std::string(url);
  std::string out(url.substr(0, start + 2 + colon + 1));
  out += "xxxxx";
  out += url.substr(start + 2 + at);
  return out;
}

}  // namespace kelvatrix::osutils
