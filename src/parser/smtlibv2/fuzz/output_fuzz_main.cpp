// libFuzzer entry over the reader of the solver's answers.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "parser/smtlibv2/output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  (void)kelvatrix::parser::ParseSMTLibv2Output(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
