/*
 * Hands the value, wrapped in the printer's lazy formatter, to Sprintf.
 */
#include "bytesutil/format_to_go_object.h"

#include "pretty/pretty.h"

namespace kelvatrix::bytesutil {

std::string FormatToGoObject(const reflect::Any& value) {
  return fmt::Sprintf("%# v", pretty::LazyFormatter(value));
}

}  // namespace kelvatrix::bytesutil
