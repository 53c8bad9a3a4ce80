/*
 * Tests the header on its own through `ReadVersion`, then the refusal of unsupported versions
 * through a full parse. The two are separate steps: 1.3 decodes without error in the first test
 * and is refused in the last.
 */
#include <sstream>

#include "trace/internal/parse.h"
#include "trace/internal/trace_builder_test.h"

namespace kelvatrix::trace::internal {
namespace {

using std::string_literals::operator""s;

struct HeaderCase {
  std::string name;
  std::string bytes;
  int version;  // 0: an error
  std::string err;
};

TEST(ReadVersionTest, DecodesOrRefusesHeaders) {
  // At most three minor digits are taken, so 1.1000 leaves a "0" where " trace" must begin. 1.05
  // fails sooner, because the first minor digit must be 1 to 9.
  const HeaderCase cases[] = {
      {"1.21", "go 1.21 trace\0\0\0"s, 1021, ""},
      {"1.5", "go 1.5 trace\0\0\0\0"s, 1005, ""},
      {"1.3", "go 1.3 trace\0\0\0\0"s, 1003, ""},
      {"three-digit minor", "go 1.100 trace\0\0"s, 1100, ""},
      {"four-digit minor", "go 1.1000 trace\0"s, 0, "not a trace file"},
      {"minor with leading zero", "go 1.05 trace\0\0\0"s, 0, "not a trace file"},
      {"major 0", "go 0.5 trace\0\0\0\0"s, 0, "not a trace file"},
      {"upper case", "GO 1.19 trace\0\0\0"s, 0, "not a trace file"},
      {"padding not zero", "go 1.19 trace\0\0x"s, 0, "not a trace file"},
      {"no trace word", "go 1.19 tracer\0\0"s, 0, "not a trace file"},
      {"15 bytes", "go 1.19 trace\0\0"s, 0, "failed to read header: read 15, err unexpected EOF"},
      {"empty", "", 0, "failed to read header: read 0, err EOF"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.bytes);
    VersionResult r = ReadVersion(in);
    if (c.version == 0) {
      ASSERT_TRUE(r.Err) << c.name;
      EXPECT_EQ(r.Err->Text(), c.err) << c.name;
    } else {
      // The streamed message is evaluated only when the assertion fails, so `r.Err` is not
      // dereferenced while it is empty.
      ASSERT_FALSE(r.Err) << c.name << ": " << r.Err->Text();
      EXPECT_EQ(r.Version, c.version) << c.name;
      EXPECT_EQ(r.BytesRead, 16) << c.name;
    }
  }
}

TEST(ReadVersionTest, ReadsNoMoreThanTheHeader) {
  std::istringstream in("go 1.19 trace\0\0\0rest"s);
  ASSERT_FALSE(ReadVersion(in).Err);
  std::string rest;
  in >> rest;
  // Reading ahead would have taken letters of "rest" from the stream, which must stand right after
  // the header for the records to be read next.
  EXPECT_EQ(rest, "rest");
}

TEST(ReadVersionTest, ParseRefusesVersionsItCannotRead) {
  // These headers are well formed, so the refusal comes from the version check. 1.6 and 1.20 lie
  // between accepted versions, which shows that the check is a list and not a range.
  const std::pair<std::string, std::string> cases[] = {
      {"go 1.3 trace\0\0\0\0"s, "unsupported trace file version 1.3 (update Go toolchain) 1003"},
      {"go 1.6 trace\0\0\0\0"s, "unsupported trace file version 1.6 (update Go toolchain) 1006"},
      {"go 1.12 trace\0\0\0"s, "unsupported trace file version 1.12 (update Go toolchain) 1012"},
      {"go 1.20 trace\0\0\0"s, "unsupported trace file version 1.20 (update Go toolchain) 1020"},
      {"go 1.22 trace\0\0\0"s, "unsupported trace file version 1.22 (update Go toolchain) 1022"},
      {"go 2.1 trace\0\0\0\0"s, "unsupported trace file version 2.1 (update Go toolchain) 2001"},
  };
  for (const auto& [bytes, err] : cases) EXPECT_EQ(testing::ParseError(bytes), err) << err;
}

}  // namespace
}  // namespace kelvatrix::trace::internal
