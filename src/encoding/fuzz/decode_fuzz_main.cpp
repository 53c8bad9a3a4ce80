// libFuzzer entry over the JSON, binary and YAML readers (built with
// -DKELVATRIX_FUZZ=ON and clang). The first byte picks the reader.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "encoding/encoding.h"
#include "encoding/raw_message.h"
#include "encoding/test_records_test.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kelvatrix;
  if (size == 0) return 0;
  std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  encoding::testing::Tree t;
  reflect::Any any;
  if (data[0] % 3 == 1) {
    (void)encoding::Binary().DecodeBytes(in, &t);
    (void)encoding::Binary().DecodeBytes(in, &any);
  } else if (data[0] % 3 == 2) {
    (void)encoding::YAML().DecodeString(std::string(in), &t);
    (void)encoding::YAML().DecodeString(std::string(in), &any);
  } else {
    (void)encoding::JSONUnmarshal(in, &t);
    (void)encoding::JSONUnmarshal(in, &any);
    std::map<std::string, encoding::RawMessage> raw;
    (void)encoding::JSONUnmarshal(in, &raw);
  }
  return 0;
}
