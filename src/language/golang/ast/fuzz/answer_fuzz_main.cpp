// libFuzzer entry over the readers of the Go helper's answers. The first byte
// picks the reader. A parse answer's file "a.go" is given with the source the
// seed was made from; other names are read from disk, regular files only.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "language/golang/ast/answer_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace kelvatrix::language::golang::ast;
  if (size == 0) return 0;
  std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 7) {
    case 0: (void)ReadParseAnswer(in, GivenSources{{"a.go", "package a\n\nfunc F(x int) int { return x + 1 }\n"}}); break;
    case 1: (void)ReadLoadAnswer(in); break;
    case 2: (void)ReadLintAnswer(in); break;
    case 3: (void)ReadPackagesAnswer(in); break;
    case 4: (void)ReadEditAnswer(in); break;
    case 5: {
      StreamedPackages s;
      (void)s.ReadLine(in);
      LoadResult r;
      s.Finish(r);
      break;
    }
    default:
      (void)ReadFormatAnswer(in);
      (void)ReadCheckAnswer(in);
      break;
  }
  return 0;
}
