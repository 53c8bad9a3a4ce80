// libFuzzer entry over the readers of Go execution traces: the old formats (1.5
// to 1.21) and our reader of 1.22. Both look at the header themselves.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "trace/internal/parse.h"
#include "trace/v2/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kelvatrix::trace;
  std::string in(reinterpret_cast<const char*>(data), size);
  {
    std::istringstream s(in);
    (void)internal::Parse(s);
  }
  std::istringstream s(in);
  auto r = v2::Reader::New(s);
  if (r.Err || !r.R) return 0;
  // Every event, to the end or the first error; the reader bounds what it holds.
  for (int i = 0; i < 1000000; ++i) {
    auto e = r.R->ReadEvent();
    if (e.Err || !e.Ev) break;
  }
  return 0;
}
