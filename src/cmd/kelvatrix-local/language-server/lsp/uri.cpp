/*
 * Converts between file URIs and file paths in both directions and describes the two string-based
 * URI types to the JSON layer. On the way to a path, a URI without special bytes is just cut after
 * its scheme, while others go through the request-URI parser. On the way to a URI, a decoded path
 * goes through one shared escaper. Both ways upper-case a leading drive letter, so that one file
 * gets one spelling. `URI` is brought into canonical form while JSON is read; `DocumentURI` has no
 * such hook.
 */
#include "cmd/kelvatrix-local/language-server/lsp/uri.h"

#include "encoding/json.h"
#include "osutils/url.h"
#include "reflect/record.h"
#include "strconv/quote.h"
#include "strconv/utf8.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp {

namespace {

constexpr std::string_view kFileScheme = "file://";

// A code point below 256 that Unicode counts as a letter.
bool IsLetter(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  // The byte is read as Latin-1. 0xD7 and 0xF7 are the multiplication and division signs amid the
  // letters from 0xC0 up, so they are left out.
  return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

// "/c:/x": at least four bytes, "/", a letter and ":".
bool IsWindowsDriveURIPath(std::string_view path) {
  return path.size() >= 4 && path[0] == '/' && IsLetter(path[1]) && path[2] == ':';
}

// "c:/x": at least three bytes, a letter and ":".
bool IsWindowsDrivePath(std::string_view path) { return path.size() >= 3 && StartsWithDriveLetter(path); }

// Every byte but letters, digits and `kept` as "%" and two upper-case hex digits.
std::string Escape(std::string_view text, std::string_view kept) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // The unsigned type matters: 0xE9 gives the table indexes 14 and 9 and so "%E9", where a
  // negative char would index before the table.
  for (unsigned char c : text) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 kept.find(static_cast<char>(c)) != std::string_view::npos;
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// Expects decoded text: "%" is not kept, so a path that is already escaped would be escaped twice.
// "/" and ":" are kept for separators and drive letters.
std::string EscapePath(std::string_view path) { return Escape(path, "-_.~$&+,/:;=@"); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

FilePathResult FilePathFromURIString(std::string_view uri) {
  if (uri.empty()) return {};
  // Plain absolute POSIX paths need no parse.
  if (uri.starts_with("file:///")) {
    // Skips seven bytes, so the third slash stays and the path remains absolute.
    std::string_view rest = uri.substr(kFileScheme.size());
    bool plain = true;
    for (unsigned char b : rest) {
      if (b < 0x20 || b == 0x7F || std::string_view("%+:@&?").find(static_cast<char>(b)) != std::string_view::npos) {
        plain = false;
        break;
      }
    }
    if (plain) return {std::string(rest), nullptr};
  }
  osutils::ParsedURL u = osutils::ParseRequestURI(uri);
  if (u.err) return {"", u.err};
  if (u.scheme != "file") {
    return {"", NewError("only file URIs are supported, got " + strconv::Quote(u.scheme) + " from " +
                         strconv::Quote(uri))};
  }
  // "/c:/x" becomes "C" plus ":/x": the slash before the drive letter belongs to the URI, not to
  // the path.
  if (IsWindowsDriveURIPath(u.path)) return {UpperDriveLetter(u.path[1]) + u.path.substr(2), nullptr};
  return {u.path, nullptr};
}

template <class U>
const reflect::Type* NamedString(std::string_view name) {
  // Not freed here; the two callers keep the pointer in function statics for the life of the
  // process.
  auto* t = new reflect::detail::ScalarType<U>();
  t->kind = reflect::Kind::String;
  reflect::SplitPackagePath(t, "cmd/kelvatrix-local/language-server/lsp");
  t->name = std::string(name);
  t->size = sizeof(U);
  return t;
}

}  // namespace

bool StartsWithDriveLetter(std::string_view path) {
  return path.size() >= 2 && IsLetter(path[0]) && path[1] == ':';
}

std::string UpperDriveLetter(unsigned char c) {
  if (c < 0x80) return std::string(1, static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  char32_t upper = c;
  // Latin-1 small letters lie 0x20 above their capitals: 0xE9 gives 0xC9, written in UTF-8 as C3
  // 89. 0xFF and 0xB5 have capitals outside Latin-1 and are mapped by hand.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) upper = c - 0x20;
  else if (c == 0xFF) upper = 0x178;
  else if (c == 0xB5) upper = 0x39C;
  std::string out;
  strconv::AppendRune(out, upper);
  return out;
}

std::string EscapePathSegment(std::string_view segment) { return Escape(segment, "-_.~$&+:=@"); }

// Appends to `out` without clearing it, and after a failure `out` holds the part decoded so far,
// so callers must drop it then.
Error UnescapePath(std::string_view s, std::string* out) {
  out->reserve(out->size() + s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out->push_back(s[i]);
      continue;
    }
    // An escape cut off by the end of the text counts as a bad digit, so "%4" fails instead of
    // reading past the end.
    int hi = i + 1 < s.size() ? HexValue(s[i + 1]) : -1;
    int lo = i + 2 < s.size() ? HexValue(s[i + 2]) : -1;
    if (hi < 0 || lo < 0) return NewError("invalid URL escape " + strconv::Quote(s.substr(i, 3)));
    out->push_back(static_cast<char>(hi * 16 + lo));
    // Steps over both digits, so decoded bytes are not looked at again: "%2520" gives "%20", not a
    // space.
    i += 2;
  }
  return nullptr;
}

bool DocumentURI::IsFile() const { return starts_with(kFileScheme); }
FilePathResult DocumentURI::FilePath() const { return FilePathFromURIString(*this); }
bool URI::IsFile() const { return starts_with(kFileScheme); }
FilePathResult URI::FilePath() const { return FilePathFromURIString(*this); }

const reflect::Type* DocumentURI::ReflectType() {
  static const reflect::Type* t = NamedString<DocumentURI>("DocumentURI");
  return t;
}

const reflect::Type* URI::ReflectType() {
  static const reflect::Type* t = [] {
    auto* u = const_cast<reflect::Type*>(NamedString<URI>("URI"));
    // On failure the target keeps its old value, as it is assigned after both the JSON text and
    // the URI were read.
    u->hooks.unmarshalJSON = [](void* v, std::string_view json, std::string* error) {
      std::string text;
      if (Error err = encoding::JSONUnmarshal(json, &text)) {
        *error = err->Text();
        return false;
      }
      URIResult r = URIFromURIString(text);
      if (r.Err) {
        *error = r.Err->Text();
        return false;
      }
      *static_cast<URI*>(v) = std::move(r.Uri);
      return true;
    };
    return u;
  }();
  return t;
}

URIResult URIFromURIString(std::string_view s) {
  if (!s.starts_with(kFileScheme)) return {URI(std::string(s)), nullptr};
  std::string rest(s.substr(kFileScheme.size()));
  // Some clients send a host-less file URI with two slashes only.
  if (!rest.starts_with("/")) rest.insert(0, "/");
  std::string path;
  if (Error err = UnescapePath(rest, &path)) return {URI(), err};
  if (IsWindowsDriveURIPath(path)) path = "/" + UpperDriveLetter(path[1]) + path.substr(2);
  return {URI(std::string(kFileScheme) + EscapePath(path)), nullptr};
}

URI URIFromFilePath(std::string_view path) {
  if (path.empty()) return URI();
  std::string p(path);
  if (IsWindowsDrivePath(p)) p = "/" + UpperDriveLetter(p[0]) + p.substr(1);
  return URI(std::string(kFileScheme) + EscapePath(p));
}

DocumentURI DocumentURIFromFilePath(std::string_view path) { return DocumentURI(URIFromFilePath(path)); }

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp
