/*
 * Puts the separator before each part but the first, so an empty list gives an empty text.
 */
#include "bytesutil/join.h"

namespace kelvatrix::bytesutil {

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += separator;
    joined += parts[i];
  }
  return joined;
}

}  // namespace kelvatrix::bytesutil
