#pragma once
// The file extension named by a URL (document addresses of the language server).

#include <string>
#include <string_view>

#include "model/errors/error.h"

namespace kelvatrix::osutils {

/// The file extension of the URL's path, with the URL parsed as Go's `net/url` parses
/// it.
struct Extension {
  std::string value;
  Error err;
};

/// The text after the last "." of the path's last segment, without the "."; empty when
/// that segment has none. Query and fragment take no part; a parse failure is returned.
Extension ExtractFileExtensionFromURL(std::string_view url);

}  // namespace kelvatrix::osutils
