#pragma once
// The two URI types of the protocol and the conversions between "file" URIs and file
// paths, with Windows drive letters brought into one form.

#include <string>
#include <string_view>

#include "model/errors/error.h"
#include "reflect/type.h"

namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp {

/// A file path, or why a URI has none.
struct FilePathResult {
  std::string Path;
  Error Err;
};

/// The URI of a text document exactly as the client sent it; JSON text both ways.
class DocumentURI : public std::string {
 public:
  DocumentURI() = default;
  explicit DocumentURI(std::string s) : std::string(std::move(s)) {}

  /// Whether the URI begins with "file://" (letter case counts).
  bool IsFile() const;
  /// The file path of a file URI; "only file URIs are supported, ..." for others.
  FilePathResult FilePath() const;

  static const reflect::Type* ReflectType();
};

/// Any other URI of the protocol (workspace folders, code descriptions). Read from
/// JSON through `URIFromURIString`, so that file URIs arrive in canonical form.
class URI : public std::string {
 public:
  URI() = default;
  explicit URI(std::string s) : std::string(std::move(s)) {}

  bool IsFile() const;
  FilePathResult FilePath() const;

  static const reflect::Type* ReflectType();
};

struct URIResult {
  URI Uri;
  Error Err;
};

/// The canonical form of a file URI (three slashes, path escapes normalised, the
/// drive letter upper-cased); any other text unchanged.
URIResult URIFromURIString(std::string_view s);
/// The file URI of a path: "file://" and the escaped path; a relative path stays
/// relative, a drive path gets "/" and its upper-cased letter in front.
URI URIFromFilePath(std::string_view path);
DocumentURI DocumentURIFromFilePath(std::string_view path);

/// At least two bytes, a letter and ":" ("c:", "C:\\x").
bool StartsWithDriveLetter(std::string_view path);
/// The byte as a Latin-1 letter upper-cased, in UTF-8 ("c" gives "C").
std::string UpperDriveLetter(unsigned char letter);
/// A text escaped as one URL path segment (Go's url.PathEscape): "/", ",", ";", "?",
/// spaces and every non-ASCII byte become escapes.
std::string EscapePathSegment(std::string_view segment);
/// Percent-decoding of a URL path: every "%hh" becomes its byte, "+" stays; a "%"
/// without two hexadecimal digits fails.
Error UnescapePath(std::string_view s, std::string* out);

}  // namespace kelvatrix::cmd::kelvatrix_local::language_server::lsp
