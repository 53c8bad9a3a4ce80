#pragma once
// URLs parsed as Go's net/url `url.Parse` parses them, for the addresses the program
// reads (repository URLs, settings, document addresses of the language server).

#include <string>
#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix::osutils {

/// The parts of a parsed URL that the program uses, named after Go's `url.URL`. An
/// opaque URL ("mailto:x") has a scheme and no host or path.
struct ParsedURL {
  std::string scheme;  // lower-cased
  bool hasUser = false;
  std::string host;         // with port, as written
  std::string hostname;     // without port and IPv6 brackets, as written
  std::string rawPath;      // as written, escapes kept
  std::string path;         // escapes decoded
  std::string fragment;     // escapes decoded
  Error err;
};

/// Parses `url` with Go's checks of control characters, scheme, first path segment,
/// IPv6 brackets, port digits and percent escapes of host, path and fragment, and
/// Go's error texts (`parse "<url>": <reason>`, the quoted URL with its password
/// redacted). The host characters and the user information are not checked.
ParsedURL ParseURL(std::string_view url);

/// Parses `url` as Go's `url.ParseRequestURI` does: like `ParseURL`, but "#" is no
/// fragment mark (it stays in the path), the text must be an absolute URI or begin
/// with "/", and the empty text fails with "empty url".
ParsedURL ParseRequestURI(std::string_view url);

/// The URL text with the password of its user information replaced by "xxxxx", so
/// that errors and error data never carry it.
std::string RedactedURL(std::string_view url);

}  // namespace kelvatrix::osutils
