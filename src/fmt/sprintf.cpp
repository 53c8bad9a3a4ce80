/*
 * Runs one format through a fresh Printer and moves out its text.
 */
#include "fmt/sprintf.h"

#include "fmt/printer.h"

namespace kelvatrix::fmt {

std::string SprintfArgs(std::string_view format, std::span<const Arg> args) {
  Printer p;
  p.DoPrintf(format, args);
  return std::move(p.out);
}

}  // namespace kelvatrix::fmt
