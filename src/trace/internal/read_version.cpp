/*
 * Reads the 16-byte header and turns it into one number, major times 1000 plus minor, so 1.19
 * becomes 1019. `ReadVersion` judges only the header's form; it does not ask whether the version
 * is supported.
 */
#include <cstring>
#include <string>

#include "fmt/errorf.h"
#include "trace/internal/byte_reader.h"
#include "trace/internal/parse.h"

namespace kelvatrix::trace::internal {

namespace {

constexpr std::size_t kHeaderSize = 16;

// "go " major "." minor(1-3 digits) " trace", zero bytes up to 16; -1 otherwise.
int ParseHeader(const std::string& buf) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (buf[0] != 'g' || buf[1] != 'o' || buf[2] != ' ' || buf[3] < '1' || buf[3] > '9' ||
      buf[4] != '.' || buf[5] < '1' || buf[5] > '9') {
    return -1;
  }
  int ver = buf[5] - '0';
  std::size_t i = 0;
  for (; i < 2 && digit(buf[6 + i]); ++i) ver = ver * 10 + (buf[6 + i] - '0');
  ver += (buf[3] - '0') * 1000;
  static const char kTail[] = " trace\0\0\0\0";
  // `i` counts the minor digits after the first, and the compared length shrinks with it so that
  // the comparison ends at byte 16. For 1.19, `i` is 1 and nine bytes from index 7 are compared.
  if (std::memcmp(buf.data() + 6 + i, kTail, 10 - i) != 0) return -1;
  return ver;
}

}  // namespace

VersionResult ReadVersion(std::istream& r) {
  ByteReader in(r.rdbuf(), 0);
  std::string buf;
  std::size_t n = in.ReadFull(buf, kHeaderSize);
  VersionResult res;
  res.BytesRead = static_cast<int>(n);
  if (n != kHeaderSize) {
    res.Err = fmt::Errorf("failed to read header: read %v, err %v", n, ReadFullErrorText(n));
    return res;
  }
  int ver = ParseHeader(buf);
  if (ver < 0) {
    res.Err = NewError("not a trace file");
    return res;
  }
  res.Version = ver;
  return res;
}

}  // namespace kelvatrix::trace::internal
